#include "ui/WindowLook.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont interfaceFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({"Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont monospaceFont(int pixelSize) {
    QFont font;
    font.setFamilies({"Courier New", "Liberation Mono"});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void centerOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Never above or left of the available area: a window taller than
        // the screen (a large scale factor on a small screen) keeps its
        // title bar and menu bar in view, and its bottom is reached by
        // keyboard.
        const QRect room = screen->availableGeometry();
        QPoint at = room.center() - window.rect().center();
        at.setX(std::max(at.x(), room.left()));
        at.setY(std::max(at.y(), room.top()));
        window.move(at);
    }
}

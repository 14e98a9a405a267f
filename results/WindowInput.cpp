/*
 * Builds the windows' fonts by pixel size and swallows mouse presses aimed at a window that has
 * just been shown. The guard starts a timer when the program shows its window, and a later press
 * inside that window is checked against it.
 */
#include "results/WindowInput.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

QFont InterfaceFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({"Liberation Sans", "Arial"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont MonospaceFont(int pixelSize) {
    QFont font;
    font.setFamilies({"Courier New", "Liberation Mono"});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

FreshWindowClickGuard::FreshWindowClickGuard(QWidget& window) : QObject(&window), window_(window) {
    // Presses go to the control under the pointer, so a filter on the window alone would miss
    // those on its children.
    qApp->installEventFilter(this);
}

FreshWindowClickGuard::~FreshWindowClickGuard() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool FreshWindowClickGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        // Shown by the program, not restored by the window manager.
        if (watched == &window_ && !event->spontaneous()) shown_.start();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Until the first show the timer is not valid and presses pass.
        if (shown_.isValid() && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window_ &&
            shown_.elapsed() < QApplication::doubleClickInterval()) {
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

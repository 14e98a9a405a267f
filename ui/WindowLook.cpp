#include "ui/WindowLook.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the window manager has given window; none before it has
// framed it (a window not yet shown, or shown but not yet mapped).
QMargins frameOf(const QWidget& window) {
    if (!window.isVisible() || window.windowHandle() == nullptr) return {};
    return window.windowHandle()->frameMargins();
}

}  // namespace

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

QMargins expectedFrame(const QWidget& window) {
    if (const QMargins own = frameOf(window); !own.isNull()) return own;
    // The window manager frames the program's windows alike.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = other->windowType();
        if (other == &window || (type != Qt::Window && type != Qt::Dialog)) continue;
        if (const QMargins frame = frameOf(*other); !frame.isNull()) return frame;
    }
    // None framed yet: a title bar about twice as high as a line of text and
    // thin borders.
    const int border = 4;
    return {border, 2 * window.fontMetrics().height(), border, border};
}

void centerOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Never above or left of the available area: a window taller than
        // the screen keeps its title bar and menu bar in view.
        const QRect room = screen->availableGeometry();
        const QMargins frame = expectedFrame(window);
        const QSize outer = window.size().grownBy(frame);
        QPoint at = room.topLeft() + QPoint((room.width() - outer.width()) / 2, (room.height() - outer.height()) / 2);
        at.setX(std::max(at.x(), room.left()));
        at.setY(std::max(at.y(), room.top()));
        // Placed by its client area: a window whose frame is not known yet
        // is then placed alike by every window manager, its frame around it.
        window.setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window.size()));
    }
}

bool liesOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    return screen == nullptr ||
           screen->availableGeometry().contains(window.geometry().marginsAdded(expectedFrame(window)));
}

#include "ui/WindowInput.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

FreshWindowClickGuard::FreshWindowClickGuard(QWidget& window) : QObject(&window), window_(window) {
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

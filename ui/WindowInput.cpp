#include "ui/WindowInput.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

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
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // Caught where the window system hands it to the window, before Qt
        // gives the control under the pointer the focus, as well as on
        // the controls themselves.
        const bool ours = watched == window_.windowHandle() ||
                          (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window_);
        if (ours && shown_.isValid() && shown_.elapsed() < QApplication::doubleClickInterval()) return true;
        break;
    }
    default: break;
    }
    return false;
}

DestroyedWindowWatcher::DestroyedWindowWatcher(std::vector<const QWidget*> windows) : windows_(std::move(windows)) {
    qApp->installNativeEventFilter(this);
}

DestroyedWindowWatcher::~DestroyedWindowWatcher() {
    if (qApp != nullptr) qApp->removeNativeEventFilter(this);
}

bool DestroyedWindowWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    for (const QWidget* window : windows_) {
        // Only while the event loop runs: at the program's own end Qt
        // destroys its windows itself.
        if (window->internalWinId() == destroyed->window && QCoreApplication::closingDown() == false) {
            QCoreApplication::exit(0);
            return true;
        }
    }
    return false;
}

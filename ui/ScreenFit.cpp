#include "ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include "ui/WindowLook.h"

ScreenFit::ScreenFit(QWidget& window, QScrollArea& area, QSize chrome)
    : QObject(&window), window_(window), area_(area), chrome_(chrome) {
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(false);
    // The area itself is no stop of the Tab key; the controls in it are.
    area.setFocusPolicy(Qt::NoFocus);
    window.installEventFilter(this);
    // Whatever moved the focus (Tab, a click, the program), its control is
    // shown: scrolled into view where the layout scrolls.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { bringIntoView(now); });
    fit();
}

bool ScreenFit::fit() {
    fittedFrame_ = expectedFrame(window_);
    const QSize natural = area_.widget()->size() + chrome_;
    const QScreen* screen = window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
    const QSize room = screen != nullptr ? screen->availableGeometry().size().shrunkBy(fittedFrame_) : natural;
    // A layout that scrolls one way needs room for the scroll bar the other.
    const int bar = area_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area_);
    bool tall = natural.height() > room.height();
    bool wide = natural.width() + (tall ? bar : 0) > room.width();
    tall = natural.height() + (wide ? bar : 0) > room.height();
    const QSize size = (natural + QSize(tall ? bar : 0, wide ? bar : 0)).boundedTo(room);
    // Scroll bars only where the layout does not fit. A window manager that
    // rounds sizes to steps of its own (two device pixels at a scale factor
    // of 1.5) may leave the window a pixel short of its layout, which then
    // loses a pixel of its blank margin rather than gaining a scroll bar.
    area_.setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area_.setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (window_.minimumSize() == size && window_.maximumSize() == size) return false;
    window_.setFixedSize(size);
    return true;
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        // Shown again where it was, unless that is now off the area.
        if (fit() || !liesOnScreen(window_)) centerOnScreen(window_);
        break;
    case QEvent::Move:
    case QEvent::WindowActivate:
        // The window manager's frame is known once it has framed the window:
        // fitted to a frame that was only guessed, the window is fitted and
        // placed again.
        if (expectedFrame(window_) != fittedFrame_ && (fit() || !liesOnScreen(window_))) centerOnScreen(window_);
        break;
    default: break;
    }
    return false;
}

void ScreenFit::bringIntoView(QWidget* focused) {
    if (focused != nullptr && area_.widget() != nullptr && area_.widget()->isAncestorOf(focused)) {
        area_.ensureWidgetVisible(focused, 8, 8);
    }
}

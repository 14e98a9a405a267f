#pragma once
// How the program's windows take the mouse: a window just shown ignores it
// for a double-click interval.

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <vector>

class QWidget;

// Drops mouse presses aimed at window during the desktop's double-click
// interval after the program has shown it. The second click of a double
// click that opened a window would otherwise land on whatever control of
// the new window lies under the pointer.
class FreshWindowClickGuard : public QObject {
public:
    explicit FreshWindowClickGuard(QWidget& window);
    ~FreshWindowClickGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QElapsedTimer shown_;
};

// Ends the program, with status 0 and no question, when another client
// destroys one of its main windows outright (XDestroyWindow, as `xdotool
// windowclose` does): Qt would go on running with no window at all.
class DestroyedWindowWatcher : public QAbstractNativeEventFilter {
public:
    explicit DestroyedWindowWatcher(std::vector<const QWidget*> windows);
    ~DestroyedWindowWatcher() override;
    // A main window made later (the comparison's worksheet, when first asked for).
    void watch(const QWidget* window) { windows_.push_back(window); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::vector<const QWidget*> windows_;
};

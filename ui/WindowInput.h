#pragma once
// How the program's windows take the mouse: a window just shown ignores it
// for a double-click interval.

#include <QElapsedTimer>
#include <QObject>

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

#pragma once
// What the program's windows share about how they look and take input:
// fonts sized in pixels, so that the fixed layouts hold whatever font size
// the desktop uses, and the rule that a window just shown ignores the mouse
// for a double-click interval.

#include <QElapsedTimer>
#include <QFont>
#include <QObject>

class QWidget;

// The proportional face of the windows (Arial's metrics), pixelSize high.
QFont InterfaceFont(int pixelSize, bool bold = false);

// The monospaced face of the reports and the comment ("Courier New"),
// hinted to whole-pixel columns as on the desktop the layouts were drawn
// for: at 12 pixels a column is 7 pixels wide, so the report's longest line
// fits the results memo.
QFont MonospaceFont(int pixelSize);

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

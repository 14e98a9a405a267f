#pragma once
// A window laid out at a fixed size, kept within the screen's available area.
// Where the area holds it the window has exactly its layout's size and
// nothing scrolls; where it does not (a large scale factor, a small screen)
// the window takes the largest size the area holds and the layout scrolls
// inside it, the control that has the focus always brought into view.

#include <QMargins>
#include <QObject>
#include <QSize>

class QScrollArea;
class QWidget;

class ScreenFit : public QObject {
public:
    // The window shows area, which holds the layout at its fixed size, and
    // besides it only what takes chrome of its client area (a menu bar).
    ScreenFit(QWidget& window, QScrollArea& area, QSize chrome = QSize(0, 0));

    // Sizes the window, and its scroll bars, to the screen's available area
    // as it is now; true when that changed the window's size.
    bool fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bringIntoView(QWidget* focused);

    QWidget& window_;
    QScrollArea& area_;
    QSize chrome_;
    // The frame the window was last fitted for.
    QMargins fittedFrame_;
};

#pragma once
// How the program's windows look and where they appear: fonts sized in
// pixels, so that the fixed layouts hold whatever font size the desktop
// uses, and top-level windows centred on the screen.

#include <QFont>
#include <QMargins>

class QWidget;

// The proportional face of the windows (Arial's metrics), pixelSize high.
QFont interfaceFont(int pixelSize, bool bold = false);

// The monospaced face of the reports and the comment ("Courier New"),
// hinted to whole-pixel columns as on the desktop the layouts were drawn
// for: at 12 pixels a column is 7 pixels wide, so the report's longest line
// fits the results memo.
QFont monospaceFont(int pixelSize);

// The frame the window manager gives window (title bar, borders); while it
// has given it none (before it is first shown), another window's of the
// program, or a fair guess when none has one yet.
QMargins expectedFrame(const QWidget& window);

// Places a top-level window, its frame included, in the middle of the
// primary screen's available area, never above or left of it.
void centerOnScreen(QWidget& window);

// True when window, its frame included, lies within its screen's available
// area.
bool liesOnScreen(const QWidget& window);

#pragma once
// How the program's windows look and where they appear: fonts sized in
// pixels, so that the fixed layouts hold whatever font size the desktop
// uses, and top-level windows centred on the screen.

#include <QFont>

class QWidget;

// The proportional face of the windows (Arial's metrics), pixelSize high.
QFont interfaceFont(int pixelSize, bool bold = false);

// The monospaced face of the reports and the comment ("Courier New"),
// hinted to whole-pixel columns as on the desktop the layouts were drawn
// for: at 12 pixels a column is 7 pixels wide, so the report's longest line
// fits the results memo.
QFont monospaceFont(int pixelSize);

// Places a top-level window in the middle of the primary screen's available
// area, never above or left of it.
void centerOnScreen(QWidget& window);

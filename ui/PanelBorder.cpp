#include "ui/PanelBorder.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <algorithm>
#include <cmath>

PanelBorder::PanelBorder(QFrame& panel) : QObject(&panel), panel_(panel) {
    // The panel's controls have places of their own, which its frame's
    // width does not move.
    panel.setFrameShape(QFrame::NoFrame);
    panel.installEventFilter(this);
}

bool PanelBorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &panel_ || event->type() != QEvent::Paint) return false;
    QPainter painter(&panel_);
    // A pixel wide at the scale factor, in whole device pixels, and its
    // middle half its width inside each edge: the line lies within the
    // panel however the panel's edges are rounded to device pixels.
    const qreal ratio = panel_.devicePixelRatioF();
    const qreal width = std::max(1.0, std::round(ratio)) / ratio;
    painter.setPen(QPen(panel_.palette().color(QPalette::WindowText), width, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    const qreal inset = width / 2;
    painter.drawRect(QRectF(inset, inset, panel_.width() - 2 * inset, panel_.height() - 2 * inset));
    return false;
}

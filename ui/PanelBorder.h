#pragma once
// A plain panel's one-pixel border, drawn whole at any scale factor. Qt's
// own rounds the panel's size to device pixels one way and the border's
// place another, and at some fractional factors loses an edge (the bottom
// of a 346-pixel panel at 1.25).

#include <QObject>

class QFrame;

class PanelBorder : public QObject {
public:
    // Takes over the border of panel, a QFrame::Panel with a plain shadow.
    explicit PanelBorder(QFrame& panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame& panel_;
};

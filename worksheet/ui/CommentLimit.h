#pragma once
// The comment's limit in characters: typing past it is refused (the text and
// the caret stay), and text pasted or dropped into it keeps only what fits,
// the end of what was just inserted dropped and the text around it left
// where it was.

#include <QObject>
#include <utility>

class QKeyEvent;
class QPlainTextEdit;

class CommentLimit : public QObject {
public:
    CommentLimit(QPlainTextEdit& memo, int maxLength);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyWouldOverflow(const QKeyEvent& key) const;
    void cutToLimit();

    QPlainTextEdit& memo_;
    const int maxLength_;
    // The comment's last change: where it started and where it ended.
    std::pair<int, int> lastInsertion_{0, 0};
};

#include "worksheet/ui/CommentLimit.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

CommentLimit::CommentLimit(QPlainTextEdit& memo, int maxLength) : QObject(&memo), memo_(memo), maxLength_(maxLength) {
    memo_.installEventFilter(this);
    connect(memo_.document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        lastInsertion_ = {position, position + added};
    });
    connect(&memo_, &QPlainTextEdit::textChanged, this, [this] { cutToLimit(); });
}

bool CommentLimit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &memo_ && event->type() == QEvent::KeyPress && keyWouldOverflow(*static_cast<QKeyEvent*>(event))) {
        return true;  // a full comment refuses the key; text and caret stay
    }
    return QObject::eventFilter(watched, event);
}

bool CommentLimit::keyWouldOverflow(const QKeyEvent& key) const {
    const QString typed = key.text();
    qsizetype inserted = 0;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        inserted = 1;
    } else if (!typed.isEmpty() && typed.front().isPrint()) {
        inserted = typed.size();
    } else {
        return false;  // Backspace, Delete, arrows and shortcuts add nothing by typing
    }
    const QTextCursor cursor = memo_.textCursor();
    const qsizetype kept = memo_.toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return kept + inserted > maxLength_;
}

void CommentLimit::cutToLimit() {
    const int excess = static_cast<int>(memo_.toPlainText().size()) - maxLength_;
    if (excess <= 0) return;
    // Drop the end of what was just inserted; the text around it and the
    // caret after it stay where they were.
    auto [start, end] = lastInsertion_;
    const int length = memo_.document()->characterCount() - 1;
    if (end > length || end - start < excess) {
        end = length;
        start = length - excess;
    } else {
        start = end - excess;
    }
    QTextCursor cut(memo_.document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

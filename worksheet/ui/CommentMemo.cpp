#include "worksheet/ui/CommentMemo.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {

// Blank space between the frame and the text on its left.
constexpr int textIndent = 3;

}  // namespace

CommentMemo::CommentMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // The margins come from the viewport's place, not from the document:
    // lines then start at the viewport's top whether or not the text is
    // scrolled, and a viewport a whole number of lines high never shows
    // part of one.
    document()->setDocumentMargin(0);
    // The margins around the viewport look like the text area's own ground.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    fitWholeLines();
}

void CommentMemo::resizeEvent(QResizeEvent* event) {
    fitWholeLines();
    QPlainTextEdit::resizeEvent(event);
}

void CommentMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitWholeLines();
}

void CommentMemo::fitWholeLines() {
    const int line = fontMetrics().lineSpacing();
    const int room = contentsRect().height();
    const int lines = std::max(1, room / std::max(line, 1));
    const int spare = std::max(0, room - lines * line);
    setViewportMargins(textIndent, spare / 2, 0, spare - spare / 2);
}

std::vector<QString> CommentMemo::visibleLines() const {
    std::vector<QString> lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() == 0) {
            lines.push_back(block.text());
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    if (!lines.empty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

#pragma once
// The worksheet's comment: a memo that shows whole lines only, at whatever
// height it has, so that no line is ever cut through at its bottom edge.

#include <QPlainTextEdit>
#include <vector>

class CommentMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CommentMemo(QWidget* parent = nullptr);
    // Its lines as it shows them, long text wrapped at its width; an empty
    // last line is not counted.
    std::vector<QString> visibleLines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Leaves the text a whole number of lines high, the rest of the height
    // a blank margin above and below it.
    void fitWholeLines();
};

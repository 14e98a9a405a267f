#include "worksheet/ui/FieldKeyFilter.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "checks/FieldChecks.h"
#include "text/TextFormat.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "wording/WorksheetText.h"

FieldKeyFilter::FieldKeyFilter(MessageSink& messages, const std::array<QLineEdit*, 8>& fields, QObject* parent)
    : QObject(parent), messages_(messages), fields_(fields) {
    for (QLineEdit* field : fields_) field->installEventFilter(this);
}

bool FieldKeyFilter::refused(const QKeyEvent& key) {
    char32_t code = 0;
    switch (key.key()) {
    case Qt::Key_Backspace: code = 8; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: code = 9; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: code = 13; break;
    default: {
        const QString text = key.text();
        // Keys that type no character (arrows, Delete, Home...) are not filtered.
        if (text.isEmpty() || key.key() == Qt::Key_Delete) return false;
        code = text.toUcs4().value(0);
    }
    }
    if (isNumericKey(code)) return false;
    messages_.beep();
    messages_.warning(numericOnlyText);
    return true;
}

void FieldKeyFilter::released(QLineEdit& field) {
    const std::string text = toUtf8(field.text());
    if (characterCount(text) > fieldCharacters) {
        messages_.beep();
        messages_.warning(fieldLengthText);
        field.setText(fromUtf8(limitFieldLength(text)));
        field.selectAll();
    }
}

bool FieldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    for (int k = 1; k <= 8; ++k) {
        QLineEdit* field = fields_[k - 1];
        if (watched != field) continue;
        switch (event->type()) {
        case QEvent::KeyPress: {
            // The event's accepted flag is left alone: an accepted key that
            // came back ignored would go on to the panel behind the field,
            // and a Tab would move the focus twice.
            bool refusedKey = false;
            runHandler(messages_, [&] { refusedKey = refused(*static_cast<QKeyEvent*>(event)); });
            if (refusedKey) return true;  // the keystroke reaches nothing; text and caret stay
            break;
        }
        case QEvent::KeyRelease:
            // A key held down repeats its press but is released once.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) runHandler(messages_, [&] { released(*field); });
            break;
        case QEvent::FocusIn: {
            // Tabbing into a field selects its text, so typing replaces it.
            // Focus coming back to the window (after a message box, or from
            // another program) leaves the text and the caret as they were.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) field->selectAll();
            break;
        }
        case QEvent::FocusOut:
            if (onLeft_) runHandler(messages_, [&] { onLeft_(k); });
            break;
        default: break;
        }
        return false;
    }
    return QObject::eventFilter(watched, event);
}

#pragma once
// The worksheet's fields as the user types into them: a key that cannot go
// into a number is refused before it reaches the field (the text and the
// caret stay), after a beep and a warning; a field typed past six characters
// is cut to them, after a beep and a warning, and selected for retyping; Tab
// into a field selects its text, so that typing replaces it.

#include <QObject>
#include <array>
#include <functional>

class MessageSink;
class QKeyEvent;
class QLineEdit;

class FieldKeyFilter : public QObject {
public:
    // Watches the eight fields; warnings go to messages.
    FieldKeyFilter(MessageSink& messages, const std::array<QLineEdit*, 8>& fields, QObject* parent);
    // Told when field k (1..8) loses the focus.
    void setOnFieldLeft(std::function<void(int k)> onLeft) { onLeft_ = std::move(onLeft); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key is refused (the filter has told the user).
    bool refused(const QKeyEvent& key);
    void released(QLineEdit& field);

    MessageSink& messages_;
    std::array<QLineEdit*, 8> fields_;
    std::function<void(int)> onLeft_;
};

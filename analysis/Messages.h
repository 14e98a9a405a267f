#pragma once
// The one way the program talks to the user outside its windows: message
// boxes and the beep. The windows install a sink that shows the toolkit's
// boxes; tests install a MessageRecorder that keeps every message and
// answers questions from a script. With no sink installed nothing is shown
// and questions are answered No.

#include <deque>
#include <string>
#include <vector>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Warning box: caption "Warning", exclamation icon, one "OK".
    virtual void Warning(const std::string& text) = 0;
    // Information box, one "OK".
    virtual void Information(const std::string& text) = 0;
    // Confirmation box: caption "Confirm", "&Yes" and "&No"; true for Yes.
    virtual bool Confirmation(const std::string& text) = 0;
    // Error box: stop icon, one "OK", the application's title as caption.
    virtual void Error(const std::string& text) = 0;
    virtual void Beep() = 0;
};

// Installs the sink (nullptr removes it); returns the one it replaces.
MessageSink* SetMessageSink(MessageSink* sink);

void ShowWarning(const std::string& text);
void ShowInformation(const std::string& text);
bool AskConfirmation(const std::string& text);
void ShowError(const std::string& text);
void Beep();

// A sink for tests and programs without windows: records every message in
// order and answers confirmations from a queue (No when it is empty).
class MessageRecorder : public MessageSink {
public:
    enum class Kind { Warning, Information, Confirmation, Error, Beep };
    struct Message {
        Kind kind;
        std::string text;
        bool operator==(const Message&) const = default;
    };

    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Confirmation(const std::string& text) override;
    void Error(const std::string& text) override;
    void Beep() override;

    void Answer(bool yes) { answers_.push_back(yes); }

    std::vector<Message> messages;

private:
    std::deque<bool> answers_;
};

// Installs a sink for the lifetime of the object and puts back the previous one.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink) : previous_(SetMessageSink(&sink)) {}
    ~ScopedMessageSink() { SetMessageSink(previous_); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* previous_;
};

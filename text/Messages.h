#pragma once
// The one way the program talks to the user outside its windows: message
// boxes, the beep, the file dialogs and the printer. The program makes one
// sink that shows the toolkit's boxes and dialogs and prints on the default
// printer, and hands it to the windows, which hand it on to whatever they
// call that may have to say something; tests hand in a MessageRecorder that
// keeps every message and answers questions from a script. Nothing finds a
// sink by itself: what has no sink says nothing.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What to do with work typed and not saved, before it is left.
enum class UnsavedAnswer { Save, Discard, Cancel };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Warning box: caption "Warning", exclamation icon, one "OK".
    virtual void warning(const std::string& text) = 0;
    // Information box, one "OK".
    virtual void information(const std::string& text) = 0;
    // Confirmation box: caption "Confirm", "&Yes" and "&No"; true for Yes.
    virtual bool confirmation(const std::string& text) = 0;
    // Error box: stop icon, one "OK", the application's title as caption.
    virtual void error(const std::string& text) = 0;
    // Question box about work not saved: "Salva", "Non salvare" and
    // "Annulla" (Escape), "Salva" the default.
    virtual UnsavedAnswer unsavedWork(const std::string& text) = 0;
    virtual void beep() = 0;
    // File dialogs proposing defaultName; no value when cancelled. The save
    // dialog offers the file types of filters ("Immagine PNG (*.png)"...).
    virtual std::optional<std::string> chooseSaveFile(const std::string& defaultName,
                                                      const std::vector<std::string>& filters) = 0;
    virtual std::optional<std::string> chooseOpenFile(const std::string& defaultName) = 0;
    // Plain text on the default printer in the given font; a failure (no
    // default printer) raises an exception whose text names it.
    virtual void print(const std::string& text, const std::string& fontFamily, int pointSize) = 0;
    // A picture, given as SVG, on the default printer, filling the page;
    // failures as for Print.
    virtual void printPicture(const std::string& svg) = 0;
    // The text of a system error number (errno) in the user's language;
    // italianSystemErrorText unless a sink knows better.
    virtual std::string systemErrorText(int error);
};

// The file types a save dialog offers for a text file.
std::vector<std::string> textFileFilters();

// The errors a file's reading or writing meets, in Italian whatever the
// locale (the C library's own texts follow the locale, and its Italian
// catalogue is seldom installed); the C library's text for the rarer ones.
std::string italianSystemErrorText(int error);

// How what reads and writes files words a system error number: the Italian
// texts above where no window is (the batch, the page), a sink's own
// (systemErrorWords) where one is.
using SystemErrorWords = std::function<std::string(int)>;
SystemErrorWords systemErrorWords(MessageSink& sink);

// A sink for tests and programs without windows: records every message in
// order, answers confirmations from a queue (No when it is empty) and file
// dialogs from another (cancelled when empty), and records what is printed.
class MessageRecorder : public MessageSink {
public:
    enum class Kind {
        Warning,
        Information,
        Confirmation,
        Error,
        Beep,
        SaveDialog,
        OpenDialog,
        Print,
        PrintPicture,
        Unsaved
    };
    struct Message {
        Kind kind;
        std::string text;
        bool operator==(const Message&) const = default;
    };

    void warning(const std::string& text) override;
    void information(const std::string& text) override;
    bool confirmation(const std::string& text) override;
    void error(const std::string& text) override;
    // Answered from a queue of its own; Cancel when it is empty, which
    // loses nothing.
    UnsavedAnswer unsavedWork(const std::string& text) override;
    void beep() override;
    // Dialogs are recorded with the name they propose.
    std::optional<std::string> chooseSaveFile(const std::string& defaultName,
                                              const std::vector<std::string>& filters) override;
    std::optional<std::string> chooseOpenFile(const std::string& defaultName) override;
    void print(const std::string& text, const std::string& fontFamily, int pointSize) override;
    // Recorded with the SVG text.
    void printPicture(const std::string& svg) override;

    void answer(bool yes) { answers_.push_back(yes); }
    void answerFile(std::optional<std::string> name) { files_.push_back(std::move(name)); }
    void answerUnsaved(UnsavedAnswer answer) { unsaved_.push_back(answer); }

    std::vector<Message> messages;

private:
    std::deque<bool> answers_;
    std::deque<std::optional<std::string>> files_;
    std::deque<UnsavedAnswer> unsaved_;
};

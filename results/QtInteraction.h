#pragma once
// The Qt side of the message interface: the toolkit's message boxes centred
// on the screen, its file dialogs, the system beep and plain-text printing;
// and the one wrapper through which every event handler runs, so that no
// exception crosses Qt's event loop.

#include <QFont>
#include <QString>
#include <exception>
#include <string>

#include "analysis/Messages.h"

class QPrinter;
class QWidget;

// Shows the toolkit's boxes and dialogs and prints on the default printer.
class QtMessageSink : public MessageSink {
public:
    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Confirmation(const std::string& text) override;
    void Error(const std::string& text) override;
    void Beep() override;
    std::optional<std::string> ChooseSaveFile(const std::string& defaultName) override;
    std::optional<std::string> ChooseOpenFile(const std::string& defaultName) override;
    void Print(const std::string& text, const std::string& fontFamily, int pointSize) override;
    std::string SystemErrorText(int error) override;
};

// text laid out on printer from the top-left of the printable area: one text
// line per printed line, long lines continued on the next, tabs to the next
// multiple of eight characters, a new page when a line would not fit.
void PrintPlainText(QPrinter& printer, const QString& text, const QFont& font);
// The same on the default printer; raises std::runtime_error("There is no
// default printer currently selected") when there is none.
void PrintOnDefaultPrinter(const QString& text, const QFont& font);
// The same into a PDF file.
void PrintToPdf(const QString& text, const QFont& font, const QString& path);

// Places a top-level window in the middle of the primary screen.
void CenterOnScreen(QWidget& window);

QString FromUtf8(const std::string& text);
std::string ToUtf8(const QString& text);

// Runs an event handler; an error it does not catch ends it and is shown in
// the error box with a full stop, and the program goes on.
template <class F>
void RunHandler(F&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(std::string(e.what()) + ".");
    } catch (...) {
        ShowError("Errore imprevisto.");
    }
}

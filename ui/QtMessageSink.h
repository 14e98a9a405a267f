#pragma once
// The Qt side of the message interface: the toolkit's message boxes centred
// on the screen, its file dialogs, the system beep, the Italian texts of
// file errors and plain-text printing on the default printer.

#include <string>

#include "text/Messages.h"

class QtMessageSink : public MessageSink {
public:
    void Warning(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Confirmation(const std::string& text) override;
    void Error(const std::string& text) override;
    void Beep() override;
    std::optional<std::string> ChooseSaveFile(const std::string& defaultName,
                                              const std::vector<std::string>& filters) override;
    std::optional<std::string> ChooseOpenFile(const std::string& defaultName) override;
    void Print(const std::string& text, const std::string& fontFamily, int pointSize) override;
    void PrintPicture(const std::string& svg) override;
    std::string SystemErrorText(int error) override;
};

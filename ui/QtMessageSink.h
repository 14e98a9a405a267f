#pragma once
// The Qt side of the message interface: the toolkit's message boxes centred
// on the screen, its file dialogs, the system beep, the Italian texts of
// file errors and plain-text printing on the default printer.

#include <string>

#include "text/Messages.h"

class QtMessageSink : public MessageSink {
public:
    void warning(const std::string& text) override;
    void information(const std::string& text) override;
    bool confirmation(const std::string& text) override;
    void error(const std::string& text) override;
    UnsavedAnswer unsavedWork(const std::string& text) override;
    void beep() override;
    std::optional<std::string> chooseSaveFile(const std::string& defaultName,
                                              const std::vector<std::string>& filters) override;
    std::optional<std::string> chooseOpenFile(const std::string& defaultName) override;
    void print(const std::string& text, const std::string& fontFamily, int pointSize) override;
    void printPicture(const std::string& svg) override;
    std::string systemErrorText(int error) override;
};

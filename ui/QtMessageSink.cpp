#include "ui/QtMessageSink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <cerrno>

#include "ui/Printing.h"
#include "ui/QtText.h"
#include "ui/WindowLook.h"

namespace {

// Message texts mark line breaks with carriage returns.
QString BoxText(const std::string& text) { return FromUtf8(text).replace('\r', '\n'); }

int Exec(QMessageBox& box) {
    box.adjustSize();
    CenterOnScreen(box);
    return box.exec();
}

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

std::optional<std::string> RunFileDialog(QFileDialog::AcceptMode mode, const std::string& defaultName,
                                         const std::vector<std::string>& filters = {"*.txt", "*"}) {
    QFileDialog dialog;
    // Qt's own dialog, not the desktop's: it speaks the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList names;
    for (const std::string& filter : filters) names << FromUtf8(filter);
    dialog.setNameFilters(names);
    dialog.selectFile(FromUtf8(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToUtf8(dialog.selectedFiles().constFirst());
}

}  // namespace

void QtMessageSink::Warning(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, "Warning", BoxText(text), QMessageBox::Ok);
    Exec(box);
}

void QtMessageSink::Information(const std::string& text) {
    QMessageBox box(QMessageBox::Information, ApplicationTitle(), BoxText(text), QMessageBox::Ok);
    Exec(box);
}

bool QtMessageSink::Confirmation(const std::string& text) {
    QMessageBox box(QMessageBox::Question, "Confirm", BoxText(text), QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText("&Yes");
    box.button(QMessageBox::No)->setText("&No");
    box.setDefaultButton(QMessageBox::Yes);
    return Exec(box) == QMessageBox::Yes;
}

void QtMessageSink::Error(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), BoxText(text), QMessageBox::Ok);
    Exec(box);
}

void QtMessageSink::Beep() { QApplication::beep(); }

std::optional<std::string> QtMessageSink::ChooseSaveFile(const std::string& defaultName,
                                                         const std::vector<std::string>& filters) {
    return RunFileDialog(QFileDialog::AcceptSave, defaultName, filters);
}

std::optional<std::string> QtMessageSink::ChooseOpenFile(const std::string& defaultName) {
    return RunFileDialog(QFileDialog::AcceptOpen, defaultName);
}

void QtMessageSink::Print(const std::string& text, const std::string& fontFamily, int pointSize) {
    QFont font(FromUtf8(fontFamily));
    font.setPointSize(pointSize);
    PrintOnDefaultPrinter(FromUtf8(text), font);
}

void QtMessageSink::PrintPicture(const std::string& svg) {
    PrintPictureOnDefaultPrinter(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
}

std::string QtMessageSink::SystemErrorText(int error) {
    switch (error) {
    // The file errors Qt has texts of its own for, in the language of the
    // translations installed.
    case EACCES: return ToUtf8(QCoreApplication::translate("QIODevice", "Permission denied"));
    case ENOENT: return ToUtf8(QCoreApplication::translate("QIODevice", "No such file or directory"));
    case ENOSPC: return ToUtf8(QCoreApplication::translate("QIODevice", "No space left on device"));
    case EMFILE: return ToUtf8(QCoreApplication::translate("QIODevice", "Too many open files"));
    // Others a save or an open may meet, which Qt does not name.
    default: return MessageSink::SystemErrorText(error);
    }
}

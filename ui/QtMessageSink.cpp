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
QString boxText(const std::string& text) { return fromUtf8(text).replace('\r', '\n'); }

int exec(QMessageBox& box) {
    box.adjustSize();
    centerOnScreen(box);
    return box.exec();
}

QString applicationTitle() { return QCoreApplication::applicationName(); }

std::optional<std::string> runFileDialog(QFileDialog::AcceptMode mode, const std::string& defaultName,
                                         const std::vector<std::string>& filters = {"*.txt", "*"}) {
    QFileDialog dialog;
    // Qt's own dialog, not the desktop's: it speaks the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList names;
    for (const std::string& filter : filters) names << fromUtf8(filter);
    dialog.setNameFilters(names);
    dialog.selectFile(fromUtf8(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return toUtf8(dialog.selectedFiles().constFirst());
}

}  // namespace

void QtMessageSink::warning(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, "Warning", boxText(text), QMessageBox::Ok);
    exec(box);
}

void QtMessageSink::information(const std::string& text) {
    QMessageBox box(QMessageBox::Information, applicationTitle(), boxText(text), QMessageBox::Ok);
    exec(box);
}

bool QtMessageSink::confirmation(const std::string& text) {
    QMessageBox box(QMessageBox::Question, "Confirm", boxText(text), QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText("&Yes");
    box.button(QMessageBox::No)->setText("&No");
    box.setDefaultButton(QMessageBox::Yes);
    return exec(box) == QMessageBox::Yes;
}

void QtMessageSink::error(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(), boxText(text), QMessageBox::Ok);
    exec(box);
}

void QtMessageSink::beep() { QApplication::beep(); }

std::optional<std::string> QtMessageSink::chooseSaveFile(const std::string& defaultName,
                                                         const std::vector<std::string>& filters) {
    return runFileDialog(QFileDialog::AcceptSave, defaultName, filters);
}

std::optional<std::string> QtMessageSink::chooseOpenFile(const std::string& defaultName) {
    return runFileDialog(QFileDialog::AcceptOpen, defaultName);
}

void QtMessageSink::print(const std::string& text, const std::string& fontFamily, int pointSize) {
    QFont font(fromUtf8(fontFamily));
    font.setPointSize(pointSize);
    printOnDefaultPrinter(fromUtf8(text), font);
}

void QtMessageSink::printPicture(const std::string& svg) {
    printPictureOnDefaultPrinter(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
}

std::string QtMessageSink::systemErrorText(int error) {
    switch (error) {
    // The file errors Qt has texts of its own for, in the language of the
    // translations installed.
    case EACCES: return toUtf8(QCoreApplication::translate("QIODevice", "Permission denied"));
    case ENOENT: return toUtf8(QCoreApplication::translate("QIODevice", "No such file or directory"));
    case ENOSPC: return toUtf8(QCoreApplication::translate("QIODevice", "No space left on device"));
    case EMFILE: return toUtf8(QCoreApplication::translate("QIODevice", "Too many open files"));
    // Others a save or an open may meet, which Qt does not name.
    default: return MessageSink::systemErrorText(error);
    }
}

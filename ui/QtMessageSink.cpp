#include "ui/QtMessageSink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QTreeView>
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

// Where a dialog opens for a name without a folder: the user's documents,
// rather than the folder the program was started from, which may be its
// own and hold its data file.
QString startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Wide enough for the size, type and date of each file to show whole,
// within the screen; the names take what is left.
void showColumnsWhole(QFileDialog& dialog) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() * 0.9;
        dialog.resize(dialog.sizeHint().expandedTo(QSize(860, 520)).boundedTo(room));
    }
    if (auto* files = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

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
    const QString name = fromUtf8(defaultName);
    if (QFileInfo(name).fileName() == name) dialog.setDirectory(startFolder());
    dialog.selectFile(name);
    showColumnsWhole(dialog);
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

UnsavedAnswer QtMessageSink::unsavedWork(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, applicationTitle(), boxText(text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // In Italian whether or not the toolkit's translations are installed.
    box.button(QMessageBox::Save)->setText(fromUtf8("&Salva"));
    box.button(QMessageBox::Discard)->setText(fromUtf8("&Non salvare"));
    box.button(QMessageBox::Cancel)->setText(fromUtf8("Annulla"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (exec(box)) {
    case QMessageBox::Save: return UnsavedAnswer::Save;
    case QMessageBox::Discard: return UnsavedAnswer::Discard;
    default: return UnsavedAnswer::Cancel;
    }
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

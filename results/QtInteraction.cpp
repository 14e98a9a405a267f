/*
 * Shows messages, questions and file choosers as modal Qt dialogs, and prints plain text on paper
 * or into a PDF file. Text comes in as UTF-8, becomes a QString through FromUtf8 and goes back
 * through ToUtf8. Message boxes run through Exec, file choosers through RunFileDialog, and both
 * ways of printing end in PrintPlainText, which breaks lines and pages itself. The widgets need a
 * QApplication to exist first. A cancelled chooser returns nullopt, while printing that cannot
 * start throws std::runtime_error.
 */
#include "results/QtInteraction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <cerrno>
#include <stdexcept>

namespace {

// Message texts mark line breaks with carriage returns.
QString BoxText(const std::string& text) { return FromUtf8(text).replace('\r', '\n'); }

int Exec(QMessageBox& box) {
    // The box is sized before it is moved: until then its rect is not that of its contents, and
    // the centre would be wrong.
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    return box.exec();
}

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

std::optional<std::string> RunFileDialog(QFileDialog::AcceptMode mode, const std::string& defaultName) {
    QFileDialog dialog;
    // Qt's own dialog, not the desktop's: it speaks the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening takes only a file that does.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({"*.txt", "*"});
    dialog.selectFile(FromUtf8(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToUtf8(dialog.selectedFiles().constFirst());
}

// Tabs to the next multiple of eight characters (the font is monospaced).
QString ExpandTabs(const QString& line) {
    QString expanded;
    for (QChar c : line) {
        if (c == '\t') {
            // The column is counted in the expanded text: after "ab" a tab adds 6 blanks, at
            // column 8 it adds a full 8.
            expanded += QString(8 - expanded.size() % 8, ' ');
        } else {
            expanded += c;
        }
    }
    return expanded;
}

}  // namespace

void CenterOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

// The length is passed along, so a NUL inside the text does not end it.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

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
    // Anything but Yes counts as a refusal, closing the box included.
    return Exec(box) == QMessageBox::Yes;
}

void QtMessageSink::Error(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), BoxText(text), QMessageBox::Ok);
    Exec(box);
}

void QtMessageSink::Beep() { QApplication::beep(); }

std::optional<std::string> QtMessageSink::ChooseSaveFile(const std::string& defaultName) {
    return RunFileDialog(QFileDialog::AcceptSave, defaultName);
}

std::optional<std::string> QtMessageSink::ChooseOpenFile(const std::string& defaultName) {
    return RunFileDialog(QFileDialog::AcceptOpen, defaultName);
}

void QtMessageSink::Print(const std::string& text, const std::string& fontFamily, int pointSize) {
    QFont font(FromUtf8(fontFamily));
    font.setPointSize(pointSize);
    PrintOnDefaultPrinter(FromUtf8(text), font);
}

std::string QtMessageSink::SystemErrorText(int error) {
    switch (error) {
    // The file errors Qt has texts of its own for, in the language of the
    // translations installed.
    case EACCES: return ToUtf8(QCoreApplication::translate("QIODevice", "Permission denied"));
    // Context and English text together are the key of Qt's translation, so they must match Qt's
    // own wording exactly. Without a translation the English text is returned.
    case ENOENT: return ToUtf8(QCoreApplication::translate("QIODevice", "No such file or directory"));
    case ENOSPC: return ToUtf8(QCoreApplication::translate("QIODevice", "No space left on device"));
    case EMFILE: return ToUtf8(QCoreApplication::translate("QIODevice", "Too many open files"));
    // Others a save or an open may meet, which Qt does not name.
    case EFBIG: return "File troppo grande";
    case EROFS: return "File system di sola lettura";
    case EDQUOT: return "Quota del disco superata";
    case EISDIR: return "È una cartella";
    case ENOTDIR: return "Un elemento del percorso non è una cartella";
    case ENAMETOOLONG: return "Nome del file troppo lungo";
    case EIO: return "Errore di input/output";
    case EBUSY: return "Risorsa occupata";
    default: return MessageSink::SystemErrorText(error);
    }
}

void PrintPlainText(QPrinter& printer, const QString& text, const QFont& font) {
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Impossibile avviare la stampa");
    // Binds the font to the printer's resolution, so that its point size holds on paper. The
    // metrics below are taken from it and must follow.
    painter.setFont(QFont(font, painter.device()));
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect page = painter.viewport();
    const int lineHeight = metrics.lineSpacing();
    int y = 0;
    const auto printLine = [&](const QString& line) {
        // Checked before drawing, so a page that is exactly full does not open another until a
        // further line comes. With a height of 1000 and lines of 300, the fourth goes to a new
        // page.
        if (y + lineHeight > page.height()) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(0, y + metrics.ascent(), line);
        y += lineHeight;
    };
    QString normalized = text;
    // The pair goes first; otherwise CR LF would become two line breaks.
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString& raw : normalized.split('\n')) {
        QString line = ExpandTabs(raw);
        // A line wider than the page goes on in the next printed line.
        while (metrics.horizontalAdvance(line) > page.width() && line.size() > 1) {
            // Starting at 1 makes each round consume a character even if one alone is wider than
            // the page. Breaks fall anywhere, not at blanks: 200 characters with room for 90 print
            // as 90, 90 and 20.
            qsizetype fits = 1;
            while (fits < line.size() && metrics.horizontalAdvance(line.left(fits + 1)) <= page.width()) ++fits;
            printLine(line.left(fits));
            line = line.mid(fits);
        }
        printLine(line);
    }
    painter.end();
}

void PrintOnDefaultPrinter(const QString& text, const QFont& font) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw std::runtime_error("There is no default printer currently selected");
    QPrinter printer(info, QPrinter::HighResolution);
    // The added line break makes split yield a last empty piece, printed as a blank line.
    PrintPlainText(printer, text + "\n", font);
}

void PrintToPdf(const QString& text, const QFont& font, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    // Setting the format explicitly keeps the output a PDF whatever suffix path has.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintPlainText(printer, text + "\n", font);
}

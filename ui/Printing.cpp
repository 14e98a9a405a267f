/*
 * Draws text or an SVG picture on a QPrinter through a QPainter. The default-printer and PDF
 * functions only set up a printer and hand it to printPlainText or printPicture. Those two begin
 * and end the painter themselves, so the printer must come without an active one, and they throw
 * std::runtime_error when painting cannot start.
 */
#include "ui/Printing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgRenderer>
#include <stdexcept>

namespace {

// Tabs to the next multiple of eight characters (the font is monospaced).
QString expandTabs(const QString& line) {
    QString expanded;
    for (QChar c : line) {
        if (c == '\t') {
            // Counts from the expanded text, so earlier tabs are included: after "ab" a tab adds 6
            // spaces, after 8 characters a full 8.
            expanded += QString(8 - expanded.size() % 8, ' ');
        } else {
            expanded += c;
        }
    }
    return expanded;
}

}  // namespace

void printPlainText(QPrinter& printer, const QString& text, const QFont& font) {
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Impossibile avviare la stampa");
    // Tied to the printer's device, so that the metrics below are in its resolution, as the page
    // size is.
    painter.setFont(QFont(font, painter.device()));
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect page = painter.viewport();
    const int lineHeight = metrics.lineSpacing();
    int y = 0;
    const auto printLine = [&](const QString& line) {
        if (y + lineHeight > page.height()) {
            printer.newPage();
            y = 0;
        }
        // y is the line's top, while drawText wants the baseline.
        painter.drawText(0, y + metrics.ascent(), line);
        y += lineHeight;
    };
    QString normalized = text;
    // The pair goes first, or each "\r\n" would become two line breaks.
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString& raw : normalized.split('\n')) {
        QString line = expandTabs(raw);
        // A line wider than the page goes on in the next printed line.
        while (metrics.horizontalAdvance(line) > page.width() && line.size() > 1) {
            // At least one character is taken even if it is wider than the page, so the loop
            // always advances.
            qsizetype fits = 1;
            while (fits < line.size() && metrics.horizontalAdvance(line.left(fits + 1)) <= page.width()) ++fits;
            printLine(line.left(fits));
            line = line.mid(fits);
        }
        printLine(line);
    }
    painter.end();
}

void printOnDefaultPrinter(const QString& text, const QFont& font) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw std::runtime_error("There is no default printer currently selected");
    QPrinter printer(info, QPrinter::HighResolution);
    // The added newline makes the split end in an empty piece, printed as a blank line.
    printPlainText(printer, text + "\n", font);
}

void printToPdf(const QString& text, const QFont& font, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printPlainText(printer, text + "\n", font);
}

void printPicture(QPrinter& printer, const QByteArray& svg) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) throw std::runtime_error("Immagine non valida");
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Impossibile avviare la stampa");
    const QRectF page = painter.viewport();
    QSizeF size = renderer.defaultSize();
    // A 200 x 100 picture on a 1000 x 1000 page becomes 1000 x 500, drawn from the top-left
    // corner.
    size.scale(page.size(), Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(page.topLeft(), size));
    painter.end();
}

void printPictureOnDefaultPrinter(const QByteArray& svg) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) throw std::runtime_error("There is no default printer currently selected");
    QPrinter printer(info, QPrinter::HighResolution);
    // Must precede printPicture, which scales to the viewport it finds.
    printer.setPageOrientation(QPageLayout::Landscape);
    printPicture(printer, svg);
}

#pragma once
// Plain text on paper: the results window's reports, in a monospaced font.

#include <QByteArray>
#include <QFont>
#include <QString>

class QPrinter;

// text laid out on printer from the top-left of the printable area: one text
// line per printed line, long lines continued on the next, tabs to the next
// multiple of eight characters, a new page when a line would not fit.
void printPlainText(QPrinter& printer, const QString& text, const QFont& font);
// The same on the default printer; raises std::runtime_error("There is no
// default printer currently selected") when there is none.
void printOnDefaultPrinter(const QString& text, const QFont& font);
// The same into a PDF file.
void printToPdf(const QString& text, const QFont& font, const QString& path);

// An SVG picture on printer, as large as the printable area allows with its
// proportions kept; on the default printer, with the same error as for text
// when there is none.
void printPicture(QPrinter& printer, const QByteArray& svg);
void printPictureOnDefaultPrinter(const QByteArray& svg);

/*
 * Re-encodes text between UTF-8 and Qt's UTF-16, the decimal separator included.
 */
#include "ui/QtText.h"

#include <QLocale>

// Passing the size keeps text after an embedded NUL.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

std::string regionalDecimalSeparator() { return toUtf8(QLocale().decimalPoint()); }

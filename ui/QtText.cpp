/*
 * Copies text between the two encodings, either way.
 */
#include "ui/QtText.h"

// The explicit size keeps embedded NULs.
QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

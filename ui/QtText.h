#pragma once
// Text crosses between the Qt-free code (UTF-8 std::string) and the widgets
// (QString) only through these two; and the decimal separator of the
// user's regional settings, which the windows hand to what words numbers.

#include <QString>
#include <string>

QString fromUtf8(const std::string& text);
std::string toUtf8(const QString& text);

// The decimal separator of QLocale's default (the user's regional
// settings), as UTF-8.
std::string regionalDecimalSeparator();

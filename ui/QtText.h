#pragma once
// Text crosses between the Qt-free code (UTF-8 std::string) and the widgets
// (QString) only through these two.

#include <QString>
#include <string>

QString fromUtf8(const std::string& text);
std::string toUtf8(const QString& text);

#pragma once
// The worksheet's own warnings, as its message boxes show them: texts are
// UTF-8, and "\r" in them is the carriage return that a message box shows as
// a line break.

#include <string>

// The order typed in the field captioned label, as text, is more than the
// matrix holds.
std::string matrixOrderText(const std::string& label, const std::string& text);

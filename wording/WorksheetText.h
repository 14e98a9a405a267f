#pragma once
// The worksheet's own warnings and questions, as its message boxes show
// them: texts are UTF-8, and "\r" in them is the carriage return that a
// message box shows as a line break.

#include <string>

// A key that cannot go into a number, typed into a field.
inline constexpr const char* numericOnlyText = "Errore di input\r\rInserire solo dati numerici.";
// A field typed past its six characters.
inline constexpr const char* fieldLengthText = "Maximum length of input is 6 characters.";

// A matrix or grid cell that is not a number.
inline constexpr const char* invalidCellText =
    "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";

// The order typed in the field captioned label, as text, is more than the
// matrix holds.
std::string matrixOrderText(const std::string& label, const std::string& text);

// The matrix form's: a value outside (-1, 1) (the diagonal's outside
// (-1, 1]), the question about a cell left at "0.000" (row, then column),
// and the question of "Clear Data".
inline constexpr const char* matrixRangeText =
    "Valid matrix values are BETWEEN -1 and 1. Please re-enter matrix values";
std::string matrixZeroQuestion(int row, int column);
inline constexpr const char* clearMatrixQuestion = "Clear data from matrix ?";

#pragma once
// Cells made from what the files store: numbers with their shortest text,
// dates and times with their ISO text, and the reading of an .xlsx number
// format to tell whether it shows a date or a time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "workbook/Workbook.h"

// An ASCII letter in lower case, other bytes as they are: the codes the
// files spell in ASCII, whatever the C library's locale (a Latin-1 locale
// would change the bytes of UTF-8 text).
inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// A Number cell; NaN and infinity are not numbers a sheet can hold and give
// an Error cell "#NUM!".
SheetCell numberCell(double value);
SheetCell textCell(std::string text);
SheetCell booleanCell(bool value);
SheetCell errorCell(std::string text);

// A number of a cell as the file writes it ("12.48", "2.5E-005"): Number,
// or Error "#NUM!" beyond a double's range; nothing when it is no number.
std::optional<SheetCell> storedNumberCell(std::string_view text);

// A date and time as days since 1899-12-30 (what both formats count from
// March 1900 on): a Date cell, or nothing outside the years 1 to 9999.
std::optional<SheetCell> dateCell(double days);
// A duration in days, shown as hours, minutes and seconds ("36:00:00").
std::optional<SheetCell> durationCell(double days);
// An .xlsx date in its workbook's system: the 1900 system counts the
// day 1900-02-29 that never was (serial 60), the 1904 system counts from
// 1904-01-01.
std::optional<SheetCell> serialDateCell(double serial, bool system1904);

// ISO 8601 as ODF writes it: "2024-03-01" or "2024-03-01T10:30:00(.5)" as
// days since 1899-12-30, "PT36H00M00S" as days.
std::optional<double> isoDateDays(std::string_view text);
std::optional<double> isoDurationDays(std::string_view text);

// What an .xlsx number format shows a number as.
enum class NumberShown { Number, Date, Time };
// A format code ("dd/mm/yyyy", "[h]:mm", "#,##0.00\ [$€-410]"): a date when
// it has a year, day or month outside quotes, escapes and brackets, a time
// when it has hours, minutes, seconds or AM/PM alone.
NumberShown formatCodeShows(std::string_view code);
// The formats Excel numbers without writing their code.
NumberShown builtInFormatShows(std::uint32_t id);

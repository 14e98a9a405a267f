#pragma once
// What vardolen-batch and the page's series say of a file and its rows:
// texts are UTF-8; quoted values come already quoted and cut.

#include <cstdint>
#include <optional>
#include <string>

// A column without a name, by its letters ("colonna C"); a row's words
// after its number ("riga 12: ..."); a value seen at a row and a column,
// both quoted.
std::string unnamedColumnText(const std::string& letters);
std::string onRowText(std::int64_t row, const std::string& text);
std::string sightingText(const std::string& quotedValue, std::int64_t row, const std::string& quotedColumn);

// A row's problems, each after the column's name where it has one.
std::string dateCellText(const std::string& quotedText);
std::string booleanCellText(const std::string& quotedText);
std::string formulaErrorText(const std::string& quotedText);
std::string formulaWithoutValueText(const std::string& quotedFormula);
// A quote opened and never closed; the lines it would have joined, when
// there were some (atLeast: more than those).
std::string unclosedQuoteText(std::int64_t swallowedLines, bool atLeast);
inline constexpr const char* fieldTooLongText = "il campo supera 64 MiB e non è stato letto";
// A row of more fields than its header; in a file separated by commas.
std::string rowTooWideText(std::size_t fields, std::size_t headerFields, bool commaSeparated);
std::string deficitDirectionText(const std::string& quotedText);
std::string notCsvText(const std::string& reason);
// The CSV reader's own reasons.
inline constexpr const char* csvOutOfMemoryText = "memoria insufficiente";
inline constexpr const char* csvManyRecordsText = "più di un record sulla riga";

// The file's reading.
inline constexpr const char* cannotRereadText = "il file non si può rileggere dall'inizio";
inline constexpr const char* notTextFileText = "il file non è un file di testo";
std::string notTextFromRowText(std::int64_t row);
std::string readingStoppedText(std::int64_t row);
inline constexpr const char* cannotReadFileText = "impossibile leggere il file";
inline constexpr const char* sheetForTextFileText = "--foglio vale per un file .xlsx o .ods, non per un file di testo";
// A workbook's: not one, damaged (the reader's detail), without the sheet
// asked for (the list of its sheets), too large, locked.
inline constexpr const char* notAWorkbookText = "il file è un archivio zip ma non una cartella di lavoro .xlsx o .ods";
std::string damagedWorkbookText(const std::string& detail);
std::string noSuchSheetText(const std::string& sheet, const std::string& sheetList);
std::string workbookTooLargeText(const std::string& detail);
inline constexpr const char* encryptedWorkbookText =
    "la cartella di lavoro è protetta da una password: salvarla senza password";

// The file's: its header, its field separator, its decimal mark.
inline constexpr const char* bothKindsOfHeaderText =
    "l'intestazione ha sia le colonne di un solo test (media, ds, punteggio) sia quelle di due test "
    "(media_x, ds_x, media_y, ds_y, r, punteggio_x, punteggio_y): un file è dell'uno o dell'altro tipo";
inline constexpr const char* noHeaderText = "manca la riga di intestazione";
std::string sameValueTwiceText(const std::string& first, const std::string& second);
// The values' names ("della media", ...) in the order of the case's values.
inline constexpr const char* missingValueNames[4] = {"della media", "della DS", "della numerosità", "del punteggio"};
std::string missingColumnsText(std::size_t count, const std::string& joinedNames, std::int64_t headerRow,
                               const std::string& quotedHeader);
inline constexpr const char* unknownSeparatorText =
    "il separatore dei campi non si riconosce dall'intestazione: indicarlo con --separator (; , o tab)";
// Sightings are values with their place ("riga 3, colonna B: 1.100").
std::string twoDecimalMarksText(const std::string& commaSighting, const std::string& pointSighting,
                                const std::optional<std::string>& ambiguousSighting, const std::string& howToChoose);
std::string undecidedDecimalMarkText(const std::string& ambiguousSighting, const std::string& howToChoose);

// --colonne's: an item not of the form value=column, a value no column is
// chosen for (the values that are), one without its column, one given twice,
// a column that is neither letters nor a name.
std::string notValueColumnText(const std::string& item);
std::string unknownValueText(const std::string& value, const std::string& known);
std::string missingColumnText(const std::string& value);
std::string valueTwiceText(const std::string& value);
std::string notAColumnText(const std::string& column);

// What a run did: rows read, with a result, without, blank; where the output
// went.
std::string summaryText(std::int64_t rows, std::int64_t failed, std::int64_t blank, const std::string& where);
inline constexpr const char* resultsNotWrittenText = "impossibile scrivere i risultati";
std::string resultsCutShortText(std::int64_t rowsWritten, std::int64_t stoppedAtRow);

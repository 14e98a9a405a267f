#pragma once
// What a battery's files say: its norms set, its correlations and its
// patients. Texts are UTF-8; quoted values come already quoted, and a group
// that is not there comes as none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/BatteryAbnormality.h"

// A value's problem after the name of its column or of its test
// ("Memoria di prosa: ..."); a row's problems after its number, one after
// the other.
std::string namedProblemText(const std::string& name, const std::string& text);
std::string rowProblemsText(std::int64_t row, const std::vector<std::string>& problems);
inline constexpr const char* rowWiderThanHeaderText =
    "la riga ha più campi dell'intestazione: forse numeri con la virgola decimale non racchiusi tra virgolette";

// The norms set's: no header, a row's own problems, a test (of a group)
// whose norms an earlier row already gave.
inline constexpr const char* noNormsHeaderText =
    "nel file delle norme manca l'intestazione con le colonne test, media, ds e n (e, se servono, gruppo, "
    "deficit_se, nota)";
inline constexpr const char* rowNotCsvText = "la riga non si legge come CSV";
inline constexpr const char* missingTestNameText = "manca il nome del test";
inline constexpr const char* notANumberText = "non è un numero";
std::string normsTwiceText(const std::string& quotedTest, const std::optional<std::string>& quotedGroup,
                           std::int64_t earlierRow);

// The correlations': a refused matrix in words a clinician understands,
// naming the error's first and second test; the table's shape; a row known
// by its number, or by its test where it names one.
std::string matrixRefusalText(const CorrelationMatrixError& e, const std::string& quotedFirst,
                              const std::string& quotedSecond);
inline constexpr const char* emptyCorrelationsText = "la matrice delle correlazioni è vuota";
std::string testTwiceInHeaderText(const std::string& quotedTest);
inline constexpr const char* noTestNamesText = "la matrice delle correlazioni non ha i nomi dei test nella prima riga";
std::string correlationRowTooWideText(std::int64_t row, const std::optional<std::string>& quotedTest,
                                      const std::optional<std::string>& quotedGroup);
std::string valuesWithoutTestText(std::int64_t row);
std::string unknownTestRowText(std::int64_t row, const std::string& quotedName);
std::string testRowTwiceText(const std::string& quotedTest, const std::optional<std::string>& quotedGroup,
                             std::int64_t firstRow, std::int64_t secondRow);
std::string missingTestRowText(const std::string& quotedTest);
// Whose matrix a refusal is about, before it: nobody's in a file without
// groups; the rows without a group's; a group's.
std::string whoseMatrixText(bool grouped, const std::optional<std::string>& quotedGroup);
std::string correlationWithoutRowText(const std::string& quotedFirst, const std::string& quotedSecond);
std::string correlationNotANumberText(const std::string& quotedFirst, const std::string& quotedSecond,
                                      const std::string& quotedText);
std::string missingCorrelationText(const std::string& quotedFirst, const std::string& quotedSecond);
inline constexpr const char* oneMatrixOnlyText = "qui serve una sola matrice delle correlazioni, per tutti i gruppi";

// The patients': no header; a test's line without a score; a deficit's
// answer; the profile's line, and why it has no figures.
inline constexpr const char* noPatientsHeaderText =
    "nel file dei pazienti manca l'intestazione con la colonna id (o codice) e almeno una colonna con il nome di "
    "un test delle norme";
std::string unusableNormsText(const std::string& quotedTest, std::int64_t normsRow);
std::string missingPatientGroupText(const std::string& quotedTest);
std::string groupNotInNormsText(const std::string& quotedGroup, const std::string& quotedTest);
inline constexpr const char* dateNotNumberText = "è una data, non un numero";
inline constexpr const char* deficitYesText = "sì";
inline constexpr const char* deficitNoText = "no";
inline constexpr const char* profileLineText = "profilo";
inline constexpr const char* profileNeedsEveryTestText = "il profilo si calcola quando ogni test dato ha un risultato";
inline constexpr const char* correlationsNeedGroupText =
    "le correlazioni sono per gruppo: manca il gruppo del paziente";
std::string groupWithoutMatrixText(const std::string& quotedGroup);
std::string testNotInMatrixText(const std::string& quotedTest, const std::optional<std::string>& quotedGroup);
std::string resultsStoppedText(std::int64_t row);

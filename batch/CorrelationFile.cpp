/*
 * Reads a square table of test correlations into a full symmetric matrix, and extracts from it the
 * matrix of a chosen list of tests. readCorrelations settles the separator, the test names, the
 * row of each test and the decimal mark in that order, because each step uses the ones before, and
 * only then reads numbers. The matrix is checked as a whole before it is returned. correlationsOf
 * later finds tests by folded name, so the order and the header spelling may differ from the
 * table's.
 */
#include "batch/CorrelationFile.h"

#include <algorithm>

#include "batch/BatchRun.h"
#include "batch/DecimalEvidence.h"
#include "batch/HeaderColumns.h"
#include "batch/SeriesSource.h"
#include "checks/NumberText.h"
#include "text/TextFormat.h"

namespace {

// A column past the end of a short row reads as empty, like a cell of spaces and tabs.
std::string cell(const SeriesRecord& record, std::size_t column, bool windows1252) {
    if (column >= record.fields.size()) return {};
    const std::string& text = record.fields[column];
    const std::string utf8 = windows1252 ? windows1252ToUtf8(text) : text;
    const std::size_t begin = utf8.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return utf8.substr(begin, utf8.find_last_not_of(" \t") - begin + 1);
}

// Rewinds first, so records already looked at while choosing the separator are read again. Blank
// records are dropped, so an empty line above the table is not taken for its header.
std::vector<SeriesRecord> allRecords(SeriesSource& source) {
    std::vector<SeriesRecord> records;
    source.rewind();
    for (SeriesRecord record; source.next(record);) {
        if (!record.blank()) records.push_back(std::move(record));
    }
    source.checkRead();
    return records;
}

}  // namespace

std::string correlationErrorText(const CorrelationMatrixError& e, const std::vector<std::string>& tests) {
    // An index past the names given is shown as a position counted from 1: index 2 with two names
    // reads "3".
    const auto name = [&](std::size_t k) { return quotedText(k < tests.size() ? tests[k] : std::to_string(k + 1)); };
    switch (e.kind()) {
    case CorrelationMatrixError::Kind::OutOfRange:
        return "la correlazione tra " + name(e.first()) + " e " + name(e.second()) +
               " deve essere compresa tra -1 e 1 (esclusi)";
    case CorrelationMatrixError::Kind::Diagonal:
        return "la correlazione di " + name(e.first()) + " con sé stesso deve essere 1";
    case CorrelationMatrixError::Kind::Asymmetric:
        return "la correlazione tra " + name(e.first()) + " e " + name(e.second()) +
               " ha due valori diversi sopra e sotto la diagonale";
    case CorrelationMatrixError::Kind::NotPositiveDefinite:
        return "queste correlazioni non possono valere tutte insieme (la matrice non è definita positiva): il "
               "contrasto compare con " + name(e.second()) + " (la più forte delle sue correlazioni precedenti è con " +
               name(e.first()) + "); controllare i valori";
    }
    return e.what();
}

TestCorrelations readCorrelations(std::istream& in, const std::optional<char>& decimal,
                                  const std::optional<std::string>& sheet) {
    std::unique_ptr<SeriesSource> source = openSeries(in, sheet);
    const bool windows1252 = source->windows1252();
    std::vector<SeriesRecord> records;
    if (source->workbook()) {
        records = allRecords(*source);
    } else {
        // The separator under which the header row is widest.
        std::size_t widest = 0;
        char chosen = ';';
        for (char candidate : {';', '\t', ','}) {
            source->setDelimiter(candidate);
            const auto first = source->firstRecords(1);
            // A tie keeps the earlier candidate. "Test;A;B" has three fields under the semicolon
            // and one under the others, so the semicolon is chosen; with no record at all it also
            // stays.
            if (!first.empty() && first[0].fields.size() > widest) {
                widest = first[0].fields.size();
                chosen = candidate;
            }
        }
        // The loop leaves the last candidate set, so the chosen one must be set again before the
        // full read.
        source->setDelimiter(chosen);
        records = allRecords(*source);
    }
    if (records.size() < 2) throw BatchInputError("la matrice delle correlazioni è vuota");
    TestCorrelations table;
    const SeriesRecord& header = records[0];
    for (std::size_t column = 1; column < header.fields.size(); ++column) {
        const std::string name = cell(header, column, windows1252);
        if (!name.empty()) table.tests.push_back(name);
    }
    const std::size_t m = table.tests.size();
    if (m == 0) throw BatchInputError("la matrice delle correlazioni non ha i nomi dei test nella prima riga");
    // Rows by the test in their first column.
    std::vector<const SeriesRecord*> rows(m, nullptr);
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::string name = foldedHeaderName(cell(records[r], 0, windows1252));
        for (std::size_t k = 0; k < m; ++k) {
            // Rows may come in any order, and a row naming no test of the header is ignored. If a
            // test has two rows, the later one counts. The pointers refer into records, which must
            // stay unchanged from here on.
            if (foldedHeaderName(table.tests[k]) == name) rows[k] = &records[r];
        }
    }
    for (std::size_t k = 0; k < m; ++k) {
        // A row holds its name and m values, so index m + 1 is the first surplus field. With two
        // tests, the comma-separated row B,0,35,1 has "1" at index 3 and is refused, where it
        // would otherwise be read as 0 and 35. A missing row is passed over here and reported just
        // below.
        for (std::size_t extra = m + 1; rows[k] && extra < rows[k]->fields.size(); ++extra) {
            if (rows[k]->fields[extra].find_first_not_of(" \t") != std::string::npos) {
                throw BatchInputError("la riga del test " + quotedText(table.tests[k]) +
                                      " ha più campi dell'intestazione: forse numeri con la virgola decimale non "
                                      "racchiusi tra virgolette");
            }
        }
        if (!rows[k]) {
            throw BatchInputError("nella matrice delle correlazioni manca la riga del test " +
                                  quotedText(table.tests[k]));
        }
    }
    std::optional<char> mark = decimal;
    if (!mark) {
        DecimalEvidence evidence;
        std::vector<std::size_t> columns;
        for (std::size_t k = 1; k <= m; ++k) columns.push_back(k);
        // Slot 0 stands for the column of row names and stays empty, so names[k + 1] lines up with
        // field k + 1 of a row.
        std::vector<std::string> names(m + 1);
        for (std::size_t k = 0; k < m; ++k) names[k + 1] = table.tests[k];
        for (const SeriesRecord* row : rows) evidence.add(*row, columns, names, windows1252);
        // When the evidence settles nothing, a workbook or a Windows-1252 file is read with the
        // comma, other input with the point.
        mark = evidence.decide().value_or(source->workbook() || windows1252 ? ',' : '.');
    }
    const DecimalMark grammar = *mark == ',' ? DecimalMark::Comma : DecimalMark::Point;
    table.matrix.size = m;
    table.matrix.values.assign(m * m, 0.0);
    // Takes positions in the matrix; the field is one further right because of the row's name. An
    // empty or absent field gives no value and the caller decides what that means, while text that
    // is not a number is refused here.
    const auto value = [&](std::size_t i, std::size_t j) -> std::optional<double> {
        const SeriesRecord& row = *rows[i];
        std::string text = j + 1 < row.fields.size() ? row.fields[j + 1] : std::string();
        // A workbook's number cell is rewritten to suit the comma grammar, 0.35 becoming 0,35.
        // Text cells are left as typed.
        if (row.kind(j + 1) == FieldKind::Number && grammar == DecimalMark::Comma) {
            std::replace(text.begin(), text.end(), '.', ',');
        }
        const NumberReading reading = readNumberText(text, grammar);
        if (reading.problem == NumberProblem::Missing) return std::nullopt;
        if (reading.problem != NumberProblem::None) {
            throw BatchInputError("la correlazione tra " + quotedText(table.tests[i]) + " e " +
                                  quotedText(table.tests[j]) + " non è un numero: " + quotedText(text));
        }
        return reading.value;
    };
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            const auto lower = value(i, j);
            if (i == j) {
                // An empty diagonal cell counts as 1. A written one is stored as it stands, for
                // the check of the whole matrix.
                table.matrix.values[i * m + i] = lower.value_or(1.0);
                continue;
            }
            if (!lower) {
                throw BatchInputError("manca la correlazione tra " + quotedText(table.tests[i]) + " e " +
                                      quotedText(table.tests[j]));
            }
            const auto upper = value(j, i);
            // The parsed numbers are compared exactly: 0.5 and 0.50 agree, 0.5 and 0.51 do not. An
            // empty upper cell is accepted.
            if (upper && *upper != *lower) {
                throw BatchInputError(correlationErrorText(
                    CorrelationMatrixError(CorrelationMatrixError::Kind::Asymmetric, j, i), table.tests));
            }
            // Both halves are filled from the lower value: with three tests, the pair i = 2, j = 0
            // sets elements 6 and 2.
            table.matrix.values[i * m + j] = table.matrix.values[j * m + i] = *lower;
        }
    }
    try {
        checkCorrelationMatrix(table.matrix);
    } catch (const CorrelationMatrixError& e) {
        // Rethrown with the table's test names, so the caller gets the same error type as for the
        // other faults of the file.
        throw BatchInputError(correlationErrorText(e, table.tests));
    }
    return table;
}

std::optional<CorrelationMatrix> correlationsOf(const TestCorrelations& table, const std::vector<std::string>& tests) {
    std::vector<std::size_t> index;
    for (const std::string& test : tests) {
        const auto found = std::find_if(table.tests.begin(), table.tests.end(), [&](const std::string& name) {
            return foldedHeaderName(name) == foldedHeaderName(test);
        });
        // One unknown test gives no matrix at all rather than a smaller one.
        if (found == table.tests.end()) return std::nullopt;
        index.push_back(static_cast<std::size_t>(found - table.tests.begin()));
    }
    CorrelationMatrix matrix{tests.size(), std::vector<double>(tests.size() * tests.size())};
    for (std::size_t i = 0; i < tests.size(); ++i) {
        // For a table A, B, C and the tests C, A, index is {2, 0}, and the new element (0, 1) is
        // the table's (2, 0). Picking distinct tests in any order keeps a positive definite matrix
        // positive definite, so no new check is made.
        for (std::size_t j = 0; j < tests.size(); ++j) matrix.values[i * tests.size() + j] = table.matrix.at(index[i], index[j]);
    }
    return matrix;
}

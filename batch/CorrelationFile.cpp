/*
 * Reads a table of test correlations into one checked matrix per group, finds the matrix for a
 * patient's group and cuts it down to the tests wanted. readCorrelationSet keeps the records in
 * memory and works in passes: it picks the delimiter, skips titles, reads the header, files each
 * row under its group and test, settles the decimal mark, then fills and checks the matrices.
 * Names are compared in folded form but stored as first written. The filed rows are pointers into
 * the record list, so that list must stay unchanged until the matrices are built.
 */
#include "batch/CorrelationFile.h"

#include <algorithm>

#include "batch/BatchRun.h"
#include "batch/DecimalEvidence.h"
#include "batch/HeaderColumns.h"
#include "batch/SeriesSource.h"
#include "checks/NumberText.h"
#include "text/TextFormat.h"
#include "wording/BatteryFileText.h"

namespace {

// Rows read to find the separator: a title or two above the header.
constexpr std::size_t headerRows = 8;

// A row shorter than the header gives an empty text for its absent cells. Spaces and tabs are
// trimmed at both ends, after the conversion to UTF-8.
std::string cell(const SeriesRecord& record, std::size_t column, bool windows1252) {
    if (column >= record.fields.size()) return {};
    const std::string& text = record.fields[column];
    const std::string utf8 = windows1252 ? windows1252ToUtf8(text) : text;
    const std::size_t begin = utf8.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return utf8.substr(begin, utf8.find_last_not_of(" \t") - begin + 1);
}

// The rewind lets this run after firstRecords has sampled the same source. Blank records are
// dropped, so an index in the result is not a file row; messages take that from the record's own
// row.
std::vector<SeriesRecord> allRecords(SeriesSource& source) {
    std::vector<SeriesRecord> records;
    source.rewind();
    for (SeriesRecord record; source.next(record);) {
        if (!record.blank()) records.push_back(std::move(record));
    }
    source.checkRead();
    return records;
}

// A header cell that names the group, as the norms file names its column.
bool isGroupName(const std::string& utf8) {
    // An entry of the list must be spelt as foldedHeaderName returns it, or it can never match.
    const std::string folded = foldedHeaderName(utf8);
    for (const char* name : {"group", "gruppo", "fascia", "fasciadieta", "eta", "classe"}) {
        if (folded == name) return true;
    }
    return false;
}

}  // namespace

// The error holds positions in the matrix, so tests must be in the matrix's order. A position past
// the names is shown as a number counted from 1: position 3 becomes "4".
std::string correlationErrorText(const CorrelationMatrixError& e, const std::vector<std::string>& tests) {
    const auto name = [&](std::size_t k) { return quotedText(k < tests.size() ? tests[k] : std::to_string(k + 1)); };
    return matrixRefusalText(e, name(e.first()), name(e.second()));
}

CorrelationSet readCorrelationSet(std::istream& in, const std::optional<char>& decimal,
                                  const std::optional<std::string>& sheet) {
    std::unique_ptr<SeriesSource> source = openSeries(in, sheet);
    const bool windows1252 = source->windows1252();
    std::vector<SeriesRecord> records;
    if (source->workbook()) {
        records = allRecords(*source);
    } else {
        // The separator under which the widest of the first rows (the
        // header, or a title above it) is widest.
        std::size_t widest = 0;
        char chosen = ';';
        for (char candidate : {';', '\t', ','}) {
            source->setDelimiter(candidate);
            for (const SeriesRecord& record : source->firstRecords(headerRows)) {
                // The strict comparison gives a tie to the earlier candidate, in the order
                // semicolon, tab, comma. A file of one column has width 1 under each of them and
                // keeps the semicolon.
                if (record.fields.size() > widest) {
                    widest = record.fields.size();
                    chosen = candidate;
                }
            }
        }
        source->setDelimiter(chosen);
        records = allRecords(*source);
    }
    // A title above the table (its first column alone) is passed over, as
    // above a norms set's header.
    const auto titleOnly = [](const SeriesRecord& record) {
        // The search starts at the second column, so a header whose first cell is empty still
        // counts as a header once a test is named in it.
        for (std::size_t column = 1; column < record.fields.size(); ++column) {
            if (record.fields[column].find_first_not_of(" \t") != std::string::npos) return false;
        }
        return true;
    };
    std::size_t headerIndex = 0;
    while (headerIndex < records.size() && titleOnly(records[headerIndex])) ++headerIndex;
    // A header and at least one row below it are needed. When every record is a title, headerIndex
    // equals the record count and this throws too, before the header is indexed.
    if (records.size() < headerIndex + 2) throw BatchInputError(emptyCorrelationsText);
    const SeriesRecord& header = records[headerIndex];
    // The group, when the first or the second column is named as the norms
    // name theirs; the tests' names in the other of the two.
    std::optional<std::size_t> groupColumn;
    std::size_t nameColumn = 0;
    if (isGroupName(cell(header, 0, windows1252))) {
        groupColumn = 0;
        nameColumn = 1;
    } else if (isGroupName(cell(header, 1, windows1252))) {
        groupColumn = 1;
    }
    // With a group column the first two columns are taken by group and test name, whichever comes
    // first, so the tests start at the third.
    const std::size_t firstTest = groupColumn ? 2 : 1;
    std::vector<std::string> tests;
    std::vector<std::size_t> testColumns;
    for (std::size_t column = firstTest; column < header.fields.size(); ++column) {
        const std::string name = cell(header, column, windows1252);
        // Skipping an unnamed column makes a test's number differ from its column: "test;A;;B"
        // gives tests A and B with testColumns 1 and 3. The two lists must grow together.
        if (name.empty()) continue;
        for (const std::string& earlier : tests) {
            if (foldedHeaderName(earlier) == foldedHeaderName(name)) {
                throw BatchInputError(testTwiceInHeaderText(quotedText(name)));
            }
        }
        tests.push_back(name);
        testColumns.push_back(column);
    }
    const std::size_t m = tests.size();
    if (m == 0) throw BatchInputError(noTestNamesText);
    const auto testOf = [&](const std::string& name) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < m; ++k) {
            if (foldedHeaderName(tests[k]) == foldedHeaderName(name)) return k;
        }
        return std::nullopt;
    };
    const auto filled = [](const SeriesRecord& row, std::size_t column) {
        return column < row.fields.size() && row.fields[column].find_first_not_of(" \t") != std::string::npos;
    };
    // Each group's rows by their test, in the file's order of groups.
    struct Block {
        // rows is indexed by the header's test number, with null where this group has no row for
        // the test.
        std::string group;
        std::vector<const SeriesRecord*> rows;
    };
    std::vector<Block> blocks;
    const auto quotedGroup = [](const std::string& group) {
        return group.empty() ? std::nullopt : std::optional(quotedText(group));
    };
    for (std::size_t r = headerIndex + 1; r < records.size(); ++r) {
        const SeriesRecord& row = records[r];
        const std::string name = cell(row, nameColumn, windows1252);
        const std::string group = groupColumn ? cell(row, *groupColumn, windows1252) : std::string();
        // Filled cells beyond the header's width are refused, empty ones are let through. This
        // catches an unquoted decimal comma in a comma-delimited file: under "test,A,B" the row
        // "B,0,4,1" has a filled fourth cell.
        for (std::size_t extra = header.fields.size(); extra < row.fields.size(); ++extra) {
            if (filled(row, extra)) {
                throw BatchInputError(correlationRowTooWideText(
                    row.row, name.empty() ? std::nullopt : std::optional(quotedText(name)), quotedGroup(group)));
            }
        }
        const bool values = std::any_of(testColumns.begin(), testColumns.end(),
                                        [&](std::size_t c) { return filled(row, c); });
        // A row without a test name is dropped when it holds no value; with one, dropping it would
        // lose a correlation unnoticed.
        if (name.empty()) {
            if (values) {
                throw BatchInputError(valuesWithoutTestText(row.row));
            }
            continue;
        }
        const auto k = testOf(name);
        // A note below the table (a source, an edition) holds no value.
        if (!k && !values) continue;
        if (!k) {
            throw BatchInputError(unknownTestRowText(row.row, quotedText(name)));
        }
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [&](const Block& b) { return foldedHeaderName(b.group) == foldedHeaderName(group); });
        if (block == blocks.end()) {
            blocks.push_back({group, std::vector<const SeriesRecord*>(m, nullptr)});
            // push_back may move the vector's storage, so the iterator is taken again.
            block = blocks.end() - 1;
        }
        // A second row for the same test and group is refused, not merged, and the message gives
        // both file rows.
        if (block->rows[*k]) {
            throw BatchInputError(testRowTwiceText(quotedText(tests[*k]), quotedGroup(group), block->rows[*k]->row,
                                                   row.row));
        }
        block->rows[*k] = &row;
    }
    // One row in any group is enough. A group that lacks the test gets a smaller matrix instead of
    // an error.
    for (std::size_t k = 0; k < m; ++k) {
        if (std::none_of(blocks.begin(), blocks.end(), [&](const Block& b) { return b.rows[k] != nullptr; })) {
            throw BatchInputError(missingTestRowText(quotedText(tests[k])));
        }
    }
    std::optional<char> mark = decimal;
    // The caller's mark wins. Otherwise the test cells of all rows below the header are weighed
    // together, with names indexed by file column, not by test number. If decide returns nothing,
    // a workbook or a Windows-1252 file is read with a comma and other text with a point.
    if (!mark) {
        DecimalEvidence evidence;
        std::vector<std::string> names(header.fields.size());
        for (std::size_t k = 0; k < m; ++k) names[testColumns[k]] = tests[k];
        for (std::size_t r = headerIndex + 1; r < records.size(); ++r) {
            evidence.add(records[r], testColumns, names, windows1252);
        }
        mark = evidence.decide().value_or(source->workbook() || windows1252 ? ',' : '.');
    }
    const DecimalMark grammar = *mark == ',' ? DecimalMark::Comma : DecimalMark::Point;
    CorrelationSet set;
    for (const Block& block : blocks) {
        // Where the file has groups, every refusal says whose matrix it is.
        const std::string whose = whoseMatrixText(groupColumn.has_value(), quotedGroup(block.group));
        std::vector<std::size_t> present;  // the tests with a row, in the header's order
        for (std::size_t k = 0; k < m; ++k) {
            if (block.rows[k]) present.push_back(k);
        }
        // Only tests with a row in this group enter its matrix. A value under another test's
        // column would be left out silently, so it is refused: with rows for Memoria and
        // Vocabolario alone, a number under Fluenza stops the reading.
        for (std::size_t i : present) {
            for (std::size_t j = 0; j < m; ++j) {
                if (!block.rows[j] && filled(*block.rows[i], testColumns[j])) {
                    throw BatchInputError(whose +
                                          correlationWithoutRowText(quotedText(tests[i]), quotedText(tests[j])));
                }
            }
        }
        // Takes the header's test numbers, not positions in present, and needs a row for i. An
        // empty cell gives no value, and text that is not a number throws.
        const auto value = [&](std::size_t i, std::size_t j) -> std::optional<double> {
            const SeriesRecord& row = *block.rows[i];
            const std::size_t column = testColumns[j];
            std::string text = column < row.fields.size() ? row.fields[column] : std::string();
            // A numeric cell has its point turned into a comma, so that "0.4" reads as a number
            // under the comma grammar.
            if (row.kind(column) == FieldKind::Number && grammar == DecimalMark::Comma) {
                std::replace(text.begin(), text.end(), '.', ',');
            }
            const NumberReading reading = readNumberText(text, grammar);
            if (reading.problem == NumberProblem::Missing) return std::nullopt;
            if (reading.problem != NumberProblem::None) {
                throw BatchInputError(whose + correlationNotANumberText(quotedText(tests[i]), quotedText(tests[j]),
                                                                        quotedText(text)));
            }
            return reading.value;
        };
        TestCorrelations table;
        table.group = block.group;
        const std::size_t size = present.size();
        for (std::size_t k : present) table.tests.push_back(tests[k]);
        table.matrix.size = size;
        table.matrix.values.assign(size * size, 0.0);
        for (std::size_t a = 0; a < size; ++a) {
            for (std::size_t b = 0; b <= a; ++b) {
                // a and b are positions in this group's matrix, i and j the header's test numbers.
                // With rows for the first and third tests only, a = 1 stands for i = 2. The lower
                // triangle follows the header's order, whatever the order of the rows.
                const std::size_t i = present[a], j = present[b];
                const auto lower = value(i, j);
                if (a == b) {
                    // An empty diagonal cell counts as 1; a written one is stored as it stands for
                    // checkCorrelationMatrix.
                    table.matrix.values[a * size + a] = lower.value_or(1.0);
                    continue;
                }
                // The lower cell is required even when its mirror in the upper triangle is filled.
                if (!lower) {
                    throw BatchInputError(whose + missingCorrelationText(quotedText(tests[i]), quotedText(tests[j])));
                }
                const auto upper = value(j, i);
                // The parsed numbers are compared exactly: 0,4 and 0,40 agree, 0,4 and 0,41 do
                // not. The error gets b and a, not i and j, because table.tests is indexed by
                // matrix position.
                if (upper && *upper != *lower) {
                    throw BatchInputError(
                        whose +
                        correlationErrorText(CorrelationMatrixError(CorrelationMatrixError::Kind::Asymmetric, b, a),
                                             table.tests));
                }
                table.matrix.values[a * size + b] = table.matrix.values[b * size + a] = *lower;
            }
        }
        // The matrix is checked whole once both halves are filled; the error is reworded here,
        // where the group and the test names are known.
        try {
            checkCorrelationMatrix(table.matrix);
        } catch (const CorrelationMatrixError& e) {
            throw BatchInputError(whose + correlationErrorText(e, table.tests));
        }
        set.matrices.push_back(std::move(table));
    }
    return set;
}

TestCorrelations readCorrelations(std::istream& in, const std::optional<char>& decimal,
                                  const std::optional<std::string>& sheet) {
    CorrelationSet set = readCorrelationSet(in, decimal, sheet);
    // A group column left empty throughout still passes, since it yields one matrix with no group.
    // A single matrix with a named group is refused.
    if (set.matrices.size() != 1 || !set.matrices[0].group.empty()) {
        throw BatchInputError(oneMatrixOnlyText);
    }
    return std::move(set.matrices[0]);
}

// The group's own matrix is returned as soon as it is found, and the general one only after the
// whole list, so their order in the file does not matter. The pointer leads into set and lasts no
// longer than its matrices; it is null when neither exists.
const TestCorrelations* correlationsForGroup(const CorrelationSet& set, const std::string& group) {
    const TestCorrelations* everyGroup = nullptr;
    for (const TestCorrelations& table : set.matrices) {
        if (!table.group.empty() && foldedHeaderName(table.group) == foldedHeaderName(group)) return &table;
        if (table.group.empty()) everyGroup = &table;
    }
    return everyGroup;
}

std::optional<CorrelationMatrix> correlationsOf(const TestCorrelations& table, const std::vector<std::string>& tests) {
    std::vector<std::size_t> index;
    for (const std::string& test : tests) {
        const auto found = std::find_if(table.tests.begin(), table.tests.end(), [&](const std::string& name) {
            return foldedHeaderName(name) == foldedHeaderName(test);
        });
        // One unknown test means no matrix at all, not one without that test.
        if (found == table.tests.end()) return std::nullopt;
        index.push_back(static_cast<std::size_t>(found - table.tests.begin()));
    }
    CorrelationMatrix matrix{tests.size(), std::vector<double>(tests.size() * tests.size())};
    // index maps each requested position to the table's. For a table A, B, C and the request C, A
    // it is 2, 0, so entry (0, 1) comes from the table's (2, 0). An empty request gives a matrix
    // of size 0, not an absent one.
    for (std::size_t i = 0; i < tests.size(); ++i) {
        for (std::size_t j = 0; j < tests.size(); ++j)
            matrix.values[i * tests.size() + j] = table.matrix.at(index[i], index[j]);
    }
    return matrix;
}

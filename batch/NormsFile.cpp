/*
 * Reads control-sample norms from delimited text or a workbook into a NormsSet, looks norms up in
 * it and writes it back as CSV. readNormsSet works in passes: it finds the header, settles the
 * decimal mark unless the caller gave one, then rewinds and checks the rows, since their numbers
 * cannot be read before the mark is known. A row with a problem goes to problems and, if it names
 * a test, to unusable; the others go to norms. findNorm also serves the reader's own search for
 * duplicates, while hasTest and unusableRow help explain a lookup that found nothing.
 */
#include "batch/NormsFile.h"

#include <algorithm>

#include "analysis/CaseCore.h"
#include "batch/BatchRun.h"
#include "batch/CaseScoring.h"
#include "batch/DecimalEvidence.h"
#include "batch/HeaderColumns.h"
#include "batch/SeriesSource.h"
#include "checks/NumberText.h"
#include "text/TextFormat.h"
#include "wording/BatchText.h"
#include "wording/BatteryFileText.h"
#include "wording/InputProblemText.h"

namespace {

constexpr std::size_t headerSearchRows = 200;

// Indexes into requiredRoles and so into NormsHeader::columns; the two orders must change
// together.
enum NormRole : std::size_t { TestRole, MeanRole, SdRole, NRole };

std::vector<ColumnRole> requiredRoles() {
    const std::vector<ColumnRole> cases = caseColumnRoles();
    return {{{"test", "test", "prova"}}, cases[0], cases[1], cases[2]};
}

// The order is that of NormsHeader::extra, which the reader indexes by number. Names are in folded
// form: the "deficit_se" and "campione_unico" that normsCsv writes match as "deficitse" and
// "campioneunico".
std::vector<ColumnRole> optionalRoles() {
    return {{{"group", "gruppo", "fascia", "fasciadieta", "eta", "classe"}},
            {{"deficitif", "deficitse"}},
            {{"note", "nota", "fonte"}},
            {{"singlesample", "campioneunico"}}};
}

struct NormsHeader {
    std::size_t index = 0;
    std::vector<std::size_t> columns;                 // test, mean, sd, n
    std::array<std::optional<std::size_t>, 4> extra;  // group, deficit, note, one sample
    std::vector<std::string> names;
};

// Header names are converted before they are folded, because foldedHeaderName expects UTF-8 and
// would lose or misread single-byte accented letters.
std::vector<std::string> decoded(const SeriesRecord& record, bool windows1252) {
    std::vector<std::string> names;
    for (const std::string& field : record.fields) names.push_back(windows1252 ? windows1252ToUtf8(field) : field);
    return names;
}

std::optional<NormsHeader> findHeader(const std::vector<SeriesRecord>& records, bool windows1252) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].error.empty() || records[i].blank()) continue;
        const std::vector<std::string> names = decoded(records[i], windows1252);
        const HeaderMatch match = matchHeader(names, requiredRoles(), {});
        if (!match.complete()) continue;
        NormsHeader header;
        header.index = i;
        header.columns = match.columns;
        header.names = names;
        const std::vector<ColumnRole> extra = optionalRoles();
        for (std::size_t k = 0; k < extra.size(); ++k) {
            // Optional roles are matched one at a time, so a missing one does not spoil the rest;
            // one named by two columns counts as absent.
            const HeaderMatch optional = matchHeader(names, {extra[k]}, {});
            if (optional.complete()) header.extra[k] = optional.columns[0];
        }
        return header;
    }
    return std::nullopt;
}

std::string field(const SeriesRecord& record, std::optional<std::size_t> column, bool windows1252) {
    if (!column || *column >= record.fields.size()) return {};
    std::string text = record.fields[*column];
    // A number cell is returned untouched; other text is converted and loses spaces and tabs at
    // both ends, so a field of blanks comes back empty.
    if (record.kind(*column) == FieldKind::Number) return text;
    text = windows1252 ? windows1252ToUtf8(text) : text;
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Non-empty fields beyond the header's: the values may not be in their
// columns, and none of them is read.
bool widerThan(const SeriesRecord& record, std::size_t width) {
    for (std::size_t k = width; k < record.fields.size(); ++k) {
        if (record.fields[k].find_first_not_of(" \t") != std::string::npos) return true;
    }
    return false;
}

std::string fixedNumber(double value, char decimal) {
    std::string text = shortestDecimal(value);
    std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

}  // namespace

NormsSet readNormsSet(std::istream& in, const NormsOptions& options) {
    std::unique_ptr<SeriesSource> source = openSeries(in, options.sheet);
    const bool windows1252 = source->windows1252();
    std::optional<NormsHeader> header;
    char delimiter = ';';
    if (source->workbook()) {
        header = findHeader(source->firstRecords(headerSearchRows), windows1252);
    } else {
        // The header decides the delimiter: the first candidate whose split names the four
        // required roles wins, and the source stays set to it for the passes below.
        for (char candidate : {';', '\t', ','}) {
            source->setDelimiter(candidate);
            header = findHeader(source->firstRecords(headerSearchRows), windows1252);
            if (header && header->names.size() > 1) {
                delimiter = candidate;
                break;
            }
            header.reset();
        }
    }
    if (!header) {
        throw BatchInputError(noNormsHeaderText);
    }
    // Later passes start again from the top, so they tell the header by its row number and skip it
    // together with whatever stands above it.
    const std::int64_t headerRow = source->firstRecords(headerSearchRows)[header->index].row;
    const std::vector<std::size_t> numbers = {header->columns[MeanRole], header->columns[SdRole],
                                              header->columns[NRole]};
    NormsSet set;
    set.delimiter = delimiter;
    if (options.decimal) {
        set.decimal = *options.decimal;
    } else {
        DecimalEvidence evidence;
        source->rewind();
        for (SeriesRecord record; source->next(record);) {
            if (record.row > headerRow) evidence.add(record, numbers, header->names, windows1252);
        }
        source->checkRead();
        set.decimal = evidence.decide().value_or(',');
    }
    const DecimalMark mark = set.decimal == ',' ? DecimalMark::Comma : DecimalMark::Point;
    // Holds while the rows used so far agree on the size; one missing, invalid or different size
    // clears it for good. Sizes 30, 30 give 30, while 30, 40, 30 give none.
    bool oneSample = header->extra[3].has_value();
    source->rewind();
    for (SeriesRecord record; source->next(record);) {
        if (record.row <= headerRow || record.blank()) continue;
        const auto name = [&](std::size_t column) { return header->names[column]; };
        std::vector<std::string> problems;
        if (!record.error.empty() || record.unclosedQuote) problems.emplace_back(rowNotCsvText);
        if (widerThan(record, header->names.size())) problems.emplace_back(rowWiderThanHeaderText);
        NormRow norm;
        norm.row = record.row;
        norm.test = field(record, header->columns[TestRole], windows1252);
        norm.group = field(record, header->extra[0], windows1252);
        norm.note = field(record, header->extra[2], windows1252);
        if (norm.test.empty()) {
            problems.push_back(namedProblemText(name(header->columns[TestRole]), missingTestNameText));
        }
        std::array<std::string, 4> texts;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t column = numbers[k];
            std::string text = column < record.fields.size() ? record.fields[column] : std::string();
            // With a comma as the mark, a number cell's 12.5 becomes "12,5", so that cells of both
            // kinds go through the same checks.
            if (record.kind(column) == FieldKind::Number && mark == DecimalMark::Comma) {
                std::replace(text.begin(), text.end(), '.', ',');
            } else if (record.kind(column) != FieldKind::Number && record.kind(column) != FieldKind::Text) {
                problems.push_back(namedProblemText(name(column), notANumberText));
                text = "0";
            }
            texts[k] = text;
        }
        texts[3] = "0";  // no score: the norm's own checks only
        // numbers has three entries, so the column lookup relies on the "0" given as score raising
        // no problem. The texts checked are still in the file's encoding, hence the conversion of
        // the problem's text.
        for (CaseInputProblem problem : caseInputProblems(texts, mark)) {
            problem.text = windows1252 ? windows1252ToUtf8(problem.text) : problem.text;
            problems.push_back(namedProblemText(name(numbers[problem.field]), problemText(problem)));
        }
        const std::string deficit = field(record, header->extra[1], windows1252);
        const std::string folded = foldedHeaderName(deficit);
        // An empty cell or an absent column leaves highIsDeficit false, the same as "basso"; an
        // unknown word makes the row unusable.
        if (folded == "alto" || folded == "high") {
            norm.highIsDeficit = true;
        } else if (!folded.empty() && folded != "basso" && folded != "low") {
            problems.push_back(namedProblemText(name(*header->extra[1]), deficitDirectionText(quotedText(deficit))));
        }
        if (problems.empty()) {
            // findNorm may answer with a test's only ungrouped norm, so the groups are compared
            // again: "A" without a group followed by "A" for "60-69" is two norms, not a
            // duplicate. Of true duplicates the earlier row is kept and the later one refused.
            if (const NormRow* earlier = findNorm(set, norm.test, norm.group);
                earlier && foldedHeaderName(earlier->group) == foldedHeaderName(norm.group)) {
                problems.push_back(normsTwiceText(quotedText(norm.test),
                                                  norm.group.empty() ? std::nullopt
                                                                     : std::optional(quotedText(norm.group)),
                                                  earlier->row));
            }
        }
        if (!problems.empty()) {
            set.problems.push_back(rowProblemsText(record.row, problems));
            // The line break separates test from group; hasTest and unusableRow cut at the first
            // one.
            if (!norm.test.empty()) set.unusable.emplace_back(norm.test + '\n' + norm.group, record.row);
            continue;
        }
        if (oneSample) {
            const NumberReading size = readNumberText(field(record, header->extra[3], windows1252), mark);
            if (size.problem != NumberProblem::None || !isSampleSize(size.value) ||
                (set.singleSample && *set.singleSample != static_cast<std::int32_t>(size.value))) {
                oneSample = false;
                set.singleSample.reset();
            } else {
                set.singleSample = static_cast<std::int32_t>(size.value);
            }
        }
        // inputs is dereferenced without a test because the same texts have just passed
        // caseInputProblems; a row with a problem has already left this iteration.
        const CaseCheck check = checkCaseInputs(texts, mark);
        norm.mean = check.inputs->mean;
        norm.sd = check.inputs->sd;
        norm.n = check.inputs->n;
        set.norms.push_back(norm);
    }
    source->checkRead();
    return set;
}

// An exact group wins wherever it stands in the list. With one norm for no group and one for
// "60-69", asking for "70-79" counts two and returns null. The result points into set.norms, so it
// must not be kept while that vector grows.
const NormRow* findNorm(const NormsSet& set, const std::string& test, const std::string& group) {
    const std::string wantedTest = foldedHeaderName(test), wantedGroup = foldedHeaderName(group);
    const NormRow* only = nullptr;
    std::size_t count = 0;
    for (const NormRow& norm : set.norms) {
        if (foldedHeaderName(norm.test) != wantedTest) continue;
        if (foldedHeaderName(norm.group) == wantedGroup) return &norm;
        only = &norm;
        ++count;
    }
    // A test with one norm and no group serves every group.
    return count == 1 && only->group.empty() ? only : nullptr;
}

bool hasTest(const NormsSet& set, const std::string& test) {
    const std::string wanted = foldedHeaderName(test);
    return std::any_of(set.norms.begin(), set.norms.end(),
                       [&](const NormRow& norm) { return foldedHeaderName(norm.test) == wanted; }) ||
           std::any_of(set.unusable.begin(), set.unusable.end(), [&](const auto& named) {
               return foldedHeaderName(named.first.substr(0, named.first.find('\n'))) == wanted;
           });
}

// A refused row without a group answers for whatever group is asked, even if the test has other
// rows. The first match in the list is returned.
std::int64_t unusableRow(const NormsSet& set, const std::string& test, const std::string& group) {
    for (const auto& [named, row] : set.unusable) {
        const std::size_t cut = named.find('\n');
        if (foldedHeaderName(named.substr(0, cut)) != foldedHeaderName(test)) continue;
        const std::string namedGroup = named.substr(cut + 1);
        if (namedGroup.empty() || foldedHeaderName(namedGroup) == foldedHeaderName(group)) return row;
    }
    return 0;
}

std::string normsCsv(const NormsSet& set, char delimiter, char decimal) {
    const std::string d(1, delimiter);
    const std::string oneSample = set.singleSample ? d + std::to_string(*set.singleSample) : std::string();
    // These headings fold to names that readNormsSet looks for, so the text can be read back.
    std::string text = "test" + d + "gruppo" + d + "media" + d + "ds" + d + "n" + d + "deficit_se" + d + "nota" +
                       (set.singleSample ? d + "campione_unico" : std::string()) + "\r\n";
    for (const NormRow& norm : set.norms) {
        // csvField keeps a number in one field when mark and delimiter are the same: with a comma
        // for both, 12.5 is written as 12,5 inside quotes.
        text += csvField(norm.test, delimiter) + d + csvField(norm.group, delimiter) + d +
                csvField(fixedNumber(norm.mean, decimal), delimiter) + d +
                csvField(fixedNumber(norm.sd, decimal), delimiter) + d + std::to_string(norm.n) + d +
                (norm.highIsDeficit ? "alto" : "basso") + d + csvField(norm.note, delimiter) + oneSample + "\r\n";
    }
    return text;
}

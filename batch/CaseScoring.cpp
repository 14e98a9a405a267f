#include "batch/CaseScoring.h"

#include <algorithm>

#include "distrib/DecimalText.h"
#include "text/TextFormat.h"
#include "wording/ErrorText.h"

namespace {

std::string foldedName(const std::string& name) {
    std::size_t begin = 0, end = name.size();
    while (begin < end && (name[begin] == ' ' || name[begin] == '\t')) ++begin;
    while (end > begin && (name[end - 1] == ' ' || name[end - 1] == '\t')) --end;
    std::string folded = name.substr(begin, end - begin);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

std::string withDecimal(std::string text, char decimal) {
    if (decimal != '.') std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

// A value that rounds to zero is written without a sign.
std::string unsigned0(std::string text) {
    if (!text.empty() && text[0] == '-' &&
        std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; })) {
        text.erase(0, 1);
    }
    return text;
}

std::string significant(double value, char decimal) {
    return withDecimal(unsigned0(generalText(value + 0.0, 10)), decimal);
}

}  // namespace

CaseColumnSearch findCaseColumns(const std::vector<std::string>& header) {
    const std::array<std::array<const char*, 2>, 4> names = {
        {{"mean", "media"}, {"sd", "ds"}, {"n", "n"}, {"score", "punteggio"}}};
    std::array<std::optional<std::size_t>, 4> found;
    CaseColumnSearch search;
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string folded = foldedName(header[column]);
        for (std::size_t k = 0; k < 4; ++k) {
            if (folded != names[k][0] && folded != names[k][1]) continue;
            if (found[k]) {
                if (!search.twice) search.twice = std::make_pair(*found[k], column);
            } else {
                found[k] = column;
            }
        }
    }
    for (std::size_t k = 0; k < 4; ++k) {
        if (!found[k]) search.missing.push_back(caseColumnNames[k]);
    }
    if (search.missing.empty() && !search.twice) search.columns = {*found[0], *found[1], *found[2], *found[3]};
    return search;
}

CaseOutcome scoreRow(const std::array<std::string, 4>& texts, DecimalMark mark) {
    const CaseCheck check = checkCaseInputs(texts, mark);
    if (!check.inputs) return {std::nullopt, check.problem, {}};
    try {
        return {scoreCase(*check.inputs), std::nullopt, {}};
    } catch (const std::exception& e) {
        return {std::nullopt, std::nullopt, errorText(e)};
    }
}

const std::vector<ResultColumn> resultColumns = {
    {"t", [](const CaseResult& r) { return r.analysis.result.tValue; },
     [](const CaseResult& r) { return r.analysis.result.tValue; }, 3},
    {"df", [](const CaseResult& r) { return static_cast<double>(r.analysis.result.degreesOfFreedom); },
     [](const CaseResult& r) { return static_cast<double>(r.analysis.result.degreesOfFreedom); }, -1},
    {"p_one_tailed", [](const CaseResult& r) { return r.analysis.result.oneTailedP; },
     [](const CaseResult& r) { return r.analysis.result.oneTailedP; }, 3},
    {"p_two_tailed", [](const CaseResult& r) { return r.analysis.result.twoTailedP; },
     [](const CaseResult& r) { return r.analysis.result.twoTailedP; }, 3},
    {"percent_below", [](const CaseResult& r) { return r.analysis.result.percentBelow; },
     [](const CaseResult& r) { return r.analysis.result.percentBelow; }, 2},
    {"percent_below_lower", [](const CaseResult& r) { return r.analysis.limits.lower; },
     [](const CaseResult& r) { return r.precise.percentLower; }, 2},
    {"percent_below_upper", [](const CaseResult& r) { return r.analysis.limits.upper; },
     [](const CaseResult& r) { return r.precise.percentUpper; }, 2},
    {"z_cc", [](const CaseResult& r) { return r.difference.z; }, [](const CaseResult& r) { return r.difference.z; },
     2},
    {"z_cc_lower", [](const CaseResult& r) { return r.difference.lower; },
     [](const CaseResult& r) { return r.precise.zLower; }, 2},
    {"z_cc_upper", [](const CaseResult& r) { return r.difference.upper; },
     [](const CaseResult& r) { return r.precise.zUpper; }, 2},
};

std::vector<std::string> resultFields(const CaseOutcome& outcome, char decimal, bool reportDigits) {
    std::vector<std::string> fields(resultColumns.size());
    if (!outcome.score) return fields;
    for (std::size_t k = 0; k < resultColumns.size(); ++k) {
        const ResultColumn& column = resultColumns[k];
        const double value = (reportDigits ? column.reported : column.precise)(*outcome.score);
        if (column.decimals < 0) {
            fields[k] = std::to_string(static_cast<long long>(value));
        } else if (reportDigits) {
            fields[k] = withDecimal(unsigned0(formatFixed(value, column.decimals)), decimal);
        } else {
            fields[k] = significant(value, decimal);
        }
    }
    return fields;
}

char detectDecimal(const std::vector<std::vector<std::string>>& records, const std::array<std::size_t, 4>& columns,
                   char delimiter) {
    std::size_t points = 0, commas = 0;
    for (const auto& record : records) {
        for (std::size_t column : columns) {
            if (column >= record.size()) continue;
            const std::string& text = record[column];
            const bool point = readNumberText(text, DecimalMark::Point).problem == NumberProblem::None;
            const bool comma = readNumberText(text, DecimalMark::Comma).problem == NumberProblem::None;
            if (comma && !point) ++commas;
            if (point && !comma) ++points;
        }
    }
    if (commas != points) return commas > points ? ',' : '.';
    return delimiter == ';' ? ',' : '.';
}

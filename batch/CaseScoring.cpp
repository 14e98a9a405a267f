#include "batch/CaseScoring.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "analysis/ComputeCommand.h"
#include "checks/FieldChecks.h"
#include "text/TextFormat.h"

namespace {

std::string Folded(const std::string& name) {
    std::size_t begin = 0, end = name.size();
    while (begin < end && (name[begin] == ' ' || name[begin] == '\t')) ++begin;
    while (end > begin && (name[end - 1] == ' ' || name[end - 1] == '\t')) --end;
    std::string folded = name.substr(begin, end - begin);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The text as the scan reads it: the file's decimal separator becomes the
// point, and a point in a file that uses commas is no number.
std::optional<double> ReadNumber(const std::string& text, char decimal) {
    std::string scanned = text;
    if (decimal == ',') {
        if (scanned.find('.') != std::string::npos) return std::nullopt;
        std::replace(scanned.begin(), scanned.end(), ',', '.');
    }
    const ScanResult scan = ScanNumber(scanned);
    if (!scan.ok || !std::isfinite(scan.value)) return std::nullopt;
    return scan.value;
}

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string WithDecimal(std::string text, char decimal) {
    if (decimal != '.') std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

std::string Significant(double value, char decimal) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    return WithDecimal(std::string(buffer, result.ptr), decimal);
}

}  // namespace

std::optional<std::array<std::size_t, 4>> FindCaseColumns(const std::vector<std::string>& header,
                                                         std::vector<std::string>& missing) {
    const std::array<std::array<const char*, 2>, 4> names = {
        {{"mean", "media"}, {"sd", "ds"}, {"n", "n"}, {"score", "punteggio"}}};
    std::array<std::size_t, 4> columns{};
    missing.clear();
    for (std::size_t k = 0; k < 4; ++k) {
        const auto found = std::find_if(header.begin(), header.end(), [&](const std::string& name) {
            const std::string folded = Folded(name);
            return folded == names[k][0] || folded == names[k][1];
        });
        if (found == header.end()) {
            missing.push_back(kCaseColumns[k]);
        } else {
            columns[k] = static_cast<std::size_t>(found - header.begin());
        }
    }
    if (!missing.empty()) return std::nullopt;
    return columns;
}

CaseOutcome ScoreCase(const std::array<std::string, 4>& texts, char decimal) {
    std::array<double, 4> values{};
    for (std::size_t k = 0; k < 4; ++k) {
        if (Blank(texts[k])) return {std::nullopt, std::string(kCaseColumns[k]) + ": valore mancante"};
        const auto value = ReadNumber(texts[k], decimal);
        if (!value) return {std::nullopt, std::string(kCaseColumns[k]) + ": non è un numero: \"" + texts[k] + "\""};
        values[k] = *value;
    }
    const double mean = values[0], sd = values[1], size = values[2], score = values[3];
    if (!(sd > 0)) return {std::nullopt, "sd: la deviazione standard deve avere un valore positivo"};
    if (size != std::trunc(size) || size <= 2 || size > std::numeric_limits<std::int32_t>::max()) {
        return {std::nullopt, "n: la numerosità del campione deve essere un numero intero maggiore di 2"};
    }
    const auto n = static_cast<std::int32_t>(size);
    try {
        const ComputeValues values{mean, sd, n, score, 0};
        const ComputeOutcome outcome = Analyse(values);
        const CaseScore s{outcome, DifferenceOf(values, outcome)};
        const SingleCaseResult& r = outcome.result;
        const AbnormalityLimits& l = outcome.limits;
        for (double v : {r.TValue, r.OneTailedP, r.PercentBelow, l.Lower, l.Upper, s.difference.z, s.difference.lower,
                         s.difference.upper}) {
            if (!std::isfinite(v)) return {std::nullopt, "il calcolo non ha dato un valore finito"};
        }
        return {s, {}};
    } catch (const std::exception& e) {
        return {std::nullopt, std::string("calcolo non possibile: ") + e.what()};
    }
}

std::array<std::string, 11> ResultFields(const CaseOutcome& outcome, char decimal, bool reportDigits) {
    std::array<std::string, 11> fields;
    fields[10] = outcome.error;
    if (!outcome.score) return fields;
    const SingleCaseResult& r = outcome.score->analysis.result;
    const AbnormalityLimits& l = outcome.score->analysis.limits;
    const StandardisedDifference& z = outcome.score->difference;
    const auto number = [&](double value, int decimals) {
        return reportDigits ? WithDecimal(FormatFixed(value, decimals), decimal) : Significant(value, decimal);
    };
    fields[0] = number(r.TValue, 3);
    fields[1] = std::to_string(r.DegreesOfFreedom);
    fields[2] = number(r.OneTailedP, 3);
    fields[3] = number(r.TwoTailedP, 3);
    fields[4] = number(r.PercentBelow, 2);
    fields[5] = number(l.Lower, 2);
    fields[6] = number(l.Upper, 2);
    fields[7] = number(z.z, 2);
    fields[8] = number(z.lower, 2);
    fields[9] = number(z.upper, 2);
    return fields;
}

char DetectDecimal(const std::vector<std::vector<std::string>>& records, const std::array<std::size_t, 4>& columns,
                   char delimiter) {
    for (const auto& record : records) {
        for (std::size_t column : columns) {
            if (column >= record.size()) continue;
            const std::string& text = record[column];
            const bool point = ReadNumber(text, '.').has_value(), comma = ReadNumber(text, ',').has_value();
            if (comma && !point) return ',';
            if (point && !comma) return '.';
        }
    }
    return delimiter == ';' ? ',' : '.';
}

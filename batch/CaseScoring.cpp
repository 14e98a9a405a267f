#include "batch/CaseScoring.h"

#include <boost/math/distributions/non_central_t.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "analysis/ComputeCommand.h"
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

std::string WithDecimal(std::string text, char decimal) {
    if (decimal != '.') std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

// A value that rounds to zero is written without a sign.
std::string Unsigned0(std::string text) {
    if (!text.empty() && text[0] == '-' &&
        std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; })) {
        text.erase(0, 1);
    }
    return text;
}

std::string Significant(double value, char decimal) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0, std::chars_format::general, 10);
    return WithDecimal(Unsigned0(std::string(buffer, result.ptr)), decimal);
}

// 100 Phi(x), with Phi's relative accuracy kept in both tails.
long double PercentBelowNormal(long double x) { return 50 * std::erfc(-x / std::sqrt(2.0L)); }

// The analysis's non-centralities are as exact as its non-central t Cdf,
// whose log-gamma (2e-10) leaves them near 1e-9 relative: a tenth digit may
// be off. For the raw values one Newton step against Boost.Math's Cdf
// (exact to about 1e-16 here) takes them to its accuracy; the slope comes
// from a difference of two of its values. Where Boost cannot answer, or its
// answer is not close to the analysis's (which would be a fault of one of
// them), or delta is so large that its series grows slow, the analysis's
// value stands.
constexpr long double kPolishedDeltaLimit = 1000;
constexpr double kPolishAgreement = 1e-6;

long double Polished(std::int32_t df, double d, long double p, double delta) {
    if (!(std::fabs(delta) <= kPolishedDeltaLimit)) return delta;
    try {
        // In double: its 1e-16 is far past the ten digits wanted, and it is
        // several times faster than Boost's extended-precision path.
        const auto excess = [&](double x) {
            return cdf(boost::math::non_central_t_distribution<double>(df, x), d) - static_cast<double>(p);
        };
        const double x = delta;
        const double h = 1e-6 * std::max(1.0, std::fabs(x));
        const double f = excess(x);
        const double slope = (excess(x + h) - f) / h;
        if (!(slope < 0)) return delta;
        const double next = x - f / slope;
        if (!std::isfinite(next) || std::fabs(next - x) > kPolishAgreement * std::max(1.0, std::fabs(x))) {
            return delta;
        }
        return next;
    } catch (const std::exception&) {
        return delta;
    }
}

}  // namespace

CaseColumnSearch FindCaseColumns(const std::vector<std::string>& header) {
    const std::array<std::array<const char*, 2>, 4> names = {
        {{"mean", "media"}, {"sd", "ds"}, {"n", "n"}, {"score", "punteggio"}}};
    std::array<std::optional<std::size_t>, 4> found;
    CaseColumnSearch search;
    for (std::size_t column = 0; column < header.size(); ++column) {
        const std::string folded = Folded(header[column]);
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
        if (!found[k]) search.missing.push_back(kCaseColumns[k]);
    }
    if (search.missing.empty() && !search.twice) search.columns = {*found[0], *found[1], *found[2], *found[3]};
    return search;
}

CaseOutcome ScoreCase(const std::array<std::string, 4>& texts, DecimalMark mark) {
    using Kind = CaseProblem::Kind;
    std::array<double, 4> values{};
    for (std::size_t k = 0; k < 4; ++k) {
        const NumberReading reading = ReadNumberText(texts[k], mark);
        switch (reading.problem) {
        case NumberProblem::None: break;
        case NumberProblem::Missing: return {std::nullopt, CaseProblem{Kind::Missing, k, texts[k]}};
        case NumberProblem::NotANumber: return {std::nullopt, CaseProblem{Kind::NotANumber, k, texts[k]}};
        case NumberProblem::OutOfRange: return {std::nullopt, CaseProblem{Kind::OutOfRange, k, texts[k]}};
        }
        values[k] = reading.value;
    }
    const double mean = values[0], sd = values[1], size = values[2], score = values[3];
    if (!(sd > 0)) return {std::nullopt, CaseProblem{Kind::NotPositive, 1, texts[1]}};
    if (size != std::trunc(size) || size <= 2 || size > std::numeric_limits<std::int32_t>::max()) {
        return {std::nullopt, CaseProblem{Kind::NotASize, 2, texts[2]}};
    }
    const auto n = static_cast<std::int32_t>(size);
    try {
        const ComputeValues input{mean, sd, n, score, 0};
        const ComputeOutcome outcome = Analyse(input);
        const CaseScore s{outcome, DifferenceOf(input, outcome)};
        const SingleCaseResult& r = outcome.result;
        const AbnormalityLimits& l = outcome.limits;
        for (double v : {r.TValue, r.OneTailedP, r.PercentBelow, l.Lower, l.Upper, l.LowerNoncentrality,
                         l.UpperNoncentrality, s.difference.z, s.difference.lower, s.difference.upper}) {
            if (!std::isfinite(v)) {
                return {std::nullopt, CaseProblem{Kind::NotComputable, 3, "il calcolo non ha dato un valore finito"}};
            }
        }
        return {s, std::nullopt};
    } catch (const std::exception& e) {
        return {std::nullopt, CaseProblem{Kind::NotComputable, 3, e.what()}};
    }
}

std::string ProblemText(const CaseProblem& problem) {
    using Kind = CaseProblem::Kind;
    switch (problem.kind) {
    case Kind::Missing: return "valore mancante";
    case Kind::NotANumber: return "non è un numero: \"" + problem.text + "\"";
    case Kind::OutOfRange: return "numero fuori dall'intervallo rappresentabile: \"" + problem.text + "\"";
    case Kind::NotPositive: return "la deviazione standard deve avere un valore positivo";
    case Kind::NotASize: return "la numerosità del campione deve essere un numero intero maggiore di 2";
    case Kind::NotComputable: return "calcolo non possibile: " + problem.text;
    }
    return {};
}

std::array<std::string, 10> ResultFields(const CaseOutcome& outcome, char decimal, bool reportDigits) {
    std::array<std::string, 10> fields;
    if (!outcome.score) return fields;
    const SingleCaseResult& r = outcome.score->analysis.result;
    const AbnormalityLimits& l = outcome.score->analysis.limits;
    const StandardisedDifference& z = outcome.score->difference;
    const auto number = [&](double value, int decimals) {
        return reportDigits ? WithDecimal(Unsigned0(FormatFixed(value, decimals)), decimal)
                            : Significant(value, decimal);
    };
    // The report's limits come through its own normal probability, whose
    // rounded density gives them an absolute floor near 5e-8 percent; the
    // raw values take the non-centralities, polished, through erfc instead.
    double lower = l.Lower, upper = l.Upper, zLower = z.lower, zUpper = z.upper;
    if (!reportDigits) {
        const std::int32_t n = r.DegreesOfFreedom + 1;
        const long double rootN = std::sqrt(static_cast<long double>(n));
        const double d = std::sqrt(static_cast<double>(n)) * (z.z);
        const long double deltaL = Polished(r.DegreesOfFreedom, d, 0.975L, l.LowerNoncentrality);
        const long double deltaU = Polished(r.DegreesOfFreedom, d, 0.025L, l.UpperNoncentrality);
        lower = static_cast<double>(PercentBelowNormal(deltaL / rootN));
        upper = static_cast<double>(PercentBelowNormal(deltaU / rootN));
        zLower = static_cast<double>(deltaL / rootN);
        zUpper = static_cast<double>(deltaU / rootN);
    }
    fields[0] = number(r.TValue, 3);
    fields[1] = std::to_string(r.DegreesOfFreedom);
    fields[2] = number(r.OneTailedP, 3);
    fields[3] = number(r.TwoTailedP, 3);
    fields[4] = number(r.PercentBelow, 2);
    fields[5] = number(lower, 2);
    fields[6] = number(upper, 2);
    fields[7] = number(z.z, 2);
    fields[8] = number(zLower, 2);
    fields[9] = number(zUpper, 2);
    return fields;
}

char DetectDecimal(const std::vector<std::vector<std::string>>& records, const std::array<std::size_t, 4>& columns,
                   char delimiter) {
    std::size_t points = 0, commas = 0;
    for (const auto& record : records) {
        for (std::size_t column : columns) {
            if (column >= record.size()) continue;
            const std::string& text = record[column];
            const bool point = ReadNumberText(text, DecimalMark::Point).problem == NumberProblem::None;
            const bool comma = ReadNumberText(text, DecimalMark::Comma).problem == NumberProblem::None;
            if (comma && !point) ++commas;
            if (point && !comma) ++points;
        }
    }
    if (commas != points) return commas > points ? ',' : '.';
    return delimiter == ';' ? ',' : '.';
}

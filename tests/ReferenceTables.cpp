/*
 * Reads the tables of reference values from REFERENCE_DIR into rows for the tests, and makes the
 * texts that name or check them. The readers share one way of working: open the table or throw,
 * take it line by line, and keep the lines that have the expected shape. Other lines, such as
 * headings, are passed over without a message, so a test that needs a certain number of rows has
 * to check the count itself. Each kept row also carries its own line as text.
 */
#include "tests/ReferenceTables.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::ifstream open(const std::string& name) {
    std::ifstream file(std::string(REFERENCE_DIR) + "/" + name);
    // Without this a missing table would read as an empty one, and tests that loop over its rows
    // would pass with nothing checked.
    if (!file) throw std::runtime_error("cannot open reference table " + name);
    return file;
}

}  // namespace

std::vector<NctPoint> readNctReference() {
    auto file = open("nct_cdf_density.txt");
    std::vector<NctPoint> points;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        NctPoint point;
        // The chain fails at the first field that is not a number, which drops headings and blank
        // lines.
        if (in >> point.nu >> point.delta >> point.t >> point.cdf >> point.density) {
            point.text = line;
            points.push_back(point);
        }
    }
    return points;
}

std::vector<PairReferenceRow> readPairReference() {
    auto file = open("pair_exact.txt");
    std::vector<PairReferenceRow> rows;
    for (std::string line; std::getline(file, line);) {
        std::istringstream in(line);
        PairReferenceRow row;
        row.text = line;
        // The count is tested before the extraction: after ten fields the loop stops without
        // taking the bar, which the next read needs.
        for (std::string field; row.inputTexts.size() < 10 && in >> field;) row.inputTexts.push_back(field);
        std::string bar;
        in >> bar;
        if (row.inputTexts.size() < 10 || bar != "|") continue;
        // The first stream has spent the inputs as texts, so a second one reads the same line
        // again for the eight numbers.
        std::istringstream inputs(line);
        PairInputs& p = row.inputs;
        inputs >> p.n >> p.meanX >> p.sdX >> p.meanY >> p.sdY >> p.r >> p.scoreX >> p.scoreY;
        // Any word other than "alto" counts as low scores being the deficit.
        p.highIsDeficitX = row.inputTexts[8] == "alto";
        p.highIsDeficitY = row.inputTexts[9] == "alto";
        // Takes what follows the bar up to the end or the first text that is not a number.
        for (long double v; in >> v;) row.values.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

std::string rowName(const std::string& text) {
    std::string name;
    // Only the inputs before the bar make the name; without a bar, find gives npos and the whole
    // line is used. "20 -0.4 |" becomes "20_m0_4_", and the trailing '_' is then cut to give
    // "20_m0_4".
    for (char c : text.substr(0, text.find('|'))) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            name += c;
        } else if (c == '-') {
            name += "m";
        } else {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

std::vector<SingleCaseCase> readSingleCaseReference() {
    auto file = open("single_case_exact.txt");
    std::vector<SingleCaseCase> cases;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        SingleCaseCase c;
        std::string bar;
        // The bar is read as a text only to step over it.
        if (in >> c.mean >> c.sd >> c.n >> c.score >> bar >> c.t >> c.df >> c.oneTailed >> c.twoTailed >> c.percent >>
            c.lower >> c.upper >> c.deltaL >> c.deltaU) {
            c.text = line;
            cases.push_back(c);
        }
    }
    return cases;
}

std::string fixed(double value, int decimals) {
    char text[64];
    // Gives at most 63 characters; fixed(89.99248, 2) is "89.99".
    std::snprintf(text, sizeof text, "%1.*f", decimals, value);
    return text;
}

// The page's numeric form (the core in double, the tails below a double's
// range in long double by the portable functions: distrib/Real.h) against
// the host's, as vardolen-batch built on each scores the same files. With the
// report's digits they write the same bytes; with ten significant digits
// every text is the same and every number agrees to 1e-9 relative however
// small it is (values below a double's range are read as long double), and
// the one-tailed p and the percentage below, which the page carries in long
// double where they are that small, are the same digits there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command's standard output for the arguments (its status is the
// test's concern only in that both must agree).
struct Output {
    int status = 0;
    std::string out;
};

Output run(const char* program, const std::vector<std::string>& arguments) {
    const fs::path out = fs::temp_directory_path() / ("vardolen-double-form-" + std::to_string(::getpid()));
    std::string command = program;
    for (const std::string& a : arguments) command += " '" + a + "'";
    command += " > '" + out.string() + "' 2> /dev/null";
    Output result;
    result.status = std::system(command.c_str());
    result.out = read(out);
    fs::remove(out);
    return result;
}

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, delimiter)) parts.push_back(part);
    return parts;
}

bool isNumber(const std::string& field, long double& value) {
    std::string text = field;
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtold(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

std::vector<fs::path> inputs() {
    std::vector<fs::path> files{EXTREME_FIXTURE};
    for (const auto& entry : fs::directory_iterator(BATCH_FIXTURES)) {
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The arguments a file needs: those whose decimal mark their numbers leave
// undecided (thousands points) are told it.
std::vector<std::string> argumentsFor(const fs::path& file, bool reportDigits) {
    std::vector<std::string> arguments;
    if (reportDigits) arguments.push_back("--report-digits");
    const std::string name = file.filename().string();
    if (name.starts_with("thousands") || name.starts_with("reaction_times")) arguments.insert(arguments.end(), {"--decimal", "virgola"});
    arguments.push_back(file.string());
    return arguments;
}

TEST(DoubleForm, WithTheReportsDigitsItWritesTheHostsBytes) {
    for (const fs::path& file : inputs()) {
        for (const char* threads : {"1", "2"}) {
            std::vector<std::string> arguments = argumentsFor(file, true);
            arguments.insert(arguments.begin(), {"--threads", threads});
            const Output host = run(VARDOLEN_BATCH, arguments);
            const Output page = run(VARDOLEN_BATCH_DOUBLE, arguments);
            EXPECT_EQ(page.status, host.status) << file;
            EXPECT_FALSE(host.out.empty()) << file;
            EXPECT_EQ(page.out, host.out) << file;
        }
    }
}

TEST(DoubleForm, TenSignificantDigitsAgreeAndTheSmallTailsAreTheHosts) {
    int rowsDiffering = 0, rows = 0, tinyCompared = 0;
    for (const fs::path& file : inputs()) {
        const Output host = run(VARDOLEN_BATCH, argumentsFor(file, false));
        const Output page = run(VARDOLEN_BATCH_DOUBLE, argumentsFor(file, false));
        EXPECT_EQ(page.status, host.status) << file;
        const std::vector<std::string> hostLines = split(host.out, '\n'), pageLines = split(page.out, '\n');
        ASSERT_EQ(pageLines.size(), hostLines.size()) << file;
        ASSERT_FALSE(hostLines.empty()) << file;
        const std::string& header = hostLines.front();
        const char delimiter = header.find(';') != std::string::npos    ? ';'
                               : header.find('\t') != std::string::npos ? '\t'
                                                                        : ',';
        const std::vector<std::string> names = split(header, delimiter);
        for (std::size_t line = 1; line < hostLines.size(); ++line) {
            ++rows;
            if (pageLines[line] == hostLines[line]) continue;
            ++rowsDiffering;
            const std::vector<std::string> a = split(pageLines[line], delimiter), b = split(hostLines[line], delimiter);
            ASSERT_EQ(a.size(), b.size()) << file << " line " << line;
            for (std::size_t k = 0; k < a.size(); ++k) {
                if (a[k] == b[k]) continue;
                long double x = 0, y = 0;
                const std::string where = file.filename().string() + " line " + std::to_string(line) + " " +
                                          (k < names.size() ? names[k] : "") + ": " + a[k] + " against " + b[k];
                ASSERT_TRUE(isNumber(a[k], x) && isNumber(b[k], y)) << where;
                EXPECT_LE(std::fabs(x - y), 1e-9L * std::fabs(y)) << where;
            }
        }
        // The tails the page carries in long double below a double's range.
        for (std::size_t line = 1; line < hostLines.size(); ++line) {
            const std::vector<std::string> a = split(pageLines[line], delimiter), b = split(hostLines[line], delimiter);
            for (std::size_t k = 0; k < std::min({a.size(), b.size(), names.size()}); ++k) {
                if (names[k] != "p_one_tailed" && names[k] != "percent_below") continue;
                long double y = 0;
                if (!isNumber(b[k], y) || !(y != 0 && std::fabs(y) < 1e-300L)) continue;
                ++tinyCompared;
                EXPECT_EQ(a[k], b[k]) << file.filename() << " line " << line << " " << names[k];
            }
        }
    }
    // The fixture holds such tails; without them the last check holds nothing.
    EXPECT_GE(tinyCompared, 10);
    std::cout << rowsDiffering << " of " << rows << " rows differ in a tenth digit\n";
}

}  // namespace

#pragma once
// Which columns of a sheet hold the values a series needs, found as people
// write headers: "Media controlli", "D.S.", "Numerosità", "Punteggio grezzo",
// with a title or empty rows above; or said outright by letter or name
// (--columns mean=B,sd=C,n=D,score=E).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A value a series needs and the names a header may give it, folded
// (foldedHeaderName): the first is the English one the output and --columns
// use, the second the Italian one.
struct ColumnRole {
    std::vector<std::string> names;
};

// The four values of a case: mean, sd, n, score.
std::vector<ColumnRole> caseColumnRoles();

// A header cell as it is compared: lower case, accents dropped (à to a),
// everything but letters and digits left out ("D.S." and "ds" are one).
// UTF-8 in.
std::string foldedHeaderName(const std::string& utf8);

// The zero-based column of a spreadsheet letter ("A" 0, "AA" 26), or none
// when text is not one to three letters.
std::optional<std::size_t> columnOfLetters(const std::string& text);
// The letters of a zero-based column.
std::string lettersOfColumn(std::size_t column);

// What --columns says: for some roles, a column by letter or a header name.
struct ColumnChoice {
    std::size_t role = 0;
    std::optional<std::size_t> column;  // by letter
    std::string name;                   // by header name (folded), when no letter
};
// Parses "mean=B,sd=C" or "media=B,ds=Desv". Roles are named by any of their
// names. Raises std::invalid_argument with an Italian text when it cannot.
std::vector<ColumnChoice> parseColumnChoices(const std::string& text, const std::vector<ColumnRole>& roles);

// Where the roles are in one header row (UTF-8 names), or why not: the roles
// no column names, or two columns that name the same role.
struct HeaderMatch {
    std::vector<std::size_t> columns;  // one per role, when all are found
    std::vector<std::size_t> missing;  // roles
    std::optional<std::pair<std::size_t, std::size_t>> twice;
    std::size_t found = 0;  // roles found
    bool complete() const { return missing.empty() && !twice; }
};
HeaderMatch matchHeader(const std::vector<std::string>& header, const std::vector<ColumnRole>& roles,
                        const std::vector<ColumnChoice>& choices);

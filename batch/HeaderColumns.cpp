/*
 * Reduces header names to bare letters and digits and uses them to find the column of each role a
 * caller asks for. parseColumnChoices turns the user's text into role indexes, each paired with a
 * column or a folded name. matchHeader applies those choices first, then looks for the remaining
 * roles by their known names. Both must be given the same role list, since a choice carries its
 * role as an index into it.
 */
#include "batch/HeaderColumns.h"

#include <stdexcept>

#include "wording/BatchText.h"

namespace {

// Latin-1's letters U+00C0 to U+00FF without their accents; '-' for the two
// signs among them (multiplication and division), which are dropped.
constexpr const char* latinBase = "aaaaaaaceeeeiiiidnooooo-ouuuuytsaaaaaaaceeeeiiiidnooooo-ouuuuyty";

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

// Callers pick roles by index, so the order is part of the contract. names[1] must exist for each
// role because parseColumnChoices lists it in its error text; hence "n" stands twice.
std::vector<ColumnRole> caseColumnRoles() {
    return {
        {{"mean", "media", "mediacontrolli", "m"}},
        {{"sd", "ds", "devstd", "deviazionestandard"}},
        {{"n", "n", "numerosita", "ampiezza"}},
        {{"score", "punteggio", "punteggiogrezzo", "pg"}},
    };
}

std::string foldedHeaderName(const std::string& utf8) {
    std::string folded;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (isAsciiLetterOrDigit(lower)) folded += lower;
            ++i;
            continue;
        }
        // A two-byte character of Latin-1's upper half: its base letter.
        if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // The lead byte gives the upper bits, the next byte the lower six: à is C3 A0, so 3 <<
            // 6 is C0, and with 20 it makes E0, whose entry is 'a'. A character cut at the end of
            // the text fails the size test above and adds nothing.
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            if (code >= 0xC0 && code <= 0xFF && latinBase[code - 0xC0] != '-') folded += latinBase[code - 0xC0];
        }
        // Any other character outside ASCII is left out with its bytes.
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return folded;
}

std::optional<std::size_t> columnOfLetters(const std::string& text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    std::size_t column = 0;
    for (char c : text) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper < 'A' || upper > 'Z') return std::nullopt;
        // Base 26 with digits 1 to 26, as no letter stands for zero: "AA" gives 1, then 1 * 26 + 1
        // = 27, and the final minus one makes it 26.
        column = column * 26 + static_cast<std::size_t>(upper - 'A' + 1);
    }
    return column - 1;
}

std::string lettersOfColumn(std::size_t column) {
    std::string letters;
    // k is one-based, and one is taken off before dividing so that Z stays a single digit: column
    // 25 gives "Z" and stops, column 26 gives 'A', leaves k = 1 and gives a second 'A'.
    for (std::size_t k = column + 1; k > 0; k = (k - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (k - 1) % 26));
    }
    return letters;
}

std::vector<ColumnChoice> parseColumnChoices(const std::string& text, const std::vector<ColumnRole>& roles) {
    std::vector<ColumnChoice> choices;
    std::size_t start = 0;
    // start may equal the size, so an empty text or a trailing comma still yields an empty item,
    // refused below for want of an equals sign.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            throw std::invalid_argument(notValueColumnText(item));
        }
        const std::string role = foldedHeaderName(item.substr(0, equals));
        std::string where = item.substr(equals + 1);
        while (!where.empty() && where.front() == ' ') where.erase(where.begin());
        while (!where.empty() && where.back() == ' ') where.pop_back();
        std::optional<std::size_t> found;
        for (std::size_t k = 0; k < roles.size() && !found; ++k) {
            for (const std::string& name : roles[k].names) {
                if (role == name) found = k;
            }
        }
        if (!found) {
            std::string known;
            for (const ColumnRole& r : roles) known += (known.empty() ? "" : ", ") + r.names[1];
            throw std::invalid_argument(unknownValueText(item.substr(0, equals), known));
        }
        if (where.empty()) throw std::invalid_argument(missingColumnText(item.substr(0, equals)));
        for (const ColumnChoice& earlier : choices) {
            if (earlier.role == *found) {
                throw std::invalid_argument(valueTwiceText(item.substr(0, equals)));
            }
        }
        ColumnChoice choice;
        choice.role = *found;
        // Letters are tried first: "Desv" is too long and becomes a name, but "ds" means column
        // 122 even if a header is called that.
        choice.column = columnOfLetters(where);
        if (!choice.column) choice.name = foldedHeaderName(where);
        if (!choice.column && choice.name.empty()) {
            throw std::invalid_argument(notAColumnText(where));
        }
        choices.push_back(choice);
        if (comma == text.size()) break;
    }
    return choices;
}

HeaderMatch matchHeader(const std::vector<std::string>& header, const std::vector<ColumnRole>& roles,
                        const std::vector<ColumnChoice>& choices) {
    std::vector<std::optional<std::size_t>> found(roles.size());
    std::vector<bool> chosen(roles.size(), false);
    HeaderMatch match;
    std::vector<std::string> folded;
    folded.reserve(header.size());
    for (const std::string& name : header) folded.push_back(foldedHeaderName(name));
    for (const ColumnChoice& choice : choices) {
        // Set even if the name is then not found, so that the role is reported missing instead of
        // being matched by its usual names.
        chosen[choice.role] = true;
        if (choice.column) {
            // A lettered column is taken as given and may lie past the last header cell.
            found[choice.role] = choice.column;
            continue;
        }
        for (std::size_t column = 0; column < folded.size(); ++column) {
            if (folded[column] != choice.name) continue;
            if (found[choice.role]) {
                if (!match.twice) match.twice = std::make_pair(*found[choice.role], column);
            } else {
                found[choice.role] = column;
            }
        }
    }
    for (std::size_t column = 0; column < folded.size(); ++column) {
        for (std::size_t k = 0; k < roles.size(); ++k) {
            if (chosen[k]) continue;
            bool named = false;
            for (const std::string& name : roles[k].names) named = named || folded[column] == name;
            if (!named) continue;
            if (found[k]) {
                if (!match.twice) match.twice = std::make_pair(*found[k], column);
            } else {
                found[k] = column;
            }
        }
    }
    for (std::size_t k = 0; k < roles.size(); ++k) {
        if (found[k]) {
            ++match.found;
        } else {
            match.missing.push_back(k);
        }
    }
    // Filled even when twice is set, so complete() has to be tested before columns is used.
    if (match.missing.empty()) {
        for (const auto& column : found) match.columns.push_back(*column);
    }
    return match;
}

#pragma once
// What a file's text values say of their decimal mark, gathered over the
// whole file before any value is read: the first value of each kind (only
// with a comma, only with a point, two different numbers), and the mark
// they decide, if any. Shared by the case series, the pairs and the norms.

#include <optional>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/SeriesSource.h"

class DecimalEvidence {
public:
    // The text cells of these columns of record; names are the header's,
    // in UTF-8; a Windows-1252 file's values are converted.
    void add(const SeriesRecord& record, const std::vector<std::size_t>& columns, const std::vector<std::string>& names,
             bool windows1252);
    // The mark every value reads with, at least one only with it; none when
    // no value decides (whole numbers only). Raises DecimalMarkQuestion when
    // the values contradict each other, or when one reads as two numbers
    // and nothing decides.
    std::optional<char> decide() const;

private:
    std::optional<DecimalMarkQuestion::Sighting> ambiguous_, commaOnly_, pointOnly_;
};

// A value in an error text: in quotes, cut to characters with "…".
std::string quotedText(const std::string& utf8, std::size_t characters = 40);

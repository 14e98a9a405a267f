/*
 * Scans a file's text cells for the decimal mark their numbers use, and remembers where the first
 * value of each kind was met. Every row has to go through add before decide is asked, because one
 * later value can settle or contradict the earlier ones.
 */
#include "batch/DecimalEvidence.h"

#include "checks/NumberText.h"
#include "text/TextFormat.h"

void DecimalEvidence::add(const SeriesRecord& record, const std::vector<std::size_t>& columns,
                          const std::vector<std::string>& names, bool windows1252) {
    if (!record.error.empty()) return;
    for (std::size_t column : columns) {
        if (column >= record.fields.size() || record.kind(column) != FieldKind::Text) continue;
        const MarkReading reading = markReading(record.fields[column]);
        std::optional<DecimalMarkQuestion::Sighting>* slot = reading == MarkReading::Ambiguous   ? &ambiguous_
                                                             : reading == MarkReading::CommaOnly ? &commaOnly_
                                                             : reading == MarkReading::PointOnly ? &pointOnly_
                                                                                                 : nullptr;
        // Only the first sighting of a kind is kept, to give a question one row to point at; later
        // ones change nothing.
        if (slot && !*slot) {
            const std::string& text = record.fields[column];
            *slot = DecimalMarkQuestion::Sighting{record.row, column < names.size() ? names[column] : std::string(),
                                                  windows1252 ? windows1252ToUtf8(text) : text};
        }
    }
}

std::optional<char> DecimalEvidence::decide() const {
    // An ambiguous value raises no question once another value is CommaOnly or PointOnly: that
    // mark then settles it too.
    if ((commaOnly_ && pointOnly_) || (ambiguous_ && !commaOnly_ && !pointOnly_)) {
        throw DecimalMarkQuestion(ambiguous_, commaOnly_, pointOnly_);
    }
    if (commaOnly_) return ',';
    if (pointOnly_) return '.';
    return std::nullopt;
}

std::string quotedText(const std::string& utf8, std::size_t characters) {
    // The limit counts characters, not bytes: at 40, a text of 41 shows 40 and the ellipsis.
    const std::string shown = characterCount(utf8) > characters ? firstCharacters(utf8, characters) + "…" : utf8;
    return "\"" + shown + "\"";
}

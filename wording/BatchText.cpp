/*
 * Builds the Italian messages about a series file, its rows and the outcome of a run from facts
 * the caller has already established; nothing here reads a file or decides whether something is
 * wrong. The functions share no state and need no order of calls: each returns a new string, which
 * can become part of a longer message, as onRowText puts a row's number before any text. Arguments
 * go in unchecked and unescaped, so quoting, shortening and joining lists are the caller's work,
 * except where a function adds the quotation marks itself.
 */
#include "wording/BatchText.h"

std::string unnamedColumnText(const std::string& letters) { return "colonna " + letters; }

std::string onRowText(std::int64_t row, const std::string& text) { return "riga " + std::to_string(row) + ": " + text; }

// Value 1,5 at row 3 in column B, both passed with their quotes, gives "1,5" (riga 3, colonna
// "B"). The place stands in brackets after the value so that the whole can sit inside a sentence.
std::string sightingText(const std::string& quotedValue, std::int64_t row, const std::string& quotedColumn) {
    return quotedValue + " (riga " + std::to_string(row) + ", colonna " + quotedColumn + ")";
}

std::string notTextFromRowText(std::int64_t row) {
    // The std::string is needed: the shared constant is a plain char pointer, and two of those
    // cannot be joined with +.
    return std::string(notTextFileText) + " (interrotto alla riga " + std::to_string(row) + ")";
}

std::string readingStoppedText(std::int64_t row) { return "lettura interrotta alla riga " + std::to_string(row); }

std::string damagedWorkbookText(const std::string& detail) {
    return "la cartella di lavoro è danneggiata e non si può leggere (" + detail + ")";
}

std::string noSuchSheetText(const std::string& sheet, const std::string& sheetList) {
    // The sheet's name gets its quotation marks here, so it must come without them, while
    // sheetList is used exactly as given.
    return "la cartella di lavoro non ha il foglio \"" + sheet + "\"; i suoi fogli sono " + sheetList;
}

std::string workbookTooLargeText(const std::string& detail) {
    return "la cartella di lavoro è troppo grande per essere letta (" + detail + ")";
}

std::string dateCellText(const std::string& quotedText) { return "è una data, non un numero: " + quotedText; }

std::string booleanCellText(const std::string& quotedText) { return "non è un numero: " + quotedText; }

std::string formulaErrorText(const std::string& quotedText) {
    return "la formula della cella dà un errore: " + quotedText;
}

std::string formulaWithoutValueText(const std::string& quotedFormula) {
    return "la formula " + quotedFormula +
           " non ha un valore salvato: ricalcolarla e salvare di nuovo il file nel foglio di calcolo";
}

std::string unclosedQuoteText(std::int64_t swallowedLines, bool atLeast) {
    std::string text = "una virgoletta aperta non è mai chiusa: la riga finisce con la sua linea del file";
    // With no lines swallowed the sentence ends here and atLeast has no effect. With 3 and atLeast
    // true it goes on "più di 3 linee seguenti", for a caller that knows a lower bound but not the
    // full count.
    if (swallowedLines > 0) {
        text += ", invece di unire in una cella " + std::string(atLeast ? "più di " : "") +
                std::to_string(swallowedLines) + " linee seguenti";
    }
    return text;
}

std::string rowTooWideText(std::size_t fields, std::size_t headerFields, bool commaSeparated) {
    std::string text = "la riga ha " + std::to_string(fields) + " campi e l'intestazione " +
                       std::to_string(headerFields);
    // The hint makes sense only when commas separate the fields, since an unquoted decimal comma
    // then splits one number in two: 30,5,4,2,20,25,1 is four values but reads as 7 fields.
    if (commaSeparated) {
        text += ": forse numeri con la virgola decimale non racchiusi tra virgolette in un file separato da virgole";
    }
    return text;
}

std::string deficitDirectionText(const std::string& quotedText) {
    return "si accettano basso o alto, non " + quotedText;
}

std::string notCsvText(const std::string& reason) { return "non leggibile come CSV: " + reason; }

std::string sameValueTwiceText(const std::string& first, const std::string& second) {
    return "le colonne \"" + first + "\" e \"" + second + "\" indicano lo stesso valore: ne serve una sola";
}

// count only chooses between singular and plural, so it has to agree with the names already joined
// in joinedNames. The accepted names are fixed text, not taken from the code that matches headers:
// a change to that matching must be repeated here.
std::string missingColumnsText(std::size_t count, const std::string& joinedNames, std::int64_t headerRow,
                               const std::string& quotedHeader) {
    return (count == 1 ? "manca la colonna " : "mancano le colonne ") + joinedNames + ": l'intestazione letta (riga " +
           std::to_string(headerRow) + ") è " + quotedHeader +
           ". Nomi accettati (maiuscole, accenti, spazi e punteggiatura non contano): media, media controlli, m, mean; "
           "ds, d.s., sd, dev std, deviazione standard; n, n., numerosità, ampiezza; punteggio, punteggio grezzo, "
           "score, pg. Oppure indicare le colonne con --colonne media=B,ds=C,n=D,punteggio=E";
}

// howToChoose follows "con", so it must be a phrase that reads on from there, such as an option or
// the name of a control. The ambiguous sighting is optional and its clause disappears without it;
// the brackets around the conditional keep + from binding before the choice is made.
std::string twoDecimalMarksText(const std::string& commaSighting, const std::string& pointSighting,
                                const std::optional<std::string>& ambiguousSighting, const std::string& howToChoose) {
    return "il file usa due separatori decimali: " + commaSighting + " ha la virgola, " + pointSighting + " il punto" +
           (ambiguousSighting ? "; e " + *ambiguousSighting + " si legge in due modi" : "") +
           ". Indicare quale vale con " + howToChoose + ": i valori scritti con l'altro saranno righe con errore";
}

// For a value such as 1.100, which is 1100 if the point groups thousands and 1.1 if it is the
// decimal mark.
std::string undecidedDecimalMarkText(const std::string& ambiguousSighting, const std::string& howToChoose) {
    return ambiguousSighting + " si può leggere in due modi: con il punto delle migliaia " +
           "(separatore decimale la virgola) o con il punto decimale, e nessun altro valore del file lo decide. " +
           "Indicare il separatore decimale con " + howToChoose;
}

std::string notValueColumnText(const std::string& item) {
    return "\"" + item + "\" non è nella forma valore=colonna (per esempio media=B)";
}

std::string unknownValueText(const std::string& value, const std::string& known) {
    return "\"" + value + "\" non è un valore da indicare (si indicano " + known + ")";
}

std::string missingColumnText(const std::string& value) { return "a \"" + value + "\" manca la colonna"; }

std::string valueTwiceText(const std::string& value) { return "\"" + value + "\" è indicato due volte"; }

std::string notAColumnText(const std::string& column) {
    return "\"" + column + "\" non è né una lettera di colonna né un nome";
}

std::string summaryText(std::int64_t rows, std::int64_t failed, std::int64_t blank, const std::string& where) {
    // rows counts every row, failed and blank ones included, so 10 rows with 2 failed and 1 blank
    // leave 7 with a result. Counts that leave the failed or blank rows out of rows would make
    // this too low, even negative.
    const std::int64_t scored = rows - failed - blank;
    std::string text = std::to_string(rows) + (rows == 1 ? " riga: " : " righe: ") + std::to_string(scored) +
                       " con risultato";
    if (failed > 0) text += ", " + std::to_string(failed) + " senza";
    if (blank > 0) text += ", " + std::to_string(blank) + (blank == 1 ? " vuota" : " vuote");
    // where brings its own preposition, as in "in risultati.csv". The verb agrees with the total
    // of rows, not with those that have a result.
    text += (rows == 1 ? "; scritta " : "; scritte ") + where;
    if (failed > 0) text += "; il motivo di ogni riga senza risultato è nella colonna error";
    return text;
}

std::string resultsCutShortText(std::int64_t rowsWritten, std::int64_t stoppedAtRow) {
    return "impossibile scrivere i risultati (scritte " + std::to_string(rowsWritten) +
           " righe su quelle lette, interrotto alla riga " + std::to_string(stoppedAtRow) + ")";
}

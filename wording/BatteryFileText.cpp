/*
 * Words the problems met when several tests are scored against a norms file and a matrix of
 * correlations: rows, repeated or unusable norms, the matrix's layout and values, and the
 * patient's group. Callers find the problem and pass names already quoted; the functions only join
 * text and keep no state. An absent optional group means that the message does not mention one,
 * which ofGroupText handles for most of the functions that take it. Rows and write failures reuse
 * the wording of the batch messages, so a change there shows here too.
 */
#include "wording/BatteryFileText.h"

#include "wording/BatchText.h"

namespace {

// The leading space belongs to the result, so callers append it straight after a word and an
// absent group leaves no stray space behind.
std::string ofGroupText(const std::optional<std::string>& quotedGroup) {
    return quotedGroup ? " del gruppo " + *quotedGroup : std::string();
}

}  // namespace

std::string namedProblemText(const std::string& name, const std::string& text) { return name + ": " + text; }

// Joins a row's problems into one line: "a" and "b" at row 12 give "riga 12: a; b". An empty list
// would leave the bare prefix "riga 12: ", so call it with at least one problem.
std::string rowProblemsText(std::int64_t row, const std::vector<std::string>& problems) {
    std::string text;
    for (std::size_t k = 0; k < problems.size(); ++k) text += (k ? "; " : "") + problems[k];
    return onRowText(row, text);
}

// Only the earlier row appears in the text; the row that repeats the norms has to be added by the
// caller, for example through onRowText.
std::string normsTwiceText(const std::string& quotedTest, const std::optional<std::string>& quotedGroup,
                           std::int64_t earlierRow) {
    return "il test " + quotedTest + ofGroupText(quotedGroup) + " ha già le sue norme alla riga " +
           std::to_string(earlierRow);
}

// What the two names stand for depends on the kind. For a diagonal error only quotedFirst is used;
// for a matrix that is not positive definite, quotedSecond is the test where the contradiction
// shows and quotedFirst the one it correlates with most strongly among those before it.
std::string matrixRefusalText(const CorrelationMatrixError& e, const std::string& quotedFirst,
                              const std::string& quotedSecond) {
    switch (e.kind()) {
    case CorrelationMatrixError::Kind::OutOfRange:
        return "la correlazione tra " + quotedFirst + " e " + quotedSecond +
               " deve essere compresa tra -1 e 1 (esclusi)";
    case CorrelationMatrixError::Kind::Diagonal:
        return "la correlazione di " + quotedFirst + " con sé stesso deve essere 1";
    case CorrelationMatrixError::Kind::Asymmetric:
        return "la correlazione tra " + quotedFirst + " e " + quotedSecond +
               " ha due valori diversi sopra e sotto la diagonale";
    // Each correlation can be in range and the set still be impossible: with three tests, 0.9, 0.9
    // and -0.9 give a determinant of 1 - 1.458 - 2.43 = -2.888, which is below zero.
    case CorrelationMatrixError::Kind::NotPositiveDefinite:
        return "queste correlazioni non possono valere tutte insieme (la matrice non è definita positiva): il "
               "contrasto compare con " +
               quotedSecond + " (la più forte delle sue correlazioni precedenti è con " + quotedFirst +
               "); controllare i valori";
    }
    // Reached by a kind without a case above, so a newly added one shows the exception's own text
    // until it gets its wording here.
    return e.what();
}

std::string testTwiceInHeaderText(const std::string& quotedTest) {
    return "il test " + quotedTest + " compare due volte nella prima riga della matrice delle correlazioni";
}

std::string correlationRowTooWideText(std::int64_t row, const std::optional<std::string>& quotedTest,
                                      const std::optional<std::string>& quotedGroup) {
    // The test's name replaces the row number when there is one; the number serves only a row
    // without a name. The group follows in both cases.
    return "la riga " + (quotedTest ? "del test " + *quotedTest : std::to_string(row)) + ofGroupText(quotedGroup) +
           " ha più campi dell'intestazione: forse numeri con la virgola decimale non racchiusi tra virgolette";
}

std::string valuesWithoutTestText(std::int64_t row) {
    return "la riga " + std::to_string(row) + " della matrice delle correlazioni ha dei valori ma non il nome del test";
}

std::string unknownTestRowText(std::int64_t row, const std::string& quotedName) {
    return "la riga " + std::to_string(row) + " della matrice delle correlazioni nomina " + quotedName +
           ", che non è tra i test della prima riga";
}

// Both rows are given, in the order passed, so that the user can compare them and choose which to
// keep.
std::string testRowTwiceText(const std::string& quotedTest, const std::optional<std::string>& quotedGroup,
                             std::int64_t firstRow, std::int64_t secondRow) {
    return "nella matrice delle correlazioni la riga del test " + quotedTest + ofGroupText(quotedGroup) +
           " compare due volte (righe " + std::to_string(firstRow) + " e " + std::to_string(secondRow) + ")";
}

std::string missingTestRowText(const std::string& quotedTest) {
    return "nella matrice delle correlazioni manca la riga del test " + quotedTest;
}

// A prefix for another message, hence the closing colon and space. An ungrouped matrix needs none,
// and quotedGroup is then ignored; in a grouped one, a missing group stands for the rows that name
// no group, so "grouped" cannot be worked out from quotedGroup alone.
std::string whoseMatrixText(bool grouped, const std::optional<std::string>& quotedGroup) {
    if (!grouped) return {};
    return quotedGroup ? "nel gruppo " + *quotedGroup + ": " : "nelle righe senza gruppo: ";
}

// The order of the arguments matters: quotedSecond is the test whose row is missing, quotedFirst
// the one that has the value.
std::string correlationWithoutRowText(const std::string& quotedFirst, const std::string& quotedSecond) {
    return "c'è la correlazione tra " + quotedFirst + " e " + quotedSecond + ", ma manca la riga del test " +
           quotedSecond;
}

std::string correlationNotANumberText(const std::string& quotedFirst, const std::string& quotedSecond,
                                      const std::string& quotedText) {
    return "la correlazione tra " + quotedFirst + " e " + quotedSecond + " non è un numero: " + quotedText;
}

std::string missingCorrelationText(const std::string& quotedFirst, const std::string& quotedSecond) {
    return "manca la correlazione tra " + quotedFirst + " e " + quotedSecond;
}

// normsRow counts in the norms file, and the text says so, to keep it apart from the row of the
// file being scored.
std::string unusableNormsText(const std::string& quotedTest, std::int64_t normsRow) {
    return "le norme del test " + quotedTest + " non sono utilizzabili (riga " + std::to_string(normsRow) +
           " del file delle norme)";
}

std::string missingPatientGroupText(const std::string& quotedTest) {
    return "il test " + quotedTest + " ha norme per gruppo: manca il gruppo del paziente";
}

std::string groupNotInNormsText(const std::string& quotedGroup, const std::string& quotedTest) {
    return "il gruppo " + quotedGroup + " non è nelle norme del test " + quotedTest;
}

std::string groupWithoutMatrixText(const std::string& quotedGroup) {
    return "il gruppo " + quotedGroup + " non ha una matrice delle correlazioni";
}

std::string testNotInMatrixText(const std::string& quotedTest, const std::optional<std::string>& quotedGroup) {
    return "il test " + quotedTest + " non è nella matrice delle correlazioni" + ofGroupText(quotedGroup);
}

// Unlike resultsCutShortText, this gives only the row where writing stopped, not how many rows
// were written.
std::string resultsStoppedText(std::int64_t row) {
    return std::string(resultsNotWrittenText) + " (interrotto alla riga " + std::to_string(row) + ")";
}

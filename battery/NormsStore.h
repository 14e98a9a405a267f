#pragma once
// The norms sets the program keeps: each set imported from a CSV file or a
// workbook is copied into the user's data folder as files the program owns
// (a folder per set under "norme": its name and dialect, its norms, and its
// tests' correlations for each group that has them), so that a sitting
// needs only the set's name. Sets are listed, read back, edited row by row
// with the worksheet's checks, exported to CSV and removed. Every file is
// Windows-1252 and written whole or not at all.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CaseCore.h"
#include "batch/CorrelationFile.h"
#include "batch/NormsFile.h"
#include "text/Messages.h"

struct KeptSet {
    std::string id;    // the folder's name
    std::string name;  // as the user named it, UTF-8
    NormsSet norms;
    // The imported file's dialect, which an export and the report's CSV keep.
    char delimiter = ';';
    char decimal = ',';
    // The tests' correlations, for each group that has its own ("" for the
    // set's one matrix when the groups do not differ).
    std::vector<std::pair<std::string, TestCorrelations>> correlations;
};

// A kept set could not be read, written or found; what is wrong in Italian.
class NormsStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct KeptSetEntry {
    std::string id, name;
};

class NormsStore {
public:
    // folder: where the sets are kept (created when first written).
    // words: how a system error is told (a window's sink, or the Italian texts).
    explicit NormsStore(std::string folder, SystemErrorWords words = italianSystemErrorText);
    const std::string& folder() const { return folder_; }

    // The sets, by name.
    std::vector<KeptSetEntry> list() const;
    // Raises NormsStoreError.
    KeptSet read(const std::string& id) const;
    // The set as imported from the bytes of a CSV file or workbook, its rows
    // not used named in its norms' problems; kept under a new folder.
    // Raises BatchInputError (no header), DecimalMarkQuestion (decimal
    // not given and the file does not say) and NormsStoreError.
    KeptSet importSet(const std::string& bytes, const std::string& name, std::optional<char> decimal = {});
    // Writes the set whole, replacing what was kept under its id.
    void save(const KeptSet& set);
    void remove(const std::string& id);

private:
    std::string folder_;
    SystemErrorWords words_;
};

// The set as read from the bytes of a CSV file or workbook, named name, its
// rows not used named in its norms' problems, kept nowhere (no id). Raises
// BatchInputError (no header), DecimalMarkQuestion (decimal not given and
// the file does not say) and NormsStoreError (no row usable).
KeptSet importedSet(const std::string& bytes, const std::string& name, std::optional<char> decimal = {});

// The set whole as one UTF-8 text and back, for a store that keeps texts
// rather than folders (the page's browser storage): the same name, dialect,
// norms and matrices as a kept folder's files, each written as they write
// it. keptSetFromText raises NormsStoreError.
std::string keptSetText(const KeptSet& set);
KeptSet keptSetFromText(const std::string& text);

// The correlations read from the bytes of a square table, with the rules of
// the batch's --correlazioni: a file of one matrix gives group's ("" for
// every group without its own), a file with a matrix per group (a column
// "gruppo") gives each of those groups its own. Replaces the groups' earlier
// matrices. Returns the matrices' tests the set does not name (a misspelt
// name, or a test whose norms were not imported): kept, they serve no
// sitting. Raises BatchInputError (in words naming the tests) and
// DecimalMarkQuestion.
std::vector<std::string> importCorrelations(KeptSet& set, const std::string& group, const std::string& bytes,
                                            std::optional<char> decimal = {});
void removeCorrelations(KeptSet& set, const std::string& group);
// The matrix that serves group: its own, or the set's one ("").
const TestCorrelations* correlationsFor(const KeptSet& set, const std::string& group);

// The groups of the set in the order of its rows; "" only when no test has
// one (a test without a group is offered in every group).
std::vector<std::string> groupsOf(const KeptSet& set);
// The tests a sitting of group offers, with their norms, in the set's order.
std::vector<const NormRow*> testsOf(const KeptSet& set, const std::string& group);

// A row of the set as the table editing it shows it.
struct NormRowTexts {
    std::string test, group, mean, sd, n;
    bool highIsDeficit = false;
    std::string note;
};
std::vector<NormRowTexts> rowTexts(const KeptSet& set);
// The columns of the editing table, whose captions the warnings quote.
enum NormColumn : std::size_t { NormTest, NormGroup, NormMean, NormSd, NormN, NormDeficit, NormNote };
inline constexpr const char* normColumnCaptions[] = {"Test :", "Gruppo :",     "Media :", "DS :",
                                                     "n :",    "Deficit se :", "Nota :"};
// A refused row: which row and column, and the worksheet's warning.
struct NormRowProblem {
    std::size_t row = 0;
    NormColumn column = NormTest;
    std::string text;
};
// Each row checked in order as the worksheet checks its fields (mean, SD
// and size under the worksheet's grammar: an SD above 0, a whole size above
// 2), a test named, no test and group twice; the first problem, or the
// set's norms replaced by the rows (a correlation naming a test no longer in
// the set is dropped with its matrix). Warnings quote numbers with separator
// for the point.
std::optional<NormRowProblem> replaceRows(KeptSet& set, const std::vector<NormRowTexts>& rows,
                                          const std::string& separator);

// The set as a CSV file in its own dialect, Windows-1252, CR LF.
std::string exportedCsv(const KeptSet& set);

// The example set the program offers on first use: invented numbers for
// trying it, never real norms.
inline constexpr const char* exampleSetName = "Esempio: numeri inventati, non norme reali";
KeptSet importExampleSet(NormsStore& store);

#pragma once
// How the worksheet template is configured: one value, fixed when the
// worksheet window is created and handed to it. The grid's size is not
// here once the window runs: grid mode reads it from the data file, so the
// window keeps it as state of its own.

#include <array>
#include <cstdint>
#include <string>

#include "wording/PairReport.h"
#include "worksheet/ControlSampleFile.h"

// What the worksheet computes: one test's score against its control sample,
// or the gap between two tests' scores (wording/PairReport.h).
enum class Analysis { SingleCase, Pair };

inline const std::string programTitle =
    "VARDOLEN.EXE: Stima puntuale ed intervalli di fiducia dell'anormalità di un punteggio ad un test";

// The captions beside the single test's eight fields, and above its comment.
inline constexpr const char* fieldCaptions[8] = {"Media del campione di controllo :",
                                                 "Deviazione standard del campione di controllo :",
                                                 "Numerosità del campione di controllo:",
                                                 "Punteggio del soggetto :",
                                                 "Input 5",
                                                 "Input 6 :",
                                                 "Input 7 :",
                                                 "Input 8 :"};
inline constexpr const char* commentsCaption = "Note:";
// The most characters the comment takes.
inline constexpr int commentMaxLength = 250;

// The captions of the comparison of two tests, in the order of its values
// (analysis/PairCore.h's PairField); the report names each value by its
// caption, so the page uses these too.
inline constexpr const char* pairFieldCaptions[8] = {"Numerosità del campione di controllo :",
                                                     "Media del test X nei controlli :",
                                                     "Deviazione standard del test X nei controlli :",
                                                     "Media del test Y nei controlli :",
                                                     "Deviazione standard del test Y nei controlli :",
                                                     "Correlazione tra X e Y nei controlli :",
                                                     "Punteggio del soggetto al test X :",
                                                     "Punteggio del soggetto al test Y :"};

struct WorksheetConfiguration {
    std::string title;  // the window's caption and the report's heading
    std::int32_t inputCount = 4;
    std::int32_t savedInputCount = 3;
    bool matrixMode = false;
    bool gridMode = false;
    std::int32_t gridColumns = 4;  // the grid's size before the data file is read
    std::int32_t gridRows = 7;
    Analysis analysis = Analysis::SingleCase;
    std::array<std::string, 8> captions{fieldCaptions[0], fieldCaptions[1], fieldCaptions[2], fieldCaptions[3],
                                        fieldCaptions[4], fieldCaptions[5], fieldCaptions[6], fieldCaptions[7]};
    std::string dataFileName = ::dataFileName;  // in the data folder
};

// The single-case analysis: mean, standard deviation and size of the control
// sample and the subject's score; no grid, no matrix.
inline WorksheetConfiguration singleCaseConfiguration() { return {programTitle}; }

// The comparison of two tests: the control sample's size, each test's mean
// and SD and their correlation (the six values its data file keeps), then
// the subject's two scores; beside them, whether each test's high scores are
// the deficit.
inline WorksheetConfiguration pairConfiguration() {
    WorksheetConfiguration configuration{pairTitle, 8, 6};
    configuration.analysis = Analysis::Pair;
    for (std::size_t k = 0; k < 8; ++k) configuration.captions[k] = pairFieldCaptions[k];
    configuration.dataFileName = pairDataFileName;
    return configuration;
}

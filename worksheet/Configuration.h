#pragma once
// How the worksheet template is configured: one value, fixed when the
// worksheet window is created and handed to it. The grid's size is not
// here once the window runs: grid mode reads it from the data file, so the
// window keeps it as state of its own.

#include <cstdint>
#include <string>

struct WorksheetConfiguration {
    std::string title;  // the window's caption and the report's heading
    std::int32_t inputCount = 4;
    std::int32_t savedInputCount = 3;
    bool matrixMode = false;
    bool gridMode = false;
    std::int32_t gridColumns = 4;  // the grid's size before the data file is read
    std::int32_t gridRows = 7;
};

inline const std::string programTitle =
    "VARDOLEN.EXE: Stima puntuale ed intervalli di fiducia dell'anormalità di un punteggio ad un test";

// The captions beside the worksheet's eight fields, and above its comment.
inline constexpr const char* fieldCaptions[8] = {
    "Media del campione di controllo :", "Deviazione standard del campione di controllo :",
    "Numerosità del campione di controllo:", "Punteggio del soggetto :", "Input 5", "Input 6 :", "Input 7 :",
    "Input 8 :"};
inline constexpr const char* commentsCaption = "Note:";
// The most characters the comment takes.
inline constexpr int commentMaxLength = 250;

// The single-case analysis: mean, standard deviation and size of the control
// sample and the subject's score; no grid, no matrix.
inline WorksheetConfiguration singleCaseConfiguration() { return {programTitle}; }

// What the page's second form asks of the core, as JavaScript sees it: the
// comparison of two tests (one control sample that took both, the
// patient's two scores) checked, reported and drawn by the desktop
// worksheet's own compute. The page's script
// only moves texts between the form and these functions.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/PairCore.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"
#include "wording/PairReport.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"
#include "web/JsValues.h"

using emscripten::val;

namespace {

using js::array;
using js::strings;

val pairWorksheetTexts() {
    val texts = val::object();
    texts.set("title", std::string(pairTitle));
    std::vector<std::string> captions(std::begin(pairFieldCaptions), std::end(pairFieldCaptions));
    texts.set("captions", array(captions));
    texts.set("commentsCaption", std::string(commentsCaption));
    texts.set("commentMaxLength", commentMaxLength);
    return texts;
}

// The comparison of the eight texts (the control sample's size, each test's
// mean and SD, their correlation, the two scores) with each test's deficit
// high or low, through the worksheet's compute as the desktop's comparison
// goes, its numbers typed with either decimal mark: its report (after
// earlier ones when follows), the warnings and its picture to draw (a
// CasePicture); or the first field refused and why; or what stopped the
// analysis. Numbers use decimalSeparator.
val computePair(const val& fieldTexts, bool highX, bool highY, const val& commentLines,
                const std::string& decimalSeparator, bool follows) {
    val outcome = val::object();
    const std::vector<std::string> texts = strings(fieldTexts);
    if (texts.size() != pairFieldCount) {
        outcome.set("error", std::string("servono otto valori"));
        return outcome;
    }
    WorksheetValues values;
    for (std::size_t k = 0; k < pairFieldCount; ++k) {
        values.fields[k] = texts[k];
        values.labels[k] = pairFieldCaptions[k];
    }
    values.directions = {highX, highY};
    values.commentsCaption = commentsCaption;
    values.commentLines = strings(commentLines);
    return js::computed(values, pairConfiguration(), decimalSeparator, follows);
}

}  // namespace

EMSCRIPTEN_BINDINGS(vardolen_pair) {
    emscripten::function("pairWorksheetTexts", &pairWorksheetTexts);
    emscripten::function("computePair", &computePair);
}

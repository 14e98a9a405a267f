// What the page's three modules share at the border with JavaScript: arrays
// of texts each way, bytes each way, and a worksheet's compute handed back as
// the object the page's forms read.
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "web/CasePicture.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"

namespace js {

using emscripten::val;

inline std::vector<std::string> strings(const val& array) {
    std::vector<std::string> out;
    const auto length = array["length"].as<unsigned>();
    for (unsigned k = 0; k < length; ++k) out.push_back(array[k].as<std::string>());
    return out;
}

inline val array(const std::vector<std::string>& items) {
    val out = val::array();
    for (const std::string& item : items) out.call<void>("push", item);
    return out;
}

inline val bytesOut(const std::string& bytes) {
    // A copy: the view into the module's memory would not outlive the call.
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

inline std::string bytesIn(const val& bytes) {
    std::string out(bytes["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(out.size(), reinterpret_cast<std::uint8_t*>(out.data())))
        .call<void>("set", bytes);
    return out;
}

// The worksheet's compute of values under configuration, its numbers typed
// with either decimal mark (one that reads as two numbers, 1.100, is asked
// about): its report (after earlier ones when follows), the warnings and its
// picture to draw (a CasePicture); or the field refused and why; or what
// stopped the analysis. Numbers use decimalSeparator.
inline val computed(const WorksheetValues& values, const WorksheetConfiguration& configuration,
                    const std::string& decimalSeparator, bool follows) {
    val outcome = val::object();
    ComputeOptions options;
    options.follows = follows;
    options.grammar = DecimalMark::Either;
    try {
        const WorksheetOutcome result = computeWorksheet(values, configuration, decimalSeparator, options);
        if (result.refusal) {
            outcome.set("field", result.refusal->field);
            outcome.set("message", result.refusal->warning);
            if (result.refusal->problem) outcome.set("reason", problemText(*result.refusal->problem));
        } else if (result.error) {
            outcome.set("error", *result.error);
        } else {
            outcome.set("lines", array(result.reportLines));
            outcome.set("warnings", array(result.warnings));
            outcome.set("picture", val(CasePicture(*result.picture)));
        }
    } catch (const std::exception& e) {
        outcome.set("error", errorText(e, decimalSeparator));
    }
    return outcome;
}

}  // namespace js

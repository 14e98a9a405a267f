#pragma once
// Expectations the tests share.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "distrib/ArgumentError.h"
#include "distrib/NumericHelpers.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "wording/ErrorText.h"

// A recorded message as gtest shows it in a failure: its kind and its text,
// the carriage returns of message boxes written as \r.
inline void PrintTo(const MessageRecorder::Message& message, std::ostream* out) {
    static const char* const kinds[] = {"Warning",    "Information", "Confirmation", "Error",       "Beep",
                                        "SaveDialog", "OpenDialog",  "Print",        "PrintPicture"};
    *out << kinds[static_cast<int>(message.kind)] << " \"";
    for (char c : message.text) {
        if (c == '\r') {
            *out << "\\r";
        } else {
            *out << c;
        }
    }
    *out << '"';
}

// action must raise ArgumentError with identifier id, and worded as text
// (errorText) when one is given; raising nothing, or anything else, fails
// the test.
inline void expectArgumentError(const std::function<void()>& action, int id, const std::string& text = {}) {
    try {
        action();
        ADD_FAILURE() << "no error, expected " << id;
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.identifier(), id);
        if (!text.empty()) {
            EXPECT_EQ(errorText(e, "."), text);
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "expected ArgumentError " << id << ", got: " << e.what();
    }
}

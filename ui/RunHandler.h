#pragma once
// The one wrapper through which every event handler runs, so that no
// exception crosses Qt's event loop.

#include <exception>
#include <string>

#include "text/Messages.h"
#include "ui/QtText.h"
#include "wording/ErrorText.h"

// Runs an event handler; an error it does not catch ends it and is shown in
// messages' error box in the user's words (errorText, with the user's
// regional decimal separator) with a full stop, and the program goes on.
template <class F>
void runHandler(MessageSink& messages, F&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        messages.error(errorText(e, regionalDecimalSeparator()) + ".");
    } catch (...) {
        messages.error("Errore imprevisto.");
    }
}

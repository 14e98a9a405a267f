#pragma once
// The one wrapper through which every event handler runs, so that no
// exception crosses Qt's event loop.

#include <exception>
#include <string>

#include "text/Messages.h"
#include "wording/ErrorText.h"

// Runs an event handler; an error it does not catch ends it and is shown in
// the error box in the user's words (ErrorText) with a full stop, and the
// program goes on.
template <class F>
void RunHandler(F&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e) + ".");
    } catch (...) {
        ShowError("Errore imprevisto.");
    }
}

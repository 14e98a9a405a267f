/*
 * Passes each message to the single sink held in g_sink, or drops it when none is installed.
 * MessageRecorder is a sink that stores what it receives, in call order.
 */
#include "analysis/Messages.h"

namespace {
// Not owned: whoever installs a sink keeps it alive until another replaces it.
MessageSink* g_sink = nullptr;
}

MessageSink* SetMessageSink(MessageSink* sink) {
    MessageSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

void ShowWarning(const std::string& text) {
    if (g_sink) g_sink->Warning(text);
}

void ShowInformation(const std::string& text) {
    if (g_sink) g_sink->Information(text);
}

bool AskConfirmation(const std::string& text) { return g_sink && g_sink->Confirmation(text); }

void ShowError(const std::string& text) {
    if (g_sink) g_sink->Error(text);
}

void Beep() {
    if (g_sink) g_sink->Beep();
}

void MessageRecorder::Warning(const std::string& text) { messages.push_back({Kind::Warning, text}); }

void MessageRecorder::Information(const std::string& text) {
    messages.push_back({Kind::Information, text});
}

bool MessageRecorder::Confirmation(const std::string& text) {
    messages.push_back({Kind::Confirmation, text});
    // Answers are used up in the order queued; the question is recorded even when none is left.
    if (answers_.empty()) return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

void MessageRecorder::Error(const std::string& text) { messages.push_back({Kind::Error, text}); }

void MessageRecorder::Beep() { messages.push_back({Kind::Beep, {}}); }

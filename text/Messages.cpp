#include "text/Messages.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {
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

std::optional<std::string> ChooseSaveFile(const std::string& defaultName, const std::vector<std::string>& filters) {
    if (!g_sink) return std::nullopt;
    return g_sink->ChooseSaveFile(defaultName, filters);
}

std::optional<std::string> ChooseOpenFile(const std::string& defaultName) {
    if (!g_sink) return std::nullopt;
    return g_sink->ChooseOpenFile(defaultName);
}

void PrintText(const std::string& text, const std::string& fontFamily, int pointSize) {
    if (g_sink) g_sink->Print(text, fontFamily, pointSize);
}

void PrintPicture(const std::string& svg) {
    if (g_sink) g_sink->PrintPicture(svg);
}

std::string MessageSink::SystemErrorText(int error) { return ItalianSystemErrorText(error); }

std::string SystemErrorText(int error) {
    return g_sink ? g_sink->SystemErrorText(error) : ItalianSystemErrorText(error);
}

std::string ItalianSystemErrorText(int error) {
    switch (error) {
    case EACCES: return "Permesso negato";
    case EPERM: return "Operazione non permessa";
    case ENOENT: return "File o cartella non trovati";
    case ENOSPC: return "Spazio esaurito sul dispositivo";
    case EMFILE: return "Troppi file aperti";
    case EFBIG: return "File troppo grande";
    case EROFS: return "File system di sola lettura";
    case EDQUOT: return "Quota del disco superata";
    case EISDIR: return "È una cartella";
    case ENOTDIR: return "Un elemento del percorso non è una cartella";
    case ENAMETOOLONG: return "Nome del file troppo lungo";
    case ELOOP: return "Troppi livelli di collegamenti simbolici";
    case EIO: return "Errore di input/output";
    case EBUSY: return "Risorsa occupata";
    case EEXIST: return "Il file esiste";
    case EXDEV: return "Collegamento tra dispositivi diversi non valido";
    case EPIPE: return "Pipe interrotta";
    case ENXIO: return "Dispositivo o indirizzo inesistente";
    default: return std::strerror(error);
    }
}

void MessageRecorder::Warning(const std::string& text) { messages.push_back({Kind::Warning, text}); }

void MessageRecorder::Information(const std::string& text) {
    messages.push_back({Kind::Information, text});
}

bool MessageRecorder::Confirmation(const std::string& text) {
    messages.push_back({Kind::Confirmation, text});
    if (answers_.empty()) return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

void MessageRecorder::Error(const std::string& text) { messages.push_back({Kind::Error, text}); }

void MessageRecorder::Beep() { messages.push_back({Kind::Beep, {}}); }

std::optional<std::string> MessageRecorder::ChooseSaveFile(const std::string& defaultName,
                                                           const std::vector<std::string>&) {
    messages.push_back({Kind::SaveDialog, defaultName});
    if (files_.empty()) return std::nullopt;
    auto name = files_.front();
    files_.pop_front();
    return name;
}

std::optional<std::string> MessageRecorder::ChooseOpenFile(const std::string& defaultName) {
    messages.push_back({Kind::OpenDialog, defaultName});
    if (files_.empty()) return std::nullopt;
    auto name = files_.front();
    files_.pop_front();
    return name;
}

void MessageRecorder::Print(const std::string& text, const std::string&, int) {
    messages.push_back({Kind::Print, text});
}

void MessageRecorder::PrintPicture(const std::string& svg) { messages.push_back({Kind::PrintPicture, svg}); }

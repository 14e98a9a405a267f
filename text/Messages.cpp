/*
 * Words system errors in Italian, and records messages and dialogs in a list while answering them
 * from queues filled beforehand. Each question is recorded before its answer is taken, so the list
 * keeps the order of the calls even when no answer is left. An exhausted queue gives the answer
 * that declines: no, cancel or no file.
 */
#include "text/Messages.h"

#include <cerrno>
#include <cstring>
#include <utility>

std::string MessageSink::systemErrorText(int error) { return italianSystemErrorText(error); }

std::vector<std::string> textFileFilters() { return {"*.txt", "*"}; }

// The returned function holds the sink by reference, so the sink must outlive it.
SystemErrorWords systemErrorWords(MessageSink& sink) {
    return [&sink](int error) { return sink.systemErrorText(error); };
}

namespace {

// strerror_r in either of its forms: the XSI one (musl, the page's) fills
// the buffer and returns 0; glibc's GNU one returns the text, in the buffer
// or not. strerror itself may keep its text in a buffer shared by the
// threads.
[[maybe_unused]] std::string strerrorText(int result, const char* buffer) {
    return result == 0 ? std::string(buffer) : std::string("errore sconosciuto");
}
// The return type of strerror_r picks the overload at compile time, leaving the other one unused.
// Here the buffer is ignored because the returned text may lie elsewhere.
[[maybe_unused]] std::string strerrorText(const char* text, const char*) { return text; }

}  // namespace

// The listed codes have a fixed Italian text; others get the C library's text, whose language can
// depend on the locale.
std::string italianSystemErrorText(int error) {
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
    default: {
        char buffer[256] = "";
        // The text is copied into a std::string before the local buffer goes away.
        return strerrorText(strerror_r(error, buffer, sizeof buffer), buffer);
    }
    }
}

void MessageRecorder::warning(const std::string& text) { messages.push_back({Kind::Warning, text}); }

void MessageRecorder::information(const std::string& text) { messages.push_back({Kind::Information, text}); }

// With yes and no queued, three calls return yes, no, and then no again because the queue is
// empty.
bool MessageRecorder::confirmation(const std::string& text) {
    messages.push_back({Kind::Confirmation, text});
    if (answers_.empty()) return false;
    // Copied before pop_front, which destroys the element that front() refers to.
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

void MessageRecorder::error(const std::string& text) { messages.push_back({Kind::Error, text}); }

UnsavedAnswer MessageRecorder::unsavedWork(const std::string& text) {
    messages.push_back({Kind::Unsaved, text});
    if (unsaved_.empty()) return UnsavedAnswer::Cancel;
    const UnsavedAnswer answer = unsaved_.front();
    unsaved_.pop_front();
    return answer;
}

void MessageRecorder::beep() { messages.push_back({Kind::Beep, {}}); }

// The filters are ignored; only the proposed name is recorded.
std::optional<std::string> MessageRecorder::chooseSaveFile(const std::string& defaultName,
                                                           const std::vector<std::string>&) {
    messages.push_back({Kind::SaveDialog, defaultName});
    if (files_.empty()) return std::nullopt;
    auto name = files_.front();
    files_.pop_front();
    return name;
}

// Draws on the same queue as chooseSaveFile: with two names queued, a save followed by an open
// takes the first and then the second, so names must be queued in the order of the dialogs.
std::optional<std::string> MessageRecorder::chooseOpenFile(const std::string& defaultName) {
    messages.push_back({Kind::OpenDialog, defaultName});
    if (files_.empty()) return std::nullopt;
    auto name = files_.front();
    files_.pop_front();
    return name;
}

// Only the text is kept; the other two arguments leave no trace in the record.
void MessageRecorder::print(const std::string& text, const std::string&, int) {
    messages.push_back({Kind::Print, text});
}

void MessageRecorder::printPicture(const std::string& svg) { messages.push_back({Kind::PrintPicture, svg}); }

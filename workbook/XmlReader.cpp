/*
 * Feeds the inflated bytes of one zip part to expat and passes the elements and text it recognises
 * to an XmlHandler. readXmlPart keeps the parser and a ParseState on its stack, and expat's
 * callbacks get that state back as their user data. The callbacks run through guarded, which keeps
 * a handler's exception or sees that the handler has finished. After a chunk is parsed, the check
 * lambda turns that state into a raised error, a quiet stop or permission to go on, so inflating
 * ends together with parsing. Names and text are views of expat's own memory, so a handler must
 * copy what it keeps beyond the call.
 */
#include "workbook/XmlReader.h"

#include <expat.h>

#include <cstring>
#include <exception>
#include <new>

#include "workbook/Workbook.h"
#include "workbook/ZipPackage.h"

namespace {

// expat joins a name's namespace URI and local part with this; a URI holds
// no space.
constexpr char namespaceSeparator = ' ';

struct ParseState {
    XML_Parser parser;
    XmlHandler& handler;
    std::exception_ptr failure;
};

// expat is C: nothing may be thrown through it. What a handler raises is
// kept, the parser stopped, and raised again once expat has returned.
template <class Call>
void guarded(void* data, Call call) {
    auto* state = static_cast<ParseState*>(data);
    // expat can still deliver a callback after XML_StopParser, such as the end of an empty
    // element. Dropping it keeps the first failure from being overwritten and a finished handler
    // from being called again.
    if (state->failure || state->handler.finished()) return;
    try {
        call(state->handler);
    } catch (...) {
        state->failure = std::current_exception();
    }
    if (state->failure || state->handler.finished()) XML_StopParser(state->parser, XML_FALSE);
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    guarded(data, [&](XmlHandler& handler) { handler.startElement(splitXmlName(name), XmlAttributes(attributes)); });
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    guarded(data, [&](XmlHandler& handler) { handler.endElement(splitXmlName(name)); });
}

void XMLCALL onCharacters(void* data, const XML_Char* text, int length) {
    guarded(data,
            [&](XmlHandler& handler) { handler.characters(std::string_view(text, static_cast<std::size_t>(length))); });
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    // expat reports the declaration before reading its internal subset, so the stop comes ahead of
    // the entities declared there.
    guarded(data, [](XmlHandler&) {
        throw WorkbookError(WorkbookError::Kind::Damaged, "document type declaration in a part");
    });
}

class Parser {
public:
    Parser() : parser_(XML_ParserCreateNS(nullptr, namespaceSeparator)) {}
    ~Parser() {
        if (parser_) XML_ParserFree(parser_);
    }
    // A copy would free the same parser twice.
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    XML_Parser get() const { return parser_; }

private:
    XML_Parser parser_;
};

}  // namespace

XmlName splitXmlName(const char* name) {
    const std::string_view whole(name);
    // "urn:a row" gives space "urn:a" and local "row"; a name without a namespace arrives as "row"
    // alone.
    const std::size_t separator = whole.find(namespaceSeparator);
    if (separator == std::string_view::npos) return {{}, whole};
    return {whole.substr(0, separator), whole.substr(separator + 1)};
}

std::string_view trimmedXmlSpace(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

const char* XmlAttributes::find(std::string_view space, std::string_view local) const {
    // The array alternates names and values and ends with a null name. An attribute written
    // without a prefix has no namespace, so it is found with an empty space.
    for (const char** pair = pairs_; pair[0]; pair += 2) {
        const XmlName name = splitXmlName(pair[0]);
        if (name.local == local && name.space == space) return pair[1];
    }
    return nullptr;
}

void readXmlPart(ZipPackage& package, const std::string& part, XmlHandler& handler) {
    Parser parser;
    if (!parser.get()) throw std::bad_alloc();
    ParseState state{parser.get(), handler, nullptr};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onCharacters);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);

    const auto check = [&](XML_Status status) {
        // A stopped parser also returns an error status, so the failure and the finish must be
        // looked at before it; otherwise both would be reported as malformed XML.
        if (state.failure) std::rethrow_exception(state.failure);
        if (handler.finished()) return false;
        if (status != XML_STATUS_OK) {
            const XML_Error error = XML_GetErrorCode(parser.get());
            throw WorkbookError(WorkbookError::Kind::Damaged,
                                part + ": not well-formed XML (" + XML_ErrorString(error) + ") at line " +
                                    std::to_string(XML_GetCurrentLineNumber(parser.get())));
        }
        return true;
    };
    bool going = true;
    package.read(part, [&](std::string_view chunk) {
        going = check(XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()), XML_FALSE));
        return going;
    });
    // The empty final call tells expat that the text has ended: an element left open, or a part
    // with no bytes at all, is found out here. It is skipped after an early finish, when the
    // document is rightly incomplete.
    if (going) check(XML_Parse(parser.get(), nullptr, 0, XML_TRUE));
}

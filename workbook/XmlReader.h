#pragma once
// A part's XML streamed through expat, with namespaces resolved: handlers
// see each element's namespace and local name, whatever prefix the file
// gives it. A document type declaration is refused (no workbook has one,
// and its entities are how a small file expands into a huge one).

#include <cstddef>
#include <string>
#include <string_view>

class ZipPackage;

struct XmlName {
    std::string_view space;  // the namespace's URI, empty when none
    std::string_view local;

    bool is(std::string_view inSpace, std::string_view name) const { return local == name && space == inSpace; }
};

// An element's attributes as expat hands them, names resolved like the
// elements'.
class XmlAttributes {
public:
    explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
    // The value of the attribute in space named local, or nullptr.
    const char* find(std::string_view space, std::string_view local) const;
    // The value, or empty text when there is none.
    std::string_view value(std::string_view space, std::string_view local) const {
        const char* found = find(space, local);
        return found ? std::string_view(found) : std::string_view();
    }

private:
    const char** pairs_;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // Each may raise WorkbookError: the reading stops and raises it again.
    virtual void startElement(const XmlName& name, const XmlAttributes& attributes) = 0;
    virtual void endElement(const XmlName& name) = 0;
    virtual void characters(std::string_view) {}

    // What was needed is read: the rest of the part is neither inflated nor
    // parsed.
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }

private:
    bool finished_ = false;
};

// Streams the package's part through handler. Raises WorkbookError: Damaged
// with the part, line and expat's reason when it is not well-formed XML.
void readXmlPart(ZipPackage& package, const std::string& part, XmlHandler& handler);

// The name's two halves from expat's "URI local" form.
XmlName splitXmlName(const char* name);

// text without XML's white space (space, tab, line feed, carriage return)
// at its ends.
std::string_view trimmedXmlSpace(std::string_view text);

// Namespaces of XML itself (xml:space).
inline constexpr std::string_view xmlSpace = "http://www.w3.org/XML/1998/namespace";

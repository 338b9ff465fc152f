#pragma once
// The XML-to-SWF reader's entry points: XML text of the dialect read back into a new movie,
// into a conversion target, or into a single tag; the reader context with its
// case-insensitive name maps; and the error record of an XML syntax error.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Swf2Xml.h"
#include "SwfMovie.h"
#include "SwfParallel.h"
#include "SwfTag.h"
#include "XmlReading.h"
#include "XmlWarnings.h"

namespace xml2swf {

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Names to codes, found in any case (ASCII letters) by hashing.
class CaseInsensitiveCodeMap {
public:
    // A name added twice keeps its first code.
    void Add(std::string_view name, uint32_t code);
    // The code of the name; false when the map does not hold it.
    bool Find(std::string_view name, uint32_t& code) const;

private:
    struct Entry {
        std::string name; // lower case
        uint32_t code = 0;
        bool used = false;
    };
    static uint32_t Hash(std::string_view name);

    static constexpr size_t kSlots = 512; // a power of two, over twice the names it holds
    std::vector<Entry> slots_ = std::vector<Entry>(kSlots);
    size_t count_ = 0;
};

// Element nesting beyond this depth is refused before parsing, far beyond what any movie
// written by the converter holds.
constexpr int kMaxXmlDepth = 4 * libswf::kMaxNestingDepth + 32;

class Xml2SwfContext {
public:
    Xml2SwfContext();

    // The tag code of an element name (any case); 1024 and found = false for other names.
    uint16_t LookupTagCode(const char* name, bool& found) const;
    uint16_t LookupTagCode(std::string_view name, bool& found) const;
    // The action code of an element name (any case); 0xFFFFF and found = false otherwise.
    uint32_t LookupActionCode(std::string_view name, bool& found) const;

    // Nesting of containers being read (sprites, action bodies).
    int nesting = 0;

    // Where a reading puts its warnings (cleared when it starts): values that do not read or
    // do not fit their field, names skipped where the dialect knows a fixed set, base64 that
    // stops early. Null: no warnings are gathered. They are the same on one thread or on
    // several.
    XmlWarnings* warnings = nullptr;

    // A document of at least parallelReadAbove bytes has its top-level tags read on up to
    // readThreads threads, in runs of readRunBytes of text at least; a smaller one is read
    // on the calling thread, which costs less than starting threads.
    static constexpr size_t kParallelReadAbove = 2 << 20;
    size_t parallelReadAbove = kParallelReadAbove;
    size_t readRunBytes = 64 << 10;
    unsigned readThreads = libswf::HardwareThreads();
    // A child of the Movie of at least parseInPlaceFrom bytes of text is parsed in the
    // document's own text instead of a copy of it (once every other child has parsed, so that
    // a syntax error still finds the text as it was), whatever the document's size or the
    // number of threads.
    static constexpr size_t kParseInPlaceFrom = 64 << 20;
    size_t parseInPlaceFrom = kParseInPlaceFrom;

private:
    // The maps are built once and shared by every context.
    static const CaseInsensitiveCodeMap& TagNames();
    static const CaseInsensitiveCodeMap& ActionNames();

    const CaseInsensitiveCodeMap* tagCodes_;
    const CaseInsensitiveCodeMap* actionCodes_;
};

// Counts one level of container nesting for its lifetime; refuses depths beyond the
// model's limit with an error the caller reports.
class XmlNestingGuard {
public:
    XmlNestingGuard(Xml2SwfContext& ctx, const char* what);
    ~XmlNestingGuard() { --ctx_.nesting; }
    XmlNestingGuard(const XmlNestingGuard&) = delete;
    XmlNestingGuard& operator=(const XmlNestingGuard&) = delete;

private:
    Xml2SwfContext& ctx_;
};

struct XmlErrorInfo {
    // The syntax error (the text is not well-formed XML): its 1-based line and what is wrong
    // (the parser's message for what the parser finds); -1 and empty when none.
    int line = -1;
    std::string message;
    // The byte offset of the syntax error in the text given; -1 when none.
    long long offset = -1;
    // Why a text without a syntax error gave no movie (no Movie element) or no tag, with the
    // line of the element that stood in its place (-1 when none did); empty otherwise.
    std::string reason;
    int reasonLine = -1;
    void Reset()
    {
        line = -1;
        message.clear();
        offset = -1;
        reason.clear();
        reasonLine = -1;
    }
};

class IXml2SwfConversionTarget {
public:
    virtual ~IXml2SwfConversionTarget() = default;
    // Width and height in pixels, as the Movie element gives them.
    virtual void SetHeader(int32_t version, int32_t width, int32_t height, float frameRate, bool compressed) = 0;
    virtual void AddTag(const libswf::SwfTagPtr& tag) = 0;
};

// The text is parsed in place: the caller hands over a writable NUL-terminated buffer that
// it does not use as text afterwards. It must be well-formed XML (CheckWellFormedXml); a
// syntax error fills the error record. True when a Movie element was found and read.
//
// The forms with a size read text[0, size), which may hold a NUL (refused as a syntax error
// with its line) and must be followed by one at text[size]; the forms without read up to the
// first NUL.
bool ConvertXmlToMovie(std::shared_ptr<libswf::SwfMovieSafe>& movie, XmlErrorInfo& error, Xml2SwfContext& ctx,
                       char* text, IProgressReporter* reporter);
bool ConvertXmlToMovie(std::shared_ptr<libswf::SwfMovieSafe>& movie, XmlErrorInfo& error, Xml2SwfContext& ctx,
                       char* text, size_t size, IProgressReporter* reporter);
bool ConvertXmlToTarget(IProgressReporter* reporter, IXml2SwfConversionTarget* target, Xml2SwfContext& ctx,
                        XmlErrorInfo& error, char* text);
bool ConvertXmlToTarget(IProgressReporter* reporter, IXml2SwfConversionTarget* target, Xml2SwfContext& ctx,
                        XmlErrorInfo& error, char* text, size_t size);
// True when the document's root element reads as a tag.
bool ConvertXmlToTag(char* text, libswf::SwfTagPtr& tag, Xml2SwfContext& ctx, XmlErrorInfo& error);
bool ConvertXmlToTag(char* text, size_t size, libswf::SwfTagPtr& tag, Xml2SwfContext& ctx, XmlErrorInfo& error);

// Parses NUL-terminated text in place into the document, refusing nesting deeper than
// kMaxXmlDepth and text that is not well-formed (CheckWellFormedXml) before the parser sees
// it. On a syntax error fills the error record (the line counted on the text as it was before
// parsing) and returns false. ParseWellFormedXml is the same with the text's size given.
bool ParseXmlText(rapidxml::xml_document<char>& document, char* text, XmlErrorInfo& error);

// What the nesting check before parsing finds on its way through a text: the start tag at
// which element nesting first goes deeper than maxDepth (null when none does), whether the
// scan went through the whole text (it stops where the parser would report an error), and
// where each element directly inside the first top-level "Movie" begins and ends, so that
// they can be parsed one at a time. A long text is scanned on up to `threads` threads, in
// stretches of at least 16 x runBytes. The parser's recursion follows the nesting: a text
// must be checked before it is parsed.
struct XmlOutline {
    const char* tooDeep = nullptr;
    bool complete = false;
    std::vector<std::pair<const char*, const char*>> movieChildren;
};
XmlOutline ScanXmlOutline(const char* text, size_t size, int maxDepth, unsigned threads = 1,
                          size_t runBytes = 64 << 10);
// The same scan for the depth alone, over the markup that begins before `before` (each piece
// read to its end, wherever that is): the start tag too deep, or null.
const char* FindElementTooDeep(const char* text, size_t size, int maxDepth, const char* before);

// 1-based line of a position in a text (a line feed, a carriage return, or both together
// break a line); -1 for a null position.
int GetErrorLine(const char* text, const char* position);

// The tag of one element; null when the node is not an element or its name is not a tag.
std::unique_ptr<libswf::SwfTag> ReadTagXml(const XmlNode& node, Xml2SwfContext& ctx);
// Appends the tags of an element's children to a tag list (the children of a container).
void ReadChildTagsXml(const XmlNode& element, Xml2SwfContext& ctx, libswf::SwfTagList& tags);

} // namespace xml2swf

#include "Xml2Swf.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <limits>
#include <vector>

#include "SwfAction.h"
#include "SwfTags.h"
#include "TagReaders.h"

namespace xml2swf {

using namespace libswf;

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

namespace {

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

} // namespace

uint32_t CaseInsensitiveCodeMap::Hash(std::string_view name)
{
    // Setting bit 5 folds the case of letters (and merges a few other bytes, which only the
    // comparison then tells apart).
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ (uint8_t(c) | 0x20u)) * 16777619u;
    return hash;
}

void CaseInsensitiveCodeMap::Add(std::string_view name, uint32_t code)
{
    uint32_t existing;
    if (Find(name, existing))
        return;
    if (2 * (count_ + 1) > kSlots)
        throw std::logic_error("too many names for the name map");
    for (size_t i = Hash(name) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
        Entry& entry = slots_[i];
        if (entry.used)
            continue;
        entry.name.resize(name.size());
        std::transform(name.begin(), name.end(), entry.name.begin(), LowerAscii);
        entry.code = code;
        entry.used = true;
        ++count_;
        return;
    }
}

bool CaseInsensitiveCodeMap::Find(std::string_view name, uint32_t& code) const
{
    for (size_t i = Hash(name) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
        const Entry& entry = slots_[i];
        if (!entry.used)
            return false;
        if (EqualsIgnoreCase(entry.name, name)) {
            code = entry.code;
            return true;
        }
    }
}

Xml2SwfContext::Xml2SwfContext() : tagCodes_(&TagNames()), actionCodes_(&ActionNames()) {}

const CaseInsensitiveCodeMap& Xml2SwfContext::TagNames()
{
    static const CaseInsensitiveCodeMap names = [] {
        CaseInsensitiveCodeMap map;
#define SWF_TAG_NAME_ENTRY(code, name) map.Add(#name, uint16_t(code));
        SWF_TAG_NAMES(SWF_TAG_NAME_ENTRY)
#undef SWF_TAG_NAME_ENTRY
        map.Add("Unknown", uint16_t(1024));
        return map;
    }();
    return names;
}

const CaseInsensitiveCodeMap& Xml2SwfContext::ActionNames()
{
    static const CaseInsensitiveCodeMap names = [] {
        CaseInsensitiveCodeMap map;
#define SWF_ACTION_NAME_ENTRY(code, name) map.Add(#name, uint32_t(code));
        SWF_ACTION_NAMES(SWF_ACTION_NAME_ENTRY)
#undef SWF_ACTION_NAME_ENTRY
        map.Add("UnknownAction", uint32_t(SwfAction::UnknownAction));
        return map;
    }();
    return names;
}

uint16_t Xml2SwfContext::LookupTagCode(const char* name, bool& found) const
{
    return LookupTagCode(std::string_view(name ? name : ""), found);
}

uint16_t Xml2SwfContext::LookupTagCode(std::string_view name, bool& found) const
{
    uint32_t code = 1024;
    found = tagCodes_->Find(name, code);
    return found ? uint16_t(code) : uint16_t(1024);
}

uint32_t Xml2SwfContext::LookupActionCode(std::string_view name, bool& found) const
{
    uint32_t code = 0xFFFFFu;
    found = actionCodes_->Find(name, code);
    return found ? code : 0xFFFFFu;
}

XmlNestingGuard::XmlNestingGuard(Xml2SwfContext& ctx, const char* what) : ctx_(ctx)
{
    if (ctx_.nesting >= kMaxNestingDepth)
        ThrowReadError(std::string(what) + " nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    ++ctx_.nesting;
}

int GetErrorLine(const char* text, const char* position)
{
    if (!text || !position)
        return -1;
    int line = 1;
    for (const char* p = text; p < position; ++p) {
        if (*p == '\n') {
            ++line;
        } else if (*p == '\r') {
            ++line;
            if (p + 1 < position && p[1] == '\n')
                ++p;
        }
    }
    return line;
}

namespace {

// What the parser must not be given: element nesting deep enough to exhaust its
// recursion. The scan follows the parser's own grammar for markup (quoted attribute values,
// comments, CDATA, processing instructions, document types) so that its depth is the depth
// the parser would reach; it stops where the parser would report a syntax error.
//
// On the way it notes where each element directly inside the first top-level "Movie"
// begins and ends, so that the elements can be parsed one at a time.
struct Span {
    const char* begin;
    const char* end;
};

struct NestingScan {
    const char* tooDeep = nullptr; // the start tag that exceeds the limit
    bool complete = false;         // the scan went through the whole text
    std::vector<Span> movieChildren;
};

inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Classes of the bytes the scan stops at: white space, the end of an element name, the end
// of an attribute name.
enum : uint8_t { kSpace = 1, kEndsElementName = 2, kEndsAttributeName = 4 };

constexpr std::array<uint8_t, 256> MakeScanClasses()
{
    std::array<uint8_t, 256> classes{};
    for (unsigned char c : {' ', '\t', '\r', '\n'})
        classes[c] = kSpace | kEndsElementName | kEndsAttributeName;
    for (unsigned char c : {'/', '>', '\0'})
        classes[c] |= kEndsElementName | kEndsAttributeName;
    classes['?'] |= kEndsElementName;
    classes['='] |= kEndsAttributeName;
    return classes;
}

constexpr std::array<uint8_t, 256> kScanClasses = MakeScanClasses();

inline bool Is(char c, uint8_t byteClass) { return (kScanClasses[uint8_t(c)] & byteClass) != 0; }

const char* SkipPast(const char* p, const char* end, std::string_view terminator)
{
    const void* found = memmem(p, size_t(end - p), terminator.data(), terminator.size());
    return found ? static_cast<const char*>(found) + terminator.size() : nullptr;
}

NestingScan ScanNesting(const char* text, size_t size, int maxDepth)
{
    NestingScan scan;
    const char* p = text;
    const char* end = text + size;
    int depth = 0;
    // 0 before the first top-level Movie, 1 inside it, 2 after it.
    int movieState = 0;
    const char* childStart = nullptr;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p)
            break;
        const char* start = p++;
        if (p >= end)
            break;
        if (*p == '/') {
            if (depth > 0)
                --depth;
            p = SkipPast(p, end, ">");
            if (movieState == 1 && depth == 1 && p) {
                scan.movieChildren.push_back({childStart, p});
            } else if (movieState == 1 && depth == 0) {
                movieState = 2;
            }
        } else if (*p == '?') {
            p = SkipPast(p, end, "?>");
        } else if (*p == '!') {
            if (end - p >= 3 && p[1] == '-' && p[2] == '-') {
                p = SkipPast(p + 3, end, "-->");
            } else if (end - p >= 8 && std::memcmp(p, "![CDATA[", 8) == 0) {
                p = SkipPast(p + 8, end, "]]>");
            } else if (end - p >= 9 && std::memcmp(p, "!DOCTYPE", 8) == 0 && IsXmlSpace(p[8])) {
                // A document type: brackets may nest inside it.
                int brackets = 0;
                for (p += 9; p < end; ++p) {
                    if (*p == '[')
                        ++brackets;
                    else if (*p == ']')
                        --brackets;
                    else if (*p == '>' && brackets <= 0)
                        break;
                }
                p = p < end ? p + 1 : nullptr;
            } else {
                // Another declaration ends at the first '>'.
                p = SkipPast(p, end, ">");
            }
        } else {
            // A start tag: its name, then attributes whose quoted values may hold anything.
            const char* name = p;
            while (p < end && !Is(*p, kEndsElementName))
                ++p;
            const std::string_view tagName(name, size_t(p - name));
            bool closed = false, empty = false;
            while (p < end) {
                while (p < end && Is(*p, kSpace))
                    ++p;
                if (p >= end)
                    break;
                if (*p == '>') {
                    closed = true;
                    ++p;
                    break;
                }
                if (*p == '/') {
                    empty = closed = p + 1 < end && p[1] == '>';
                    p += 2;
                    break;
                }
                // attribute name = "value"
                while (p < end && !Is(*p, kEndsAttributeName))
                    ++p;
                while (p < end && Is(*p, kSpace))
                    ++p;
                if (p >= end || *p != '=')
                    return scan; // the parser stops here
                ++p;
                while (p < end && Is(*p, kSpace))
                    ++p;
                if (p >= end || (*p != '"' && *p != '\''))
                    return scan;
                const char* close = static_cast<const char*>(std::memchr(p + 1, *p, size_t(end - p - 1)));
                if (!close)
                    return scan;
                p = close + 1;
            }
            if (!closed)
                return scan;
            if (depth == 0 && movieState == 0 && tagName == "Movie")
                movieState = empty ? 2 : 1;
            else if (movieState == 1 && depth == 1 && empty)
                scan.movieChildren.push_back({start, p});
            else if (movieState == 1 && depth == 1)
                childStart = start;
            if (!empty && ++depth > maxDepth) {
                scan.tooDeep = start;
                return scan;
            }
        }
        if (!p)
            return scan;
    }
    scan.complete = true;
    return scan;
}

// Offsets of the line breaks of a text (a CR LF pair counts once, at its CR).
std::vector<uint32_t> LineBreaks(const char* text, size_t size)
{
    std::vector<uint32_t> breaks;
    const char* end = text + size;
    for (const char* p = text; p < end; ++p) {
        if (*p == '\n' || *p == '\r') {
            breaks.push_back(uint32_t(p - text));
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
        }
    }
    return breaks;
}

// Parses the text in place; on a syntax error fills the error record and returns false.
// The error's line is counted on the text as it was before the parser wrote into it.
bool Parse(rapidxml::xml_document<char>& document, char* text, XmlErrorInfo& error)
{
    error.Reset();
    if (!text)
        return false;
    size_t size = std::strlen(text);
    if (size > std::numeric_limits<uint32_t>::max()) {
        error.message = "the document is larger than 4 GiB";
        return false;
    }
    NestingScan scan = ScanNesting(text, size, kMaxXmlDepth);
    if (scan.tooDeep) {
        error.line = GetErrorLine(text, scan.tooDeep);
        error.message = "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
        return false;
    }
    std::vector<uint32_t> breaks = LineBreaks(text, size);
    try {
        document.parse<rapidxml::parse_default>(text);
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        error.message = e.what();
        if (where && where >= text && where <= text + size) {
            uint32_t offset = uint32_t(where - text);
            error.line = 1 + int(std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin());
        }
        return false;
    }
    return true;
}

// The first top-level element named exactly "Movie".
const XmlNode* FindMovie(const rapidxml::xml_document<char>& document)
{
    for (const XmlNode* node = document.first_node(); node; node = node->next_sibling())
        if (node->type() == rapidxml::node_element && NameOf(*node) == "Movie")
            return node;
    return nullptr;
}

struct MovieHeader {
    uint8_t version = 0;
    int32_t width = 0;  // pixels
    int32_t height = 0; // pixels
    float frameRate = 0;
    bool compressed = false;
};

// Values that do not fit their field read as unreadable values do: 0.
MovieHeader ReadMovieHeader(const XmlNode& movie)
{
    MovieHeader h;
    int32_t version = ReadNumberAttribute<int32_t>(&movie, "SwfVersion");
    h.version = version >= 0 && version <= 255 ? uint8_t(version) : 0;
    auto pixels = [&](const char* name) {
        int32_t v = ReadNumberAttribute<int32_t>(&movie, name);
        return v > std::numeric_limits<int32_t>::max() / 20 || v < std::numeric_limits<int32_t>::min() / 20 ? 0 : v;
    };
    h.width = pixels("Width");
    h.height = pixels("Height");
    float rate = ParseFloat(AttributeText(&movie, "FrameRate"));
    h.frameRate = rate >= 0.0f && rate < 256.0f ? rate : 0.0f;
    h.compressed = ReadBoolAttribute(&movie, "IsCompressed");
    return h;
}

void ReadMovieTags(const XmlNode& movie, Xml2SwfContext& ctx, IProgressReporter* reporter,
                   std::vector<SwfTagPtr>& tags)
{
    size_t count = 0;
    for (const XmlNode* child = movie.first_node(); child; child = child->next_sibling())
        ++count;
    size_t n = 0;
    for (const XmlNode* child = movie.first_node(); child; child = child->next_sibling()) {
        std::unique_ptr<SwfTag> tag = ReadTagXml(*child, ctx);
        if (tag)
            tags.push_back(SwfTagPtr(std::move(tag)));
        ++n;
        if (reporter)
            reporter->OnProgress(double(n) / double(count));
    }
}

// The header and the tags of a document's Movie element.
struct MovieDocument {
    MovieHeader header;
    std::vector<SwfTagPtr> tags;
};

enum class DocumentResult { kRead, kNoMovie, kInvalid };

// Reads the text as one tree, parsed in place: the way for a document that the scan could
// not divide, and the one that reports syntax errors.
DocumentResult ReadWholeDocument(char* text, Xml2SwfContext& ctx, IProgressReporter* reporter, XmlErrorInfo& error,
                                 MovieDocument& out)
{
    rapidxml::xml_document<char> document;
    if (!Parse(document, text, error))
        return DocumentResult::kInvalid;
    const XmlNode* root = FindMovie(document);
    if (!root)
        return DocumentResult::kNoMovie;
    out.header = ReadMovieHeader(*root);
    ReadMovieTags(*root, ctx, reporter, out.tags);
    return DocumentResult::kRead;
}

// Parses a copy of [begin, end) into the document; false on a syntax error.
bool ParseCopy(rapidxml::xml_document<char>& document, std::vector<char>& copy, const char* begin, const char* end)
{
    copy.assign(begin, end);
    copy.push_back('\0');
    document.clear();
    try {
        document.parse<rapidxml::parse_default>(copy.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    return true;
}

// Reads the Movie element's children one at a time, each parsed from a copy of its own text
// into a tree of its own, so that a large document never becomes one large tree. The rest of
// the document, with a placeholder element for each child, is parsed first. The text itself
// is left as it was. False when the division does not hold -- a syntax error anywhere, or a
// document that the scan saw otherwise than the parser does -- and the caller then reads the
// text as one tree, which gives exactly the result (and the error) of the parser. An
// exception of a tag reader is passed on once the rest of the document has parsed.
bool ReadDividedDocument(const char* text, size_t size, const NestingScan& scan, Xml2SwfContext& ctx,
                         IProgressReporter* reporter, MovieDocument& out, bool& noMovie)
{
    static constexpr std::string_view kPlaceholder = "<_/>";
    std::vector<char> outlineText;
    {
        size_t children = 0;
        for (const Span& child : scan.movieChildren)
            children += size_t(child.end - child.begin);
        outlineText.reserve(size - children + scan.movieChildren.size() * kPlaceholder.size() + 1);
    }
    const char* at = text;
    for (const Span& child : scan.movieChildren) {
        outlineText.insert(outlineText.end(), at, child.begin);
        outlineText.insert(outlineText.end(), kPlaceholder.begin(), kPlaceholder.end());
        at = child.end;
    }
    outlineText.insert(outlineText.end(), at, text + size);
    outlineText.push_back('\0');
    rapidxml::xml_document<char> outline;
    try {
        outline.parse<rapidxml::parse_default>(outlineText.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    const XmlNode* root = FindMovie(outline);
    if (!root) {
        noMovie = true;
        return scan.movieChildren.empty();
    }
    // Every element of the Movie must be one of the placeholders, in the scan's order.
    size_t count = 0, elements = 0;
    for (const XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
        ++count;
        if (child->type() != rapidxml::node_element)
            continue;
        if (NameOf(*child) != "_" || child->first_attribute() || child->first_node())
            return false;
        ++elements;
    }
    if (elements != scan.movieChildren.size())
        return false;
    out.header = ReadMovieHeader(*root);

    rapidxml::xml_document<char> fragment;
    std::vector<char> fragmentText;
    std::exception_ptr readerFailure;
    size_t next = 0, n = 0;
    for (const XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
        const XmlNode* node = child;
        if (child->type() == rapidxml::node_element) {
            const Span& span = scan.movieChildren[next++];
            if (!ParseCopy(fragment, fragmentText, span.begin, span.end))
                return false;
            node = fragment.first_node();
            if (!node || node->type() != rapidxml::node_element || node->next_sibling())
                return false;
        }
        if (readerFailure)
            continue; // only the syntax of the rest still matters
        try {
            if (std::unique_ptr<SwfTag> tag = ReadTagXml(*node, ctx))
                out.tags.push_back(SwfTagPtr(std::move(tag)));
        } catch (...) {
            readerFailure = std::current_exception();
            continue;
        }
        ++n;
        if (reporter)
            reporter->OnProgress(double(n) / double(count));
    }
    if (readerFailure)
        std::rethrow_exception(readerFailure);
    return true;
}

// Reads a document of the dialect: divided into its tags when it can be, as one tree
// otherwise.
DocumentResult ReadDocument(char* text, Xml2SwfContext& ctx, IProgressReporter* reporter, XmlErrorInfo& error,
                            MovieDocument& out)
{
    error.Reset();
    if (!text)
        return DocumentResult::kInvalid;
    size_t size = std::strlen(text);
    if (size > std::numeric_limits<uint32_t>::max()) {
        error.message = "the document is larger than 4 GiB";
        return DocumentResult::kInvalid;
    }
    NestingScan scan = ScanNesting(text, size, kMaxXmlDepth);
    if (scan.tooDeep) {
        error.line = GetErrorLine(text, scan.tooDeep);
        error.message = "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
        return DocumentResult::kInvalid;
    }
    if (scan.complete) {
        bool noMovie = false;
        if (ReadDividedDocument(text, size, scan, ctx, reporter, out, noMovie))
            return noMovie ? DocumentResult::kNoMovie : DocumentResult::kRead;
        out = MovieDocument();
    }
    return ReadWholeDocument(text, ctx, reporter, error, out);
}

} // namespace

bool ConvertXmlToMovie(std::shared_ptr<SwfMovieSafe>& movie, XmlErrorInfo& error, Xml2SwfContext& ctx, char* text,
                       IProgressReporter* reporter)
{
    MovieDocument document;
    if (ReadDocument(text, ctx, reporter, error, document) != DocumentResult::kRead)
        return false;
    const MovieHeader& h = document.header;
    movie = std::make_shared<SwfMovieSafe>(h.version, h.width * 20, h.height * 20, h.frameRate, h.compressed);
    for (SwfTagPtr& tag : document.tags)
        movie->tags.AddTag(tag, false);
    return true;
}

bool ConvertXmlToTarget(IProgressReporter* reporter, IXml2SwfConversionTarget* target, Xml2SwfContext& ctx,
                        XmlErrorInfo& error, char* text)
{
    MovieDocument document;
    if (ReadDocument(text, ctx, reporter, error, document) != DocumentResult::kRead)
        return false;
    if (target) {
        const MovieHeader& h = document.header;
        target->SetHeader(h.version, h.width, h.height, h.frameRate, h.compressed);
        for (const SwfTagPtr& tag : document.tags)
            target->AddTag(tag);
    }
    return true;
}

bool ConvertXmlToTag(char* text, SwfTagPtr& tag, Xml2SwfContext& ctx, XmlErrorInfo& error)
{
    tag.reset();
    rapidxml::xml_document<char> document;
    if (!Parse(document, text, error))
        return false;
    const XmlNode* first = document.first_node();
    if (!first)
        return false;
    std::unique_ptr<SwfTag> read = ReadTagXml(*first, ctx);
    if (!read)
        return false;
    tag = SwfTagPtr(std::move(read));
    return true;
}

std::unique_ptr<SwfTag> ReadTagXml(const XmlNode& node, Xml2SwfContext& ctx)
{
    if (node.type() != rapidxml::node_element)
        return nullptr;
    bool found = false;
    uint16_t code = ctx.LookupTagCode(NameOf(node), found);
    if (!found)
        return nullptr;
    switch (code) {
    case 1024:
        return ReadUnknownTagXml(node);
#define SWF_READ_TAG_CASE(name) \
    case SwfTag::name:          \
        return Read##name##Xml(node, ctx);
        SWF_TAG_CLASSES(SWF_READ_TAG_CASE)
#undef SWF_READ_TAG_CASE
    default:
        return nullptr; // a tag name whose reader does not exist yet: skipped
    }
}

void ReadChildTagsXml(const XmlNode& element, Xml2SwfContext& ctx, SwfTagList& tags)
{
    XmlNestingGuard guard(ctx, "containers");
    for (const XmlNode* child = element.first_node(); child; child = child->next_sibling())
        if (std::unique_ptr<SwfTag> tag = ReadTagXml(*child, ctx))
            tags.AddTag(SwfTagPtr(std::move(tag)), false);
}

} // namespace xml2swf

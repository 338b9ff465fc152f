#include "Xml2Swf.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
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

Xml2SwfContext::Xml2SwfContext()
{
    FillTagNames();
    FillActionNames();
}

void Xml2SwfContext::FillTagNames()
{
#define SWF_TAG_NAME_ENTRY(code, name) tagCodes_.emplace(#name, uint16_t(code));
    SWF_TAG_NAMES(SWF_TAG_NAME_ENTRY)
#undef SWF_TAG_NAME_ENTRY
    tagCodes_.emplace("Unknown", uint16_t(1024));
}

void Xml2SwfContext::FillActionNames()
{
#define SWF_ACTION_NAME_ENTRY(code, name) actionCodes_.emplace(#name, uint32_t(code));
    SWF_ACTION_NAMES(SWF_ACTION_NAME_ENTRY)
#undef SWF_ACTION_NAME_ENTRY
    actionCodes_.emplace("UnknownAction", uint32_t(SwfAction::UnknownAction));
}

uint16_t Xml2SwfContext::LookupTagCode(const char* name, bool& found) const
{
    return LookupTagCode(std::string_view(name ? name : ""), found);
}

uint16_t Xml2SwfContext::LookupTagCode(std::string_view name, bool& found) const
{
    auto it = tagCodes_.find(std::string(name));
    found = it != tagCodes_.end();
    return found ? it->second : uint16_t(1024);
}

uint32_t Xml2SwfContext::LookupActionCode(std::string_view name, bool& found) const
{
    auto it = actionCodes_.find(std::string(name));
    found = it != actionCodes_.end();
    return found ? it->second : 0xFFFFFu;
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
struct NestingScan {
    const char* tooDeep = nullptr; // the start tag that exceeds the limit
};

inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* SkipPast(const char* p, const char* end, std::string_view terminator)
{
    const char* found = std::search(p, end, terminator.begin(), terminator.end());
    return found == end ? nullptr : found + terminator.size();
}

NestingScan ScanNesting(const char* text, size_t size, int maxDepth)
{
    NestingScan scan;
    const char* p = text;
    const char* end = text + size;
    int depth = 0;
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
        } else if (*p == '?') {
            p = SkipPast(p, end, "?>");
        } else if (*p == '!') {
            if (end - p >= 3 && p[1] == '-' && p[2] == '-') {
                p = SkipPast(p + 3, end, "-->");
            } else if (end - p >= 8 && std::memcmp(p, "![CDATA[", 8) == 0) {
                p = SkipPast(p + 8, end, "]]>");
            } else {
                // A document type or another declaration: brackets may nest inside it.
                int brackets = 0;
                for (; p < end; ++p) {
                    if (*p == '[')
                        ++brackets;
                    else if (*p == ']')
                        --brackets;
                    else if (*p == '>' && brackets <= 0)
                        break;
                }
                p = p < end ? p + 1 : nullptr;
            }
        } else {
            // A start tag: its name, then attributes whose quoted values may hold anything.
            while (p < end && !IsXmlSpace(*p) && *p != '/' && *p != '>' && *p != '?' && *p != '\0')
                ++p;
            bool closed = false, empty = false;
            while (p < end) {
                while (p < end && IsXmlSpace(*p))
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
                while (p < end && !IsXmlSpace(*p) && *p != '=' && *p != '>' && *p != '/' && *p != '\0')
                    ++p;
                while (p < end && IsXmlSpace(*p))
                    ++p;
                if (p >= end || *p != '=')
                    return scan; // the parser stops here
                ++p;
                while (p < end && IsXmlSpace(*p))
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
            if (!empty && ++depth > maxDepth) {
                scan.tooDeep = start;
                return scan;
            }
        }
        if (!p)
            break;
    }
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
                   const std::function<void(SwfTagPtr)>& add)
{
    size_t count = 0;
    for (const XmlNode* child = movie.first_node(); child; child = child->next_sibling())
        ++count;
    size_t n = 0;
    for (const XmlNode* child = movie.first_node(); child; child = child->next_sibling()) {
        std::unique_ptr<SwfTag> tag = ReadTagXml(*child, ctx);
        if (tag)
            add(SwfTagPtr(std::move(tag)));
        ++n;
        if (reporter)
            reporter->OnProgress(double(n) / double(count));
    }
}

} // namespace

bool ConvertXmlToMovie(std::shared_ptr<SwfMovieSafe>& movie, XmlErrorInfo& error, Xml2SwfContext& ctx, char* text,
                       IProgressReporter* reporter)
{
    rapidxml::xml_document<char> document;
    if (!Parse(document, text, error))
        return false;
    const XmlNode* root = FindMovie(document);
    if (!root)
        return false;
    MovieHeader h = ReadMovieHeader(*root);
    movie = std::make_shared<SwfMovieSafe>(h.version, h.width * 20, h.height * 20, h.frameRate, h.compressed);
    SwfTagList& tags = movie->tags;
    ReadMovieTags(*root, ctx, reporter, [&](SwfTagPtr tag) { tags.AddTag(tag, false); });
    return true;
}

bool ConvertXmlToTarget(IProgressReporter* reporter, IXml2SwfConversionTarget* target, Xml2SwfContext& ctx,
                        XmlErrorInfo& error, char* text)
{
    rapidxml::xml_document<char> document;
    if (!Parse(document, text, error))
        return false;
    const XmlNode* root = FindMovie(document);
    if (!root)
        return false;
    MovieHeader h = ReadMovieHeader(*root);
    if (target)
        target->SetHeader(h.version, h.width, h.height, h.frameRate, h.compressed);
    ReadMovieTags(*root, ctx, reporter, [&](SwfTagPtr tag) {
        if (target)
            target->AddTag(tag);
    });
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

#include "Xml2Swf.h"

#include <strings.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "SwfAction.h"
#include "SwfParallel.h"
#include "SwfTags.h"
#include "TagReaders.h"
#include "XmlWellFormed.h"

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
    // The scan met what well-formed XML does not hold, or what it leaves to the check of the
    // whole text: a reference XML does not define, a '<' in a value, a name that is not an
    // XML name, attributes not separated by white space or one given twice, "]]>" in text,
    // "--" inside a comment, a processing instruction without a target or named xml (but for
    // the declaration at the very start), a declaration other than a comment or CDATA. The
    // text is then checked and read as one tree, which names the place.
    bool notWellFormed = false;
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
    for (unsigned char c : {'/', '>', '<', '\0'})
        classes[c] |= kEndsElementName | kEndsAttributeName;
    classes['?'] |= kEndsElementName;
    classes['='] |= kEndsAttributeName;
    return classes;
}

constexpr std::array<uint8_t, 256> kScanClasses = MakeScanClasses();

inline bool Is(char c, uint8_t byteClass) { return (kScanClasses[uint8_t(c)] & byteClass) != 0; }

// The first byte from p on that ends a name: white space, '/', '>', '<', NUL or `last` ('?'
// for an element name, '=' for an attribute name, as the byte classes say); end when none
// does. ('<' cannot stand in a name: the markup is then not well-formed.)
// Sixteen bytes are looked at together while that many are left.
template <char last>
inline const char* SkipName(const char* p, const char* end)
{
    static_assert(last == '?' || last == '=');
    constexpr uint8_t byteClass = last == '?' ? kEndsElementName : kEndsAttributeName;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'),
                  lf = _mm_set1_epi8('\n'), slash = _mm_set1_epi8('/'), close = _mm_set1_epi8('>'),
                  open = _mm_set1_epi8('<'), nul = _mm_setzero_si128(), other = _mm_set1_epi8(last);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        const __m128i mark = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(v, close)),
                                          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, other)),
                                                       _mm_cmpeq_epi8(v, open)));
        const unsigned found = unsigned(_mm_movemask_epi8(_mm_or_si128(blank, mark)));
        if (found)
            return p + __builtin_ctz(found);
        p += 16;
    }
#endif
    while (p < end && !Is(*p, byteClass))
        ++p;
    return p;
}

// The first c from p on, or null. Markup is dense: the byte is looked for in the next 64
// bytes inline before the library's search takes over.
inline const char* FindByte(const char* p, const char* end, char c)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (int i = 0; i < 4 && end - p >= 16; ++i, p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)));
        if (found)
            return p + __builtin_ctz(found);
    }
#endif
    return static_cast<const char*>(std::memchr(p, c, size_t(end - p)));
}

// The first `quote`, '<' or '&' from p on, or null: where a quoted value ends, or holds
// what must be looked at.
inline const char* FindValueStop(const char* p, const char* end, char quote)
{
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi8(quote), lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)))));
        if (found)
            return p + __builtin_ctz(found);
        p += 16;
    }
#endif
    for (; p < end; ++p)
        if (*p == quote || *p == '<' || *p == '&')
            return p;
    return nullptr;
}

// The first '<' from p on, or null, with the text before it checked: `bad` is set when an '&'
// does not start a reference that well-formed XML allows, or the text holds "]]>". p is
// where the text begins (just after markup, whose last byte is not ']').
inline const char* FindTagCheckingReferences(const char* p, const char* end, bool& bad)
{
    const char* const text = p;
    for (;;) {
#if defined(__SSE2__)
        const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), gt = _mm_set1_epi8('>');
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const unsigned found = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)), _mm_cmpeq_epi8(v, gt))));
            if (found) {
                p += __builtin_ctz(found);
                goto stop;
            }
            p += 16;
        }
#endif
        while (p < end && *p != '<' && *p != '&' && *p != '>')
            ++p;
        if (p >= end)
            return nullptr;
#if defined(__SSE2__)
    stop:
#endif
        if (*p == '<')
            return p;
        if (*p == '>') {
            if (p - text >= 2 && p[-1] == ']' && p[-2] == ']')
                bad = true;
        } else if (!detail::IsWellFormedReference(p, end)) {
            bad = true;
        }
        ++p;
    }
}

// Past the first terminator from p on, or null. The terminator's first byte is looked for
// first: it is rare inside what the terminators end (base64 holds no ']').
const char* SkipPast(const char* p, const char* end, std::string_view terminator)
{
    while (size_t(end - p) >= terminator.size()) {
        p = FindByte(p, end - (terminator.size() - 1), terminator[0]);
        if (!p)
            return nullptr;
        if (std::memcmp(p, terminator.data(), terminator.size()) == 0)
            return p + terminator.size();
        ++p;
    }
    return nullptr;
}

// One piece of markup: an end tag, a start tag, or anything else (comments, CDATA,
// processing instructions, declarations).
struct Markup {
    enum Kind { kEndTag, kStartTag, kOther } kind = kOther;
    const char* next = nullptr; // just past it; null when it is cut off or the parser refuses it
    std::string_view name;      // of a start tag
    bool empty = false;         // a start tag closed by "/>"
    bool notWellFormed = false; // see NestingScan
};

// Past the XML name from p on; bad is set when there is none, or when the byte after it does
// not end a name of endClass as the parser reads it (so the parser's name is not an XML name).
inline const char* SkipXmlName(const char* p, const char* end, uint8_t endClass, bool& bad)
{
    const char* name = p;
    if (p < end && (detail::kNameBytes[uint8_t(*p)] & detail::kNameStartByte))
        p = detail::SkipNameBytes(p + 1, end);
    if (p == name || (p < end && !Is(*p, endClass)))
        bad = true;
    return p;
}

// Reads the markup whose '<' is at start; there is at least one byte after it. An XML
// declaration may stand at declarationAt (the text's start, after a byte order mark).
inline Markup ReadMarkup(const char* start, const char* end, const char* declarationAt)
{
    Markup m;
    const char* p = start + 1;
    if (*p == '/') {
        m.kind = Markup::kEndTag;
        p = FindByte(p, end, '>');
        m.next = p ? p + 1 : nullptr;
    } else if (*p == '?') {
        m.next = SkipPast(p + 1, end, "?>");
        // Its target, a name followed by white space or "?>"; xml in any case only as the
        // declaration at the very start, which the check of the outline reads.
        const char* target = p + 1;
        const char* q = detail::SkipNameBytes(target, end);
        if (q == target || !(detail::kNameBytes[uint8_t(*target)] & detail::kNameStartByte) ||
            (q < end && !IsXmlSpace(*q) && !(*q == '?' && q + 1 < end && q[1] == '>')))
            m.notWellFormed = true;
        else if (EqualsIgnoreCase(std::string_view(target, size_t(q - target)), "xml") && start != declarationAt)
            m.notWellFormed = true;
    } else if (*p == '!') {
        if (end - p >= 3 && p[1] == '-' && p[2] == '-') {
            // It ends at its first "--", which must be followed by '>'; the parser looks for
            // "-->".
            const char* dashes = SkipPast(p + 3, end, "--");
            if (dashes && dashes < end && *dashes == '>') {
                m.next = dashes + 1;
            } else {
                m.notWellFormed = true;
                m.next = dashes ? SkipPast(p + 3, end, "-->") : nullptr;
            }
        } else if (end - p >= 8 && std::memcmp(p, "![CDATA[", 8) == 0) {
            m.next = SkipPast(p + 8, end, "]]>");
        } else if (end - p >= 9 && std::memcmp(p, "!DOCTYPE", 8) == 0 && IsXmlSpace(p[8])) {
            // A document type. Where it stands is for the check of the whole text to say.
            m.notWellFormed = true;
            m.next = detail::SkipDocumentType(p + 9, end);
        } else {
            // Another declaration ends at the first '>'.
            m.notWellFormed = true;
            m.next = SkipPast(p, end, ">");
        }
    } else {
        // A start tag: its name, then attributes whose quoted values may hold anything.
        m.kind = Markup::kStartTag;
        const char* name = p;
        bool notAName = false;
        p = SkipXmlName(p, end, kEndsElementName, notAName);
        if (notAName) {
            m.notWellFormed = true;
            p = SkipName<'?'>(p, end); // where the parser ends it
        }
        m.name = std::string_view(name, size_t(p - name));
        if (p < end && *p == '<')
            m.notWellFormed = true;
        // The attributes' names so far, to find one given twice: as many as the dialect's
        // elements have are compared here; an element with more is left to the check of the
        // whole text.
        static constexpr int kCompared = 48;
        const char* seen[kCompared]; // left uninitialised: only those filled are read
        size_t seenSize[kCompared];
        uint64_t hashes = 0; // a bit for each name's length and last byte: most names differ there
        int attributes = 0;
        while (p < end) {
            while (p < end && Is(*p, kSpace))
                ++p;
            if (p >= end)
                break;
            if (*p == '>') {
                m.next = p + 1;
                break;
            }
            if (*p == '/') {
                if (p + 1 < end && p[1] == '>') {
                    m.empty = true;
                    m.next = p + 2;
                }
                break;
            }
            // attribute name = "value"
            const char* attributeName = p;
            bool notAName = false;
            p = SkipXmlName(p, end, kEndsAttributeName, notAName);
            if (notAName) {
                m.notWellFormed = true;
                p = SkipName<'='>(p, end);
            }
            const std::string_view attribute(attributeName, size_t(p - attributeName));
            if (p < end && *p == '<')
                m.notWellFormed = true;
            if (attributes < kCompared) {
                const uint64_t bit = uint64_t(1)
                                     << ((attribute.size() * 7 + (attribute.empty() ? 0 : uint8_t(attribute.back()))) & 63);
                if (hashes & bit) {
                    for (int i = 0; i < attributes; ++i)
                        if (std::string_view(seen[i], seenSize[i]) == attribute)
                            m.notWellFormed = true;
                }
                hashes |= bit;
                seen[attributes] = attribute.data();
                seenSize[attributes++] = attribute.size();
            } else {
                m.notWellFormed = true;
            }
            while (p < end && Is(*p, kSpace))
                ++p;
            if (p >= end || *p != '=')
                break; // the parser stops here
            ++p;
            while (p < end && Is(*p, kSpace))
                ++p;
            if (p >= end || (*p != '"' && *p != '\''))
                break;
            const char quote = *p;
            const char* close = p + 1;
            while ((close = FindValueStop(close, end, quote)) && *close != quote) {
                if (*close == '<' || !detail::IsWellFormedReference(close, end))
                    m.notWellFormed = true;
                ++close;
            }
            if (!close)
                break;
            p = close + 1;
            if (p < end && !Is(*p, kSpace) && *p != '>' && *p != '/')
                m.notWellFormed = true; // the next attribute is not set apart by white space
        }
    }
    return m;
}

// Where an XML declaration may stand: the text's start, after a byte order mark.
inline const char* DeclarationPlace(const char* text, size_t size)
{
    return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
}

// The scan of the whole text; with `before`, of the markup that begins before it (read to its
// end, wherever that is), which finds the same start tag too deep if that begins before it.
// Without `children`, the Movie's children are not noted (the depth is all that is wanted).
NestingScan ScanNesting(const char* text, size_t size, int maxDepth, bool children = true,
                        const char* before = nullptr)
{
    NestingScan scan;
    const char* p = text;
    const char* end = text + size;
    const char* stop = before ? before : end;
    const char* declarationAt = DeclarationPlace(text, size);
    int depth = 0;
    // 0 before the first top-level Movie, 1 inside it, 2 after it.
    int movieState = 0;
    const char* childStart = nullptr;
    while (p < stop) {
        p = FindTagCheckingReferences(p, stop, scan.notWellFormed);
        if (!p || p + 1 >= end)
            break;
        const char* start = p;
        const Markup m = ReadMarkup(start, end, declarationAt);
        if (!m.next)
            return scan;
        scan.notWellFormed |= m.notWellFormed;
        p = m.next;
        if (m.kind == Markup::kEndTag) {
            if (depth > 0)
                --depth;
            if (movieState == 1 && depth == 1 && children)
                scan.movieChildren.push_back({childStart, p});
            else if (movieState == 1 && depth == 0)
                movieState = 2;
        } else if (m.kind == Markup::kStartTag) {
            if (depth == 0 && movieState == 0 && m.name == "Movie")
                movieState = m.empty ? 2 : 1;
            else if (movieState == 1 && depth == 1 && m.empty && children)
                scan.movieChildren.push_back({start, p});
            else if (movieState == 1 && depth == 1)
                childStart = start;
            if (!m.empty && ++depth > maxDepth) {
                scan.tooDeep = start;
                return scan;
            }
        }
    }
    scan.complete = true;
    return scan;
}

// A stretch of the text scanned on its own, as if it began outside any markup at its first
// '<', with depths counted from there.
struct ChunkScan {
    const char* first = nullptr;   // where it began (the end of the text when it holds no '<')
    const char* handoff = nullptr; // the first markup at or past the stretch (the end of the text)
    bool sure = true;              // false when it met markup cut off or refused
    bool notWellFormed = false;    // see NestingScan
    int endDepth = 0, minDepth = 0, maxDepth = 0;
    // The tags at depths within one of the lowest depth met so far: among them are all
    // those at the depths of the Movie and its children.
    struct Event {
        const char* start;
        const char* next;
        int depth; // of a start tag before it, of an end tag after it
        Markup::Kind kind;
        bool empty;
        bool movie;
    };
    std::vector<Event> events;
};

void ScanChunk(const char* first, const char* limit, const char* end, const char* declarationAt, ChunkScan& chunk)
{
    chunk.first = first;
    chunk.handoff = end;
    int depth = 0, low = 0, high = 0;
    for (const char* p = first; p < end;) {
        // The text up to the markup that begins the next stretch is this one's to check.
        p = FindTagCheckingReferences(p, end, chunk.notWellFormed);
        if (!p || p + 1 >= end)
            break;
        if (p >= limit) {
            chunk.handoff = p;
            break;
        }
        const char* start = p;
        const Markup m = ReadMarkup(start, end, declarationAt);
        if (!m.next) {
            chunk.sure = false;
            return;
        }
        chunk.notWellFormed |= m.notWellFormed;
        p = m.next;
        if (m.kind == Markup::kEndTag) {
            low = std::min(low, --depth);
            if (depth <= low + 1)
                chunk.events.push_back({start, p, depth, m.kind, false, false});
        } else if (m.kind == Markup::kStartTag) {
            if (depth <= low + 1)
                chunk.events.push_back({start, p, depth, m.kind, m.empty, m.name == "Movie"});
            if (!m.empty)
                high = std::max(high, ++depth);
        }
    }
    chunk.endDepth = depth;
    chunk.minDepth = low;
    chunk.maxDepth = high;
}

// ScanNesting on several threads: the text is cut into stretches scanned at once, each from
// its first '<'. The stretches are then joined in order; a stretch whose start the one
// before does not hand over exactly, or whose depths would differ from one scan's (a depth
// below 0, one beyond the limit), or any markup cut off, makes the result unsure, and the
// caller then scans the text on one thread.
bool ScanNestingInParallel(const char* text, size_t size, int maxDepth, size_t chunkBytes, unsigned threads,
                           NestingScan& scan)
{
    const char* end = text + size;
    const size_t count = std::max<size_t>(1, size / std::max<size_t>(chunkBytes, 1));
    std::vector<ChunkScan> chunks(count);
    ParallelFor(count, threads, [&](size_t k) {
        const char* from = text + size * k / count;
        const char* limit = k + 1 < count ? text + size * (k + 1) / count : end;
        const char* first = k == 0 ? from : FindByte(from, end, '<');
        ScanChunk(first ? first : end, limit, end, DeclarationPlace(text, size), chunks[k]);
    });
    int base = 0;
    int movieState = 0;
    const char* childStart = nullptr;
    for (size_t k = 0; k < count; ++k) {
        const ChunkScan& chunk = chunks[k];
        if (!chunk.sure || (k > 0 && chunks[k - 1].handoff != chunk.first) || base + chunk.minDepth < 0 ||
            base + chunk.maxDepth > maxDepth)
            return false;
        scan.notWellFormed |= chunk.notWellFormed;
        for (const ChunkScan::Event& e : chunk.events) {
            const int depth = base + e.depth;
            if (e.kind == Markup::kEndTag) {
                if (movieState == 1 && depth == 1)
                    scan.movieChildren.push_back({childStart, e.next});
                else if (movieState == 1 && depth == 0)
                    movieState = 2;
            } else if (depth == 0 && movieState == 0 && e.movie) {
                movieState = e.empty ? 2 : 1;
            } else if (movieState == 1 && depth == 1 && e.empty) {
                scan.movieChildren.push_back({e.start, e.next});
            } else if (movieState == 1 && depth == 1) {
                childStart = e.start;
            }
        }
        base += chunk.endDepth;
    }
    scan.complete = true;
    return true;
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

// A stretch of the document that a parser has written into, with the offsets of the line
// breaks it held before (as LineBreaks gives them, counted from the document's start).
struct RewrittenText {
    size_t begin = 0;
    size_t end = 0;
    std::vector<uint32_t> breaks;
};

// The line of an offset in the document, counted on the text as it was before any parser
// wrote into it: on the text itself while it is intact, on the offsets of its line breaks
// otherwise. A line feed right after a carriage return ends no line of its own. A text may
// be intact but for stretches parsed in place, whose breaks were noted before (in document
// order); none of them ends in a carriage return (each is an element, ending in '>').
class LineSource {
public:
    static LineSource OfText(const char* text, size_t size, const std::vector<RewrittenText>* rewritten = nullptr)
    {
        return LineSource(text, size, nullptr, rewritten);
    }
    static LineSource OfBreaks(const std::vector<uint32_t>* breaks) { return LineSource(nullptr, 0, breaks, nullptr); }

    int LineOf(size_t offset) const { return LinesOf({offset}).front(); }

    // The lines of offsets in increasing order, counted in one walk.
    std::vector<int> LinesOf(const std::vector<size_t>& offsets) const
    {
        std::vector<int> lines;
        lines.reserve(offsets.size());
        if (breaks_) {
            for (size_t offset : offsets)
                lines.push_back(1 + int(std::lower_bound(breaks_->begin(), breaks_->end(), offset) - breaks_->begin()));
            return lines;
        }
        int line = 1;
        size_t at = 0;
        size_t next = 0; // the first rewritten stretch that does not end at or before `at`
        for (size_t offset : offsets) {
            const size_t to = std::min(offset, size_);
            while (at < to) {
                while (rewritten_ && next < rewritten_->size() && (*rewritten_)[next].end <= at)
                    ++next;
                const RewrittenText* stretch = rewritten_ && next < rewritten_->size() ? &(*rewritten_)[next] : nullptr;
                if (stretch && stretch->begin <= at) {
                    // Inside a stretch parsed in place: its breaks as they were.
                    const size_t stop = std::min(to, stretch->end);
                    const auto first = std::lower_bound(stretch->breaks.begin(), stretch->breaks.end(), at);
                    line += int(std::lower_bound(first, stretch->breaks.end(), stop) - first);
                    at = stop;
                    continue;
                }
                for (const size_t stop = stretch ? std::min(to, stretch->begin) : to; at < stop; ++at) {
                    const char c = text_[at];
                    if (c == '\r' || (c == '\n' && (at == 0 || text_[at - 1] != '\r')))
                        ++line;
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

private:
    LineSource(const char* text, size_t size, const std::vector<uint32_t>* breaks,
               const std::vector<RewrittenText>* rewritten)
        : text_(text), size_(size), breaks_(breaks), rewritten_(rewritten)
    {
    }
    const char* text_;
    size_t size_;
    const std::vector<uint32_t>* breaks_;
    const std::vector<RewrittenText>* rewritten_;
};

// Hands the warnings gathered to the context's list, with their lines.
void DeliverWarnings(warnings::Collector* collector, const LineSource& lines, XmlWarnings* out)
{
    if (!collector || !out)
        return;
    std::vector<warnings::Collector::Entry> entries = collector->TakeSorted();
    std::vector<size_t> offsets;
    offsets.reserve(entries.size());
    for (const auto& e : entries)
        offsets.push_back(e.offset);
    const std::vector<int> numbers = lines.LinesOf(offsets);
    std::vector<XmlWarning> kept;
    kept.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        kept.push_back({numbers[i], std::move(entries[i].message)});
    out->Set(std::move(kept), collector->Total());
}

constexpr size_t kUpToNul = std::numeric_limits<size_t>::max();

void ReportTooDeep(const char* text, const char* tooDeep, XmlErrorInfo& error)
{
    error.line = GetErrorLine(text, tooDeep);
    error.message = "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
    error.offset = tooDeep - text;
}

// Parses text[0, size) (up to its first NUL for kUpToNul), which a NUL follows, in place once
// it is found well-formed; otherwise fills the error record and returns false. The error's
// line is counted on the text as it was before the parser wrote into it; the offsets of its
// line breaks are left in breaks for the lines of warnings, and the text's length (before the
// parser wrote its terminators) in *textSize when asked for. nestingScanned: the caller has
// already scanned the text, as it is, for nesting too deep and found none.
bool Parse(rapidxml::xml_document<char>& document, char* text, size_t size, XmlErrorInfo& error,
           std::vector<uint32_t>& breaks, size_t* textSize = nullptr, bool nestingScanned = false)
{
    error.Reset();
    if (!text)
        return false;
    if (size == kUpToNul)
        size = std::strlen(text);
    if (textSize)
        *textSize = size;
    if (size > std::numeric_limits<uint32_t>::max()) {
        error.message = "the document is larger than 4 GiB";
        return false;
    }
    if (!nestingScanned) {
        // A character XML does not allow refuses the text: nesting matters only in the markup
        // that begins before it, so that a text refused at its first bytes is not walked here.
        const NestingScan scan = ScanNesting(text, size, kMaxXmlDepth, false,
                                             detail::FindCharacterNotAllowed(text, text + size));
        if (scan.tooDeep) {
            ReportTooDeep(text, scan.tooDeep, error);
            return false;
        }
    }
    if (!CheckWellFormedXml(text, size, error))
        return false;
    breaks = LineBreaks(text, size);
    try {
        char* start = text + (ParseStart(text, size) - text);
        document.parse<rapidxml::parse_default | rapidxml::parse_validate_closing_tags>(start);
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        error.message = e.what();
        if (where && where >= text && where <= text + size) {
            uint32_t offset = uint32_t(where - text);
            error.line = 1 + int(std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin());
            error.offset = offset;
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

// Why a document that parsed holds no Movie element: its first top-level element, or that it
// has none. buffer is the text the document was parsed from, whose offsets lines counts.
void DescribeMissingMovie(const rapidxml::xml_document<char>& document, const char* buffer, const LineSource& lines,
                          XmlErrorInfo& error)
{
    const XmlNode* first = document.first_node();
    while (first && first->type() != rapidxml::node_element)
        first = first->next_sibling();
    if (!first) {
        error.reason = "the document holds no element; a movie is a <Movie> element";
        return;
    }
    const std::string name = warnings::Quote(NameOf(*first));
    if (EqualsIgnoreCase(NameOf(*first), "Movie"))
        error.reason = "the root element is <" + name + ">, not <Movie> (names are case-sensitive)";
    else
        error.reason = "the root element is <" + name + ">, not <Movie>";
    error.reasonLine = lines.LineOf(size_t(first->name() - buffer));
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
    if (version != h.version)
        warnings::Value(AttributeText(&movie, "SwfVersion"), "does not fit the version byte", "0");
    auto pixels = [&](const char* name) {
        int32_t v = ReadNumberAttribute<int32_t>(&movie, name);
        if (v > std::numeric_limits<int32_t>::max() / 20 || v < std::numeric_limits<int32_t>::min() / 20) {
            warnings::Value(AttributeText(&movie, name), "is too large for a size in twips", "0");
            return 0;
        }
        return v;
    };
    h.width = pixels("Width");
    h.height = pixels("Height");
    float rate = ParseFloat(AttributeText(&movie, "FrameRate"));
    h.frameRate = rate >= 0.0f && rate < 256.0f ? rate : 0.0f;
    if (!(rate >= 0.0f && rate < 256.0f))
        warnings::Value(AttributeText(&movie, "FrameRate"), "is not a frame rate from 0 to 256", "0");
    h.compressed = ReadBoolAttribute(&movie, "IsCompressed");
    if (warnings::Wanted()) {
        ForEachAttribute(movie, [&](std::string_view name, const XmlAttribute& a) {
            if (name != "SwfVersion" && name != "Width" && name != "Height" && name != "FrameRate" &&
                name != "IsCompressed")
                warnings::UnknownAttribute(a, movie);
        });
    }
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
// not divide, and the one that reports syntax errors. nestingScanned as for Parse.
DocumentResult ReadWholeDocument(char* text, size_t size, Xml2SwfContext& ctx, IProgressReporter* reporter,
                                 XmlErrorInfo& error, MovieDocument& out, bool nestingScanned)
{
    rapidxml::xml_document<char> document;
    std::vector<uint32_t> breaks;
    if (!Parse(document, text, size, error, breaks, nullptr, nestingScanned))
        return DocumentResult::kInvalid;
    const LineSource lines = LineSource::OfBreaks(&breaks);
    const XmlNode* root = FindMovie(document);
    if (!root) {
        DescribeMissingMovie(document, text, lines, error);
        return DocumentResult::kNoMovie;
    }
    std::optional<warnings::Collector> collector;
    if (ctx.warnings)
        collector.emplace(ctx.warnings->Limit());
    {
        warnings::Scope scope(collector ? &*collector : nullptr, text, text + size, 0);
        out.header = ReadMovieHeader(*root);
        ReadMovieTags(*root, ctx, reporter, out.tags);
    }
    DeliverWarnings(collector ? &*collector : nullptr, lines, ctx.warnings);
    return DocumentResult::kRead;
}

// Parses a copy of [begin, end), whose characters are known to be ones XML allows, into the
// document; false when it is not well-formed.
bool ParseCopy(rapidxml::xml_document<char>& document, std::vector<char>& copy, const char* begin, const char* end)
{
    copy.assign(begin, end);
    copy.push_back('\0');
    document.clear();
    try {
        document.parse<rapidxml::parse_default | rapidxml::parse_validate_closing_tags>(copy.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    return true;
}

// The outcome of one child of the Movie read on its own: the tag, or why there is none.
struct ChildResult {
    std::unique_ptr<SwfTag> tag;
    std::exception_ptr failure; // the tag reader's exception
    bool unreadable = false;     // the child's text does not parse as one element
};

// Reads the tag of a child of the Movie parsed on its own from the buffer [begin, end) (its
// text and the zero after it), which stands at `offset` in the document; the warnings go to
// the collector (when there is one) at their offsets in the document. A reader's exception
// is kept in the result; so is a child that did not parse as one element.
void ReadParsedChild(const rapidxml::xml_document<char>& fragment, const char* begin, const char* end, size_t offset,
                     Xml2SwfContext& ctx, bool readTag, warnings::Collector* collector, ChildResult& result)
{
    const XmlNode* node = fragment.first_node();
    if (!node || node->type() != rapidxml::node_element || node->next_sibling()) {
        result.unreadable = true;
        return;
    }
    if (!readTag)
        return; // only the syntax still matters
    warnings::Scope scope(collector, begin, end, offset);
    try {
        result.tag = ReadTagXml(*node, ctx);
    } catch (...) {
        result.failure = std::current_exception();
    }
}

// Parses one child of the Movie from a copy of its text and reads its tag.
void ReadChild(const char* text, const Span& span, rapidxml::xml_document<char>& fragment,
               std::vector<char>& fragmentText, Xml2SwfContext& ctx, bool readTag, warnings::Collector* collector,
               ChildResult& result)
{
    if (!ParseCopy(fragment, fragmentText, span.begin, span.end)) {
        result.unreadable = true;
        return;
    }
    ReadParsedChild(fragment, fragmentText.data(), fragmentText.data() + fragmentText.size(),
                    size_t(span.begin - text), ctx, readTag, collector, result);
}

// Ends the text at a child's end for its own lifetime, and then puts the byte there back, so
// that the child can be parsed where it stands.
class TextEndedAt {
public:
    explicit TextEndedAt(char* end) : end_(end), kept_(*end) { *end_ = '\0'; }
    ~TextEndedAt() { *end_ = kept_; }
    TextEndedAt(const TextEndedAt&) = delete;
    TextEndedAt& operator=(const TextEndedAt&) = delete;

private:
    char* end_;
    char kept_;
};

// True when every numeric character reference (&#...; or &#x...;) in the text of a value
// (an attribute's, or text between elements) is one the parser translates: it refuses one
// without its ';', or beyond the last character (0x10FFFF), as a syntax error. The digits are
// read as the parser reads them (hexadecimal letters and wrap-around included). The byte
// after the value, a quote or '<', is neither a digit nor ';'.
bool ReferencesTranslate(const char* value, size_t size)
{
    const auto& digits = rapidxml::internal::lookup_tables<0>::lookup_digits;
    const char* end = value + size;
    for (const char* p = value; (p = static_cast<const char*>(std::memchr(p, '&', size_t(end - p))));) {
        if (++p == end || *p != '#')
            continue;
        const bool hex = ++p < end && *p == 'x';
        if (hex)
            ++p;
        unsigned long code = 0;
        for (; p < end && digits[uint8_t(*p)] != 0xFF; ++p)
            code = code * (hex ? 16 : 10) + digits[uint8_t(*p)];
        if (code >= 0x110000 || p == end || *p != ';')
            return false;
    }
    return true;
}

// True when the parser, translating references, takes the element as it parsed without
// translating them: the element parsed in the parser's non-destructive mode, which finds every
// other syntax error.
bool ReferencesOfElementTranslate(const XmlNode& element)
{
    for (const XmlNode* node = &element; node;) {
        if (node->type() == rapidxml::node_element) {
            for (const XmlAttribute* a = node->first_attribute(); a; a = a->next_attribute())
                if (!ReferencesTranslate(a->value(), a->value_size()))
                    return false;
        } else if (node->type() == rapidxml::node_data && !ReferencesTranslate(node->value(), node->value_size())) {
            return false;
        }
        // The next node in document order within the element.
        if (node->type() == rapidxml::node_element && node->first_node()) {
            node = node->first_node();
            continue;
        }
        while (node != &element && !node->next_sibling())
            node = node->parent();
        node = node == &element ? nullptr : node->next_sibling();
    }
    return true;
}

// Whether a child of the Movie, [begin, end) in the document's text (its characters known to
// be ones XML allows), parses as one element where it stands; checked without changing the
// text.
bool ChildParsesInPlace(char* begin, char* end, rapidxml::xml_document<char>& fragment)
{
    TextEndedAt ended(end);
    fragment.clear();
    try {
        fragment.parse<rapidxml::parse_non_destructive | rapidxml::parse_validate_closing_tags>(begin);
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    const XmlNode* node = fragment.first_node();
    return node && node->type() == rapidxml::node_element && !node->next_sibling() &&
           ReferencesOfElementTranslate(*node);
}

// Parses a child of the Movie that ChildParsesInPlace accepted where it stands in the
// document's text, which the parser changes, and reads its tag. With a collector, the offsets
// of the child's line breaks are noted in `rewritten` first, for the lines of its warnings.
void ReadChildInPlace(char* text, const Span& span, rapidxml::xml_document<char>& fragment, Xml2SwfContext& ctx,
                      warnings::Collector* collector, std::vector<RewrittenText>& rewritten, ChildResult& result)
{
    char* begin = text + (span.begin - text);
    char* end = text + (span.end - text);
    const size_t offset = size_t(begin - text);
    if (collector) {
        RewrittenText& stretch = rewritten.emplace_back();
        stretch.begin = offset;
        stretch.end = offset + size_t(end - begin);
        stretch.breaks = LineBreaks(begin, size_t(end - begin));
        for (uint32_t& at : stretch.breaks)
            at += uint32_t(offset);
    }
    TextEndedAt ended(end);
    fragment.clear();
    try {
        fragment.parse<rapidxml::parse_default>(begin);
    } catch (const rapidxml::parse_error&) {
        result.unreadable = true; // not after the check; the caller's reading as one tree reports it
        return;
    }
    ReadParsedChild(fragment, begin, end + 1, offset, ctx, true, collector, result);
}

// Reads the children of the Movie on up to `threads` threads, in blocks of consecutive
// children with a parsed tree of their own. The outcome is the sequential one: the caller
// looks at the results in document order, and the warnings of the blocks are added to the
// collector in block order. A child after a failed reader is only parsed.
//
// A child of at least ctx.parseInPlaceFrom bytes is a block of its own, parsed in the text
// itself rather than a copy, on the calling thread once the others have parsed: first every
// such child is checked without changing the text, so that while any child does not parse
// the text is still whole for the caller's reading of it as one tree; then each is parsed
// and read. The stretches of the text so changed are noted in `rewritten` (with a collector);
// textChanged is set once the text is changed.
void ReadChildrenInParallel(char* text, const std::vector<Span>& spans, const Xml2SwfContext& ctx,
                            IProgressReporter* reporter, size_t progressTotal, size_t progressBefore,
                            unsigned threads, std::vector<ChildResult>& results, warnings::Collector* collector,
                            std::vector<RewrittenText>& rewritten, bool& textChanged)
{
    results.resize(spans.size());
    const auto inPlace = [&](size_t i) { return size_t(spans[i].end - spans[i].begin) >= ctx.parseInPlaceFrom; };
    // Blocks of about a sixteenth of a thread's share of the text, so that the threads
    // finish close together however the tags' sizes vary.
    size_t textSize = 0;
    for (const Span& span : spans)
        textSize += size_t(span.end - span.begin);
    const size_t target = std::max<size_t>(textSize / (size_t(threads) * 16), ctx.readRunBytes);
    std::vector<size_t> blockStarts;
    for (size_t i = 0, inBlock = target; i < spans.size(); ++i) {
        if (inBlock >= target || inPlace(i) || (i > 0 && inPlace(i - 1))) {
            blockStarts.push_back(i);
            inBlock = 0;
        }
        inBlock += size_t(spans[i].end - spans[i].begin);
    }
    blockStarts.push_back(spans.size());
    const size_t blocks = blockStarts.size() - 1;
    std::vector<std::optional<warnings::Collector>> blockWarnings(blocks);

    std::atomic<size_t> firstFailure{std::numeric_limits<size_t>::max()};
    std::atomic<bool> unreadable{false};
    std::mutex progressMutex;
    size_t done = 0;
    if (reporter)
        while (done < progressBefore)
            reporter->OnProgress(double(++done) / double(progressTotal));
    // What a child's reading leaves for the children after it: the earliest failure, or progress.
    const auto childRead = [&](size_t i, const ChildResult& result) {
        if (result.failure) {
            size_t seen = firstFailure.load(std::memory_order_relaxed);
            while (i < seen && !firstFailure.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
            }
        } else if (reporter) {
            std::lock_guard<std::mutex> lock(progressMutex);
            reporter->OnProgress(double(++done) / double(progressTotal));
        }
    };
    ParallelFor(blocks, threads, [&](size_t block) {
        if (collector)
            blockWarnings[block].emplace(collector->Limit());
        if (inPlace(blockStarts[block]))
            return; // read after the others
        Xml2SwfContext local = ctx;
        rapidxml::xml_document<char> fragment;
        std::vector<char> fragmentText;
        warnings::Collector* blockCollector = collector ? &*blockWarnings[block] : nullptr;
        for (size_t i = blockStarts[block]; i < blockStarts[block + 1]; ++i) {
            if (unreadable.load(std::memory_order_relaxed))
                return; // the document is read as one tree instead
            ChildResult& result = results[i];
            ReadChild(text, spans[i], fragment, fragmentText, local, i < firstFailure.load(std::memory_order_relaxed),
                      blockCollector, result);
            if (result.unreadable) {
                unreadable.store(true, std::memory_order_relaxed);
                return;
            }
            childRead(i, result);
        }
    });

    rapidxml::xml_document<char> fragment;
    for (size_t block = 0; block < blocks && !unreadable; ++block) {
        const size_t i = blockStarts[block];
        if (inPlace(i) && !ChildParsesInPlace(text + (spans[i].begin - text), text + (spans[i].end - text), fragment)) {
            results[i].unreadable = true;
            unreadable = true;
        }
    }
    for (size_t block = 0; block < blocks && !unreadable; ++block) {
        const size_t i = blockStarts[block];
        if (!inPlace(i) || i >= firstFailure)
            continue; // after a failed reader only the syntax mattered
        Xml2SwfContext local = ctx;
        textChanged = true;
        ReadChildInPlace(text, spans[i], fragment, local, collector ? &*blockWarnings[block] : nullptr, rewritten,
                         results[i]);
        if (results[i].unreadable)
            unreadable = true;
        else
            childRead(i, results[i]);
    }

    if (collector)
        for (std::optional<warnings::Collector>& block : blockWarnings)
            if (block)
                collector->Append(std::move(*block));
}

// Reads the Movie element's children one at a time, each parsed from a copy of its own text
// into a tree of its own, so that a large document never becomes one large tree. The rest of
// the document (the outline), with a placeholder element for each child, is parsed first. The
// caller has found every character of the text one that XML allows, and the scan at least one
// child (otherwise the outline would be a copy of the whole text). False when the
// division does not hold -- a syntax error anywhere, or a document that the scan saw
// otherwise than the parser does -- and the caller then reads the text as one tree, which
// gives exactly the result (and the error) of the parser: the text is then still as it was.
// A child too large to be copied (ctx.parseInPlaceFrom) is parsed in the text itself once
// every other child has parsed; the stretches so changed are noted in `rewritten` when
// there is a collector, and textChanged is set. An exception of a tag reader is passed on
// once the rest of the document has parsed. A large document, or one with a child parsed in
// place, has its children read in blocks, on several threads when there are. Warnings go to
// the collector (when there is one) at their offsets in the text.
bool ReadDividedDocument(char* text, size_t size, const NestingScan& scan, Xml2SwfContext& ctx,
                         IProgressReporter* reporter, MovieDocument& out, warnings::Collector* collector,
                         std::vector<RewrittenText>& rewritten, bool& textChanged)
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
    outlineText.insert(outlineText.end(), at, static_cast<const char*>(text + size));
    outlineText.push_back('\0');
    {
        XmlErrorInfo outlineError;
        if (!CheckWellFormedXml(outlineText.data(), outlineText.size() - 1, outlineError))
            return false;
    }
    rapidxml::xml_document<char> outline;
    try {
        outline.parse<rapidxml::parse_default>(outlineText.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    const XmlNode* root = FindMovie(outline);
    if (!root)
        return false;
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
    {
        // The Movie's start tag comes before its first child, where the outline and the text
        // are the same.
        warnings::Scope scope(collector, outlineText.data(), outlineText.data() + outlineText.size(), 0);
        out.header = ReadMovieHeader(*root);
    }

    const unsigned threads = std::max<size_t>(1, std::min<size_t>(ctx.readThreads, scan.movieChildren.size()));
    const bool inPlace = std::any_of(scan.movieChildren.begin(), scan.movieChildren.end(), [&](const Span& child) {
        return size_t(child.end - child.begin) >= ctx.parseInPlaceFrom;
    });
    if ((threads > 1 && size >= ctx.parallelReadAbove) || inPlace) {
        // The other children (text between the elements) hold no tag; they count for the
        // progress before the elements do.
        size_t others = count - elements;
        std::vector<ChildResult> results;
        ReadChildrenInParallel(text, scan.movieChildren, ctx, reporter, count, others, threads, results, collector,
                               rewritten, textChanged);
        for (const ChildResult& result : results)
            if (result.unreadable)
                return false;
        for (ChildResult& result : results) {
            if (result.failure)
                std::rethrow_exception(result.failure);
            if (result.tag)
                out.tags.push_back(SwfTagPtr(std::move(result.tag)));
        }
        return true;
    }

    rapidxml::xml_document<char> fragment;
    std::vector<char> fragmentText;
    std::exception_ptr readerFailure;
    size_t next = 0, n = 0;
    for (const XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element) {
            if (!readerFailure) {
                ++n;
                if (reporter)
                    reporter->OnProgress(double(n) / double(count));
            }
            continue;
        }
        ChildResult result;
        ReadChild(text, scan.movieChildren[next++], fragment, fragmentText, ctx, !readerFailure, collector, result);
        if (result.unreadable)
            return false;
        if (readerFailure)
            continue;
        if (result.failure) {
            readerFailure = result.failure;
            continue;
        }
        if (result.tag)
            out.tags.push_back(SwfTagPtr(std::move(result.tag)));
        ++n;
        if (reporter)
            reporter->OnProgress(double(n) / double(count));
    }
    if (readerFailure)
        std::rethrow_exception(readerFailure);
    return true;
}

// The first byte of the text that is not UTF-8 or is a character XML does not allow; null when
// there is none. A long text is looked at on up to `threads` threads, in stretches of about
// stretchBytes that begin at the first byte of a character, with the result of one walk.
const char* FindCharacterNotAllowed(const char* text, size_t size, unsigned threads, size_t stretchBytes)
{
    const size_t count = threads < 2 ? 1 : std::max<size_t>(1, size / std::max<size_t>(stretchBytes, 1));
    if (count == 1)
        return detail::FindCharacterNotAllowed(text, text + size);
    // A stretch does not begin on a continuation byte: a sequence is looked at whole by the
    // stretch where it begins. (Beyond three, continuation bytes are not UTF-8 anyway.)
    std::vector<const char*> bounds(count + 1);
    bounds[0] = text;
    bounds[count] = text + size;
    for (size_t k = 1; k < count; ++k) {
        const char* at = text + size * k / count;
        for (int i = 0; i < 3 && (uint8_t(*at) & 0xC0) == 0x80; ++i)
            ++at;
        bounds[k] = at;
    }
    std::vector<const char*> found(count, nullptr);
    std::atomic<size_t> first{count};
    ParallelFor(count, threads, [&](size_t k) {
        if (k > first.load(std::memory_order_relaxed))
            return; // a stretch before it holds one
        found[k] = detail::FindCharacterNotAllowed(bounds[k], bounds[k + 1]);
        if (found[k]) {
            size_t seen = first.load(std::memory_order_relaxed);
            while (k < seen && !first.compare_exchange_weak(seen, k, std::memory_order_relaxed)) {
            }
        }
    });
    const size_t k = first.load();
    return k < count ? found[k] : nullptr;
}

// Reads a document of the dialect: divided into its tags when it can be, as one tree
// otherwise.
DocumentResult ReadDocument(char* text, size_t size, Xml2SwfContext& ctx, IProgressReporter* reporter,
                            XmlErrorInfo& error, MovieDocument& out)
{
    error.Reset();
    if (ctx.warnings)
        ctx.warnings->Clear();
    if (!text)
        return DocumentResult::kInvalid;
    if (size == kUpToNul)
        size = std::strlen(text);
    if (size > std::numeric_limits<uint32_t>::max()) {
        error.message = "the document is larger than 4 GiB";
        return DocumentResult::kInvalid;
    }
    // The characters first: a text that holds one XML does not allow is refused, whatever else
    // it holds, by the one check of the whole text below; nothing is copied or divided for it,
    // and its nesting matters only in the markup that begins before that character.
    const unsigned threads = ctx.readThreads;
    const bool parallel = threads >= 2 && size >= ctx.parallelReadAbove;
    const size_t stretchBytes = std::max(size / (size_t(std::max(threads, 1u)) * 4), 16 * ctx.readRunBytes);
    if (const char* bad = FindCharacterNotAllowed(text, size, parallel ? threads : 1, stretchBytes)) {
        const NestingScan scan = ScanNesting(text, size, kMaxXmlDepth, false, bad);
        if (scan.tooDeep) {
            ReportTooDeep(text, scan.tooDeep, error);
            return DocumentResult::kInvalid;
        }
        return ReadWholeDocument(text, size, ctx, reporter, error, out, true);
    }
    NestingScan scan;
    if (!parallel || !ScanNestingInParallel(text, size, kMaxXmlDepth, stretchBytes, threads, scan))
        scan = ScanNesting(text, size, kMaxXmlDepth);
    if (scan.tooDeep) {
        ReportTooDeep(text, scan.tooDeep, error);
        return DocumentResult::kInvalid;
    }
    bool textChanged = false;
    // A Movie without element children is read as one tree: dividing it would only copy it.
    if (scan.complete && !scan.notWellFormed && !scan.movieChildren.empty()) {
        // The warnings of a division that does not hold are dropped with it.
        std::optional<warnings::Collector> collector;
        if (ctx.warnings)
            collector.emplace(ctx.warnings->Limit());
        std::vector<RewrittenText> rewritten;
        if (ReadDividedDocument(text, size, scan, ctx, reporter, out, collector ? &*collector : nullptr, rewritten,
                                textChanged)) {
            DeliverWarnings(collector ? &*collector : nullptr, LineSource::OfText(text, size, &rewritten),
                            ctx.warnings);
            return DocumentResult::kRead;
        }
        out = MovieDocument();
        error.Reset();
    }
    // The scan above holds for the text as long as nothing was parsed in place.
    return ReadWholeDocument(text, size, ctx, reporter, error, out, !textChanged);
}

} // namespace

bool ParseXmlText(rapidxml::xml_document<char>& document, char* text, XmlErrorInfo& error)
{
    std::vector<uint32_t> breaks;
    return Parse(document, text, kUpToNul, error, breaks);
}

bool ParseWellFormedXml(rapidxml::xml_document<char>& document, char* text, size_t size, XmlErrorInfo& error)
{
    std::vector<uint32_t> breaks;
    if (!text) {
        error.Reset();
        return false;
    }
    return Parse(document, text, size, error, breaks);
}

XmlOutline ScanXmlOutline(const char* text, size_t size, int maxDepth, unsigned threads, size_t runBytes)
{
    XmlOutline outline;
    if (!text)
        return outline;
    NestingScan scan;
    if (threads < 2 ||
        !ScanNestingInParallel(text, size, maxDepth, std::max(size / (size_t(threads) * 4), 16 * runBytes), threads,
                               scan))
        scan = ScanNesting(text, size, maxDepth);
    outline.tooDeep = scan.tooDeep;
    outline.complete = scan.complete;
    outline.movieChildren.reserve(scan.movieChildren.size());
    for (const Span& child : scan.movieChildren)
        outline.movieChildren.emplace_back(child.begin, child.end);
    return outline;
}

const char* FindElementTooDeep(const char* text, size_t size, int maxDepth, const char* before)
{
    return text ? ScanNesting(text, size, maxDepth, false, before).tooDeep : nullptr;
}

bool ConvertXmlToMovie(std::shared_ptr<SwfMovieSafe>& movie, XmlErrorInfo& error, Xml2SwfContext& ctx, char* text,
                       IProgressReporter* reporter)
{
    return ConvertXmlToMovie(movie, error, ctx, text, kUpToNul, reporter);
}

bool ConvertXmlToMovie(std::shared_ptr<SwfMovieSafe>& movie, XmlErrorInfo& error, Xml2SwfContext& ctx, char* text,
                       size_t size, IProgressReporter* reporter)
{
    MovieDocument document;
    if (ReadDocument(text, size, ctx, reporter, error, document) != DocumentResult::kRead)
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
    return ConvertXmlToTarget(reporter, target, ctx, error, text, kUpToNul);
}

bool ConvertXmlToTarget(IProgressReporter* reporter, IXml2SwfConversionTarget* target, Xml2SwfContext& ctx,
                        XmlErrorInfo& error, char* text, size_t size)
{
    MovieDocument document;
    if (ReadDocument(text, size, ctx, reporter, error, document) != DocumentResult::kRead)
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
    return ConvertXmlToTag(text, kUpToNul, tag, ctx, error);
}

bool ConvertXmlToTag(char* text, size_t size, SwfTagPtr& tag, Xml2SwfContext& ctx, XmlErrorInfo& error)
{
    tag.reset();
    if (ctx.warnings)
        ctx.warnings->Clear();
    rapidxml::xml_document<char> document;
    std::vector<uint32_t> breaks;
    if (!Parse(document, text, size, error, breaks, &size))
        return false;
    const LineSource lines = LineSource::OfBreaks(&breaks);
    const XmlNode* first = document.first_node();
    if (!first) {
        error.reason = "the text holds no element";
        return false;
    }
    std::optional<warnings::Collector> collector;
    if (ctx.warnings)
        collector.emplace(ctx.warnings->Limit());
    std::unique_ptr<SwfTag> read;
    {
        warnings::Scope scope(collector ? &*collector : nullptr, text, text + size, 0);
        read = ReadTagXml(*first, ctx);
    }
    DeliverWarnings(collector ? &*collector : nullptr, lines, ctx.warnings);
    if (!read) {
        error.reason = first->type() == rapidxml::node_element
                           ? std::string("<").append(warnings::Quote(NameOf(*first))).append("> is not a tag")
                           : std::string("the text does not begin with an element");
        error.reasonLine = lines.LineOf(size_t((first->type() == rapidxml::node_element ? first->name() : first->value()) - text));
        return false;
    }
    tag = SwfTagPtr(std::move(read));
    return true;
}

std::unique_ptr<SwfTag> ReadTagXml(const XmlNode& node, Xml2SwfContext& ctx)
{
    if (node.type() != rapidxml::node_element)
        return nullptr;
    bool found = false;
    uint16_t code = ctx.LookupTagCode(NameOf(node), found);
    if (!found) {
        warnings::Element(node, "is not a tag; skipped");
        return nullptr;
    }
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

#include "XmlWellFormed.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "XmlReading.h"
#include "XmlWarnings.h"

namespace xml2swf {

namespace {

// A place in the text that is wrong, and what is wrong there.
struct Problem {
    const char* at = nullptr;
    std::string message;
};

std::string Hex(uint32_t code)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[code & 15]);
        code >>= 4;
    } while (code);
    while (digits.size() < 4)
        digits.insert(digits.begin(), '0');
    return "U+" + digits;
}

// Whether a code point is a character XML allows.
inline bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

inline bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at p (a byte of 0x80 or above) when it is a valid one that
// encodes a character XML allows; 0 otherwise, with the problem described.
size_t CheckSequence(const uint8_t* p, const uint8_t* end, std::string& why)
{
    const uint8_t b = p[0];
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0; // shorter forms are overlong
        else if (b == 0xED)
            high = 0x9F; // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    }
    const auto notUtf8 = [&] {
        why = "bytes that are not UTF-8";
        return size_t(0);
    };
    if (length == 0 || size_t(end - p) < length || p[1] < low || p[1] > high)
        return notUtf8();
    for (size_t i = 2; i < length; ++i)
        if (!IsContinuation(p[i]))
            return notUtf8();
    if (length == 3 && b == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) {
        why = "the character " + Hex(p[2] == 0xBE ? 0xFFFE : 0xFFFF) + ", which XML does not allow";
        return 0;
    }
    return length;
}

#if defined(__x86_64__)
// Past the plain ASCII text from p on (bytes from 0x20 to 0x7F, tab, line feed and carriage
// return), thirty-two bytes at a time, on processors that have the instructions for it.
__attribute__((target("avx2"))) const uint8_t* SkipPlainTextWide(const uint8_t* p, const uint8_t* stop)
{
    const __m256i limit = _mm256_set1_epi8(0x20), tab = _mm256_set1_epi8('\t'), lf = _mm256_set1_epi8('\n'),
                  cr = _mm256_set1_epi8('\r');
    while (stop - p >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i breaks =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, tab), _mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr)));
        // Signed, the bytes below 0x20 and those of 0x80 and above are the ones less than 0x20.
        const unsigned odd = unsigned(_mm256_movemask_epi8(_mm256_andnot_si256(breaks, _mm256_cmpgt_epi8(limit, v))));
        if (odd)
            return p + __builtin_ctz(odd);
        p += 32;
    }
    return p;
}

const bool kWide = __builtin_cpu_supports("avx2");
#endif

// The first byte of [text, end) where the text is not UTF-8 or holds a character XML does not
// allow; null when there is none. Sixteen bytes of plain ASCII text are looked at together.
const char* FirstBadCharacter(const char* text, const char* end, std::string& why)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* stop = reinterpret_cast<const uint8_t*>(end);
    while (p < stop) {
#if defined(__x86_64__)
        if (kWide)
            p = SkipPlainTextWide(p, stop);
#endif
#if defined(__SSE2__)
        // Signed, the bytes below 0x20 and those of 0x80 and above are the ones less than 0x20.
        const __m128i limit = _mm_set1_epi8(0x20), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'),
                      cr = _mm_set1_epi8('\r');
        const auto odd = [&](const uint8_t* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i breaks =
                _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
            return _mm_andnot_si128(breaks, _mm_cmplt_epi8(v, limit));
        };
        // Thirty-two bytes a step while nothing is found, then sixteen.
        while (stop - p >= 32 && _mm_movemask_epi8(_mm_or_si128(odd(p), odd(p + 16))) == 0)
            p += 32;
        while (stop - p >= 16) {
            const unsigned found = unsigned(_mm_movemask_epi8(odd(p)));
            if (found) {
                p += __builtin_ctz(found);
                break;
            }
            p += 16;
        }
        if (p >= stop)
            break;
#endif
        const uint8_t b = *p;
        if (b >= 0x80) {
            const size_t length = CheckSequence(p, stop, why);
            if (!length)
                return reinterpret_cast<const char*>(p);
            p += length;
        } else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            why = b == 0 ? std::string("a NUL character, which XML does not allow")
                         : "the control character " + Hex(b) + ", which XML does not allow";
            return reinterpret_cast<const char*>(p);
        } else {
            ++p;
        }
    }
    return nullptr;
}

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Classes of bytes: those that end an element's or an attribute's name (as the parser ends
// them, and '<', which cannot stand in a name: "<<Movie" is refused where it stands), those a
// value or text stops at, and those an XML name may begin with and hold.
enum : uint8_t { kEndsElementName = 1, kEndsAttributeName = 2, kStopsValue = 4, kStartsName = 8, kInName = 16 };

constexpr std::array<uint8_t, 256> MakeClasses()
{
    std::array<uint8_t, 256> classes{};
    for (unsigned c = 0; c < 256; ++c) {
        if (detail::kNameBytes[c] & detail::kNameStartByte)
            classes[c] |= kStartsName;
        if (detail::kNameBytes[c] & detail::kNameByte)
            classes[c] |= kInName;
    }
    for (unsigned char c : {' ', '\t', '\r', '\n', '/', '>', '?', '<', '\0'})
        classes[c] |= kEndsElementName | kEndsAttributeName;
    for (unsigned char c : {'=', '!'})
        classes[c] |= kEndsAttributeName;
    for (unsigned char c : {'"', '\'', '<', '&'})
        classes[c] |= kStopsValue;
    return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline bool StopsValue(char c) { return (kClasses[uint8_t(c)] & kStopsValue) != 0; }

// The first byte from p on that ends a name of the class, or end.
template <uint8_t nameClass>
inline const char* SkipName(const char* p, const char* end)
{
    while (p < end && !(kClasses[uint8_t(*p)] & nameClass))
        ++p;
    return p;
}

// The first quote, '<' or '&' from p on, or end. Sixteen bytes are looked at together while
// that many are left.
inline const char* SkipValue(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\''), lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, dq), _mm_cmpeq_epi8(v, sq)), _mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)))));
        if (found)
            return p + __builtin_ctz(found);
        p += 16;
    }
#endif
    while (p < end && !StopsValue(*p))
        ++p;
    return p;
}

// The first '<', '&' or '>' from p on, or end. Sixteen bytes are looked at together while
// that many are left.
inline const char* FindTextStop(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), gt = _mm_set1_epi8('>');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned found = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)), _mm_cmpeq_epi8(v, gt))));
        if (found)
            return p + __builtin_ctz(found);
        p += 16;
    }
#endif
    while (p < end && *p != '<' && *p != '&' && *p != '>')
        ++p;
    return p;
}

// The name that starts at `name` as the parser reads it: up to a byte of nameClass (or end),
// where q is left. A problem when those bytes are not an XML name; an empty name is the
// caller's to judge. `what` says whose name it is.
template <uint8_t nameClass>
bool CheckName(const char* name, const char*& q, const char* end, const char* what, Problem& problem)
{
    q = name;
    if (q < end && (kClasses[uint8_t(*q)] & kStartsName))
        for (++q; q < end && (kClasses[uint8_t(*q)] & kInName);)
            ++q;
    if (q >= end || (kClasses[uint8_t(*q)] & nameClass))
        return true; // a name, or none (the caller says why)
    // A byte the parser takes into the name: one a name cannot begin with, or cannot hold.
    const char* bad = q;
    q = SkipName<nameClass>(q, end);
    const std::string quoted = std::string(what) + " \"" + warnings::Quote(std::string_view(name, size_t(q - name))) + '"';
    if (bad == name && (kClasses[uint8_t(*name)] & kInName))
        problem = {name, quoted + " begins with '" + std::string(1, *name) + "'; a name begins with a letter, '_' or ':'"};
    else
        problem = {name, quoted + " holds '" + std::string(1, *bad) + "', which a name cannot hold"};
    return false;
}

enum class Outcome {
    kWellFormed,
    kProblem, // the problem says what and where
    kSyntax,  // markup the parser is left to report, at problem.at
    kCutOff,  // the scan reached its limit (a bad character) inside markup or with elements open
};

// Checks the reference whose '&' is at p (before end): a problem when it is not one XML
// defines or names no character XML allows; left to the parser when the parser refuses it
// (a character reference without its ';', or beyond the last character).
Outcome CheckReference(const char* p, const char* end, Problem& problem)
{
    const char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        const bool hex = q < end && *q == 'x';
        if (hex)
            ++q;
        const char* digits = q;
        uint32_t code = 0;
        bool tooLarge = false;
        for (; q < end; ++q) {
            unsigned digit;
            if (*q >= '0' && *q <= '9')
                digit = unsigned(*q - '0');
            else if (hex && *q >= 'a' && *q <= 'f')
                digit = unsigned(*q - 'a' + 10);
            else if (hex && *q >= 'A' && *q <= 'F')
                digit = unsigned(*q - 'A' + 10);
            else
                break;
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF) {
                tooLarge = true;
                code = 0x110000;
            }
        }
        if (q == digits) {
            problem = {p, "a character reference must be &#digits; or &#xhex-digits; (a bare '&' is written &amp;)"};
            return Outcome::kProblem;
        }
        if (q >= end || *q != ';') {
            problem = {p, "a character reference without its ';'"};
            return Outcome::kSyntax;
        }
        if (tooLarge || !IsXmlChar(code)) {
            problem = {p, "the character reference " + warnings::Quote(std::string_view(p, size_t(q + 1 - p))) +
                              " names no character XML allows"};
            return tooLarge ? Outcome::kSyntax : Outcome::kProblem;
        }
        return Outcome::kWellFormed;
    }
    const char* name = q;
    while (q < end && q - name < 32 && *q != ';' && !IsSpace(*q) && *q != '&' && *q != '<' && *q != '"' && *q != '\'')
        ++q;
    if (q < end && *q == ';') {
        const std::string_view entity(name, size_t(q - name));
        if (entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" || entity == "apos")
            return Outcome::kWellFormed;
        if (!entity.empty()) {
            problem = {p, "the entity " + warnings::Quote(std::string_view(p, size_t(q + 1 - p))) +
                              " is not defined (XML defines only &amp; &lt; &gt; &quot; &apos;)"};
            return Outcome::kProblem;
        }
    }
    problem = {p, "a bare '&' (it is written &amp;)"};
    return Outcome::kProblem;
}

// Past the first terminator at or after p, or null.
const char* SkipPast(const char* p, const char* end, std::string_view terminator)
{
    while (size_t(end - p) >= terminator.size()) {
        p = static_cast<const char*>(std::memchr(p, terminator[0], size_t(end - p) - (terminator.size() - 1)));
        if (!p)
            return nullptr;
        if (std::memcmp(p, terminator.data(), terminator.size()) == 0)
            return p + terminator.size();
        ++p;
    }
    return nullptr;
}

struct OpenElement {
    std::string_view name;
    const char* start;
};

// The structure of [text, limit): markup, references, the root element and what stands around
// it. The parts of the grammar that the parser checks are followed only far enough to find
// the end of each piece of markup; where that fails the parser is left to say why.
class StructureScan {
public:
    // limit is the end of the text, or the first bad character in it.
    StructureScan(const char* text, const char* limit, bool limitIsEnd)
        : text_(text), limit_(limit), limitIsEnd_(limitIsEnd), open_(Scratch().open)
    {
        open_.clear();
    }

    Outcome Run(Problem& problem)
    {
        const char* p = text_;
        if (limit_ - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
            p += 3;
        start_ = p;
        while (p < limit_) {
            const char* lt;
            if (open_.empty()) {
                // Around the root: white space only.
                for (lt = p; lt < limit_ && IsSpace(*lt); ++lt) {
                }
                if (lt < limit_ && *lt != '<') {
                    problem = {lt, rootClosed_ ? "text after the root element" : "text before the root element"};
                    return Outcome::kProblem;
                }
            } else {
                // Text inside the root: its references, and no "]]>" (which ends only CDATA).
                for (lt = FindTextStop(p, limit_); lt < limit_ && *lt != '<'; lt = FindTextStop(lt + 1, limit_)) {
                    if (*lt == '>') {
                        if (lt - p >= 2 && lt[-1] == ']' && lt[-2] == ']') {
                            problem = {lt - 2, "\"]]>\" in text (it is written ]]&gt;)"};
                            return Outcome::kProblem;
                        }
                        continue;
                    }
                    const Outcome outcome = CheckReference(lt, limit_, problem);
                    if (outcome != Outcome::kWellFormed)
                        return outcome;
                }
            }
            if (lt >= limit_)
                break;
            const Outcome outcome = Markup(lt, p, problem);
            if (outcome != Outcome::kWellFormed)
                return outcome;
        }
        if (!open_.empty() && !limitIsEnd_)
            return Cut(problem, limit_);
        if (!open_.empty()) {
            const OpenElement& innermost = open_.back();
            problem = {innermost.start,
                       "unexpected end of data: <" + warnings::Quote(innermost.name) + "> is not closed"};
            return Outcome::kProblem;
        }
        return Outcome::kWellFormed;
    }

private:
    Outcome Cut(Problem& problem, const char* at)
    {
        problem.at = at;
        return Outcome::kCutOff;
    }

    // The markup whose '<' is at lt; p is moved past it.
    Outcome Markup(const char* lt, const char*& p, Problem& problem)
    {
        const char* q = lt + 1;
        if (q >= limit_)
            return Cut(problem, lt);
        if (*q == '/')
            return EndTag(lt, p, problem);
        if (*q == '?')
            return ProcessingInstruction(lt, p, problem);
        if (*q == '!') {
            if (limit_ - q >= 3 && q[1] == '-' && q[2] == '-') {
                // The comment ends at its first "--", which must be followed by '>'.
                const char* dashes = SkipPast(q + 3, limit_, "--");
                if (!dashes || dashes >= limit_)
                    return Cut(problem, lt);
                if (*dashes != '>') {
                    problem = {dashes - 2, "\"--\" inside a comment (only the \"-->\" that ends it may hold two dashes)"};
                    return Outcome::kProblem;
                }
                p = dashes + 1;
                return Outcome::kWellFormed;
            }
            if (limit_ - q >= 8 && std::memcmp(q, "![CDATA[", 8) == 0) {
                if (open_.empty()) {
                    problem = {lt, rootClosed_ ? "CDATA after the root element" : "CDATA before the root element"};
                    return Outcome::kProblem;
                }
                const char* next = SkipPast(q + 8, limit_, "]]>");
                if (!next)
                    return Cut(problem, lt);
                p = next;
                return Outcome::kWellFormed;
            }
            if (limit_ - q >= 9 && std::memcmp(q, "!DOCTYPE", 8) == 0 && IsSpace(q[8])) {
                if (rootSeen_ || doctypeSeen_) {
                    problem = {lt, rootSeen_ ? "a document type after the root element"
                                             : "a second document type"};
                    return Outcome::kProblem;
                }
                doctypeSeen_ = true;
                const char* next = detail::SkipDocumentType(q + 9, limit_);
                if (!next)
                    return Cut(problem, lt);
                p = next;
                return Outcome::kWellFormed;
            }
            problem = {lt, "a declaration that XML does not allow here"};
            return Outcome::kSyntax;
        }
        return StartTag(lt, p, problem);
    }

    // A processing instruction, or the XML declaration, whose "<?" is at lt.
    Outcome ProcessingInstruction(const char* lt, const char*& p, Problem& problem)
    {
        const char* next = SkipPast(lt + 2, limit_, "?>");
        if (!next)
            return Cut(problem, lt);
        const char* close = next - 2;
        // The target: up to white space or the "?>" that ends the instruction.
        const char* target = lt + 2;
        const char* q = target;
        while (q < close && !IsSpace(*q))
            ++q;
        const std::string_view name(target, size_t(q - target));
        if (name.empty()) {
            problem = {lt, "a processing instruction without a target (a name right after \"<?\")"};
            return Outcome::kProblem;
        }
        for (const char* b = target; b < q; ++b) {
            if (!(detail::kNameBytes[uint8_t(*b)] & (b == target ? detail::kNameStartByte : detail::kNameByte))) {
                problem = {target, "the processing instruction target \"" + warnings::Quote(name) + "\" is not an XML name"};
                return Outcome::kProblem;
            }
        }
        p = next;
        if (!EqualsIgnoreCase(name, "xml"))
            return Outcome::kWellFormed;
        if (name != "xml") {
            problem = {lt, "the processing instruction target \"" + warnings::Quote(name) +
                               "\" is reserved (the XML declaration is written <?xml ...?>)"};
            return Outcome::kProblem;
        }
        if (lt != start_) {
            problem = {lt, declarationSeen_ ? "a second XML declaration"
                                            : "an XML declaration that is not at the very start of the document"};
            return Outcome::kProblem;
        }
        declarationSeen_ = true;
        return Declaration(q, close, problem);
    }

    // The XML declaration's pseudo-attributes, from just after "<?xml" up to its "?>" at close:
    // version, then encoding and standalone, both optional.
    static Outcome Declaration(const char* q, const char* close, Problem& problem)
    {
        static constexpr const char* kForm =
            "a malformed XML declaration (it is <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>, "
            "encoding and standalone optional, in that order)";
        enum { kVersion, kEncoding, kStandalone, kNone } expected = kVersion;
        for (;;) {
            const char* spaced = q;
            while (q < close && IsSpace(*q))
                ++q;
            if (q >= close)
                break;
            if (q == spaced) {
                problem = {q, kForm};
                return Outcome::kProblem;
            }
            const char* nameStart = q;
            while (q < close && *q >= 'a' && *q <= 'z')
                ++q;
            const std::string_view name(nameStart, size_t(q - nameStart));
            while (q < close && IsSpace(*q))
                ++q;
            if (q >= close || *q != '=') {
                problem = {expected == kVersion ? nameStart : q, expected == kVersion && name != "version"
                                                                      ? "the XML declaration has no version (it begins <?xml version=\"1.0\")"
                                                                      : kForm};
                return Outcome::kProblem;
            }
            ++q;
            while (q < close && IsSpace(*q))
                ++q;
            if (q >= close || (*q != '"' && *q != '\'')) {
                problem = {q, kForm};
                return Outcome::kProblem;
            }
            const char* valueStart = q + 1;
            const char* valueEnd = static_cast<const char*>(std::memchr(valueStart, *q, size_t(close - valueStart)));
            if (!valueEnd) {
                problem = {q, kForm};
                return Outcome::kProblem;
            }
            const std::string_view value(valueStart, size_t(valueEnd - valueStart));
            q = valueEnd + 1;
            if (name == "version" && expected == kVersion) {
                const bool digits = value.size() > 2 && value.substr(0, 2) == "1." &&
                                    std::all_of(value.begin() + 2, value.end(), [](char c) { return c >= '0' && c <= '9'; });
                if (!digits) {
                    problem = {valueStart, "the XML declaration names the version \"" + warnings::Quote(value) +
                                               "\"; only XML 1.x is read"};
                    return Outcome::kProblem;
                }
                expected = kEncoding;
            } else if (expected == kVersion) {
                problem = {nameStart, "the XML declaration has no version (it begins <?xml version=\"1.0\")"};
                return Outcome::kProblem;
            } else if (name == "encoding" && expected == kEncoding) {
                if (!EqualsIgnoreCase(value, "UTF-8")) {
                    problem = {valueStart, "the XML declaration names the encoding \"" + warnings::Quote(value) +
                                               "\"; only UTF-8 is read"};
                    return Outcome::kProblem;
                }
                expected = kStandalone;
            } else if (name == "standalone" && expected != kNone && (value == "yes" || value == "no")) {
                expected = kNone;
            } else {
                problem = {nameStart, kForm};
                return Outcome::kProblem;
            }
        }
        if (expected == kVersion) {
            problem = {q, "the XML declaration has no version (it begins <?xml version=\"1.0\")"};
            return Outcome::kProblem;
        }
        return Outcome::kWellFormed;
    }

    Outcome EndTag(const char* lt, const char*& p, Problem& problem)
    {
        const char* name = lt + 2;
        const char* q = SkipName<kEndsElementName>(name, limit_);
        const std::string_view closing(name, size_t(q - name));
        while (q < limit_ && IsSpace(*q))
            ++q;
        if (q >= limit_)
            return Cut(problem, lt);
        if (*q != '>' || closing.empty() || open_.empty()) {
            problem = {lt, "a closing tag that closes no element"};
            return Outcome::kSyntax;
        }
        if (closing != open_.back().name) {
            // The parser, checking closing tags, reports it in its words.
            problem = {lt, "invalid closing tag name: </" + warnings::Quote(closing) + "> does not close <" +
                               warnings::Quote(open_.back().name) + ">"};
            return Outcome::kSyntax;
        }
        open_.pop_back();
        if (open_.empty())
            rootClosed_ = true;
        p = q + 1;
        return Outcome::kWellFormed;
    }

    Outcome StartTag(const char* lt, const char*& p, Problem& problem)
    {
        const char* name = lt + 1;
        const char* q;
        if (!CheckName<kEndsElementName>(name, q, limit_, "the element name", problem))
            return Outcome::kProblem;
        if (q >= limit_)
            return Cut(problem, lt);
        if (q == name) {
            problem = {lt, "expected element name"};
            return Outcome::kSyntax;
        }
        if (open_.empty() && rootSeen_) {
            problem = {lt, "a second root element (a document has one)"};
            return Outcome::kProblem;
        }
        const std::string_view elementName(name, size_t(q - name));
        // The names of the attributes so far: the first few here, all of them in a set once
        // there are more.
        static constexpr size_t kCompared = 16;
        std::string_view seen[kCompared];
        size_t attributes = 0;
        for (;;) {
            while (q < limit_ && IsSpace(*q))
                ++q;
            if (q >= limit_)
                return Cut(problem, lt);
            if (*q == '>') {
                ++q;
                break;
            }
            if (*q == '/') {
                if (q + 1 >= limit_)
                    return Cut(problem, lt);
                if (q[1] != '>') {
                    problem = {q, "expected >"};
                    return Outcome::kSyntax;
                }
                p = q + 2;
                rootSeen_ = true;
                if (open_.empty())
                    rootClosed_ = true;
                return Outcome::kWellFormed;
            }
            const char* attributeName = q;
            if (!CheckName<kEndsAttributeName>(attributeName, q, limit_, "the attribute name", problem))
                return Outcome::kProblem;
            const std::string_view attribute(attributeName, size_t(q - attributeName));
            while (q < limit_ && IsSpace(*q))
                ++q;
            if (q >= limit_)
                return Cut(problem, lt);
            if (attribute.empty() || *q != '=') {
                problem = {q, attribute.empty() ? "expected attribute name" : "expected ="};
                return Outcome::kSyntax;
            }
            ++q;
            while (q < limit_ && IsSpace(*q))
                ++q;
            if (q >= limit_)
                return Cut(problem, lt);
            if (*q != '"' && *q != '\'') {
                problem = {q, "expected ' or \""};
                return Outcome::kSyntax;
            }
            const char quote = *q;
            const char* close = q + 1;
            for (;; ++close) {
                close = SkipValue(close, limit_);
                if (close >= limit_)
                    return Cut(problem, lt);
                if (*close == quote)
                    break;
                if (*close == '<') {
                    problem = {close, "a '<' in the value of " + warnings::Quote(attribute) + " (it is written &lt;)"};
                    return Outcome::kProblem;
                }
                if (*close == '&') {
                    const Outcome outcome = CheckReference(close, limit_, problem);
                    if (outcome != Outcome::kWellFormed)
                        return outcome;
                }
            }
            bool repeated = false;
            if (attributes < kCompared) {
                for (size_t i = 0; i < attributes && !repeated; ++i)
                    repeated = seen[i] == attribute;
                seen[attributes] = attribute;
                if (attributes + 1 == kCompared)
                    manyAttributes_.assign(seen, seen + kCompared);
            } else {
                repeated = !manyAttributes_.Insert(attribute);
            }
            ++attributes;
            if (repeated) {
                problem = {attributeName,
                           "the attribute " + warnings::Quote(attribute) + " is given twice on <" +
                               warnings::Quote(elementName) + ">"};
                return Outcome::kProblem;
            }
            q = close + 1;
            if (q < limit_ && !(kClasses[uint8_t(*q)] & kEndsAttributeName)) {
                // Another attribute's name right after the value (the parser would take it).
                const char* next = SkipName<kEndsAttributeName>(q, limit_);
                problem = {q, "the attributes " + warnings::Quote(attribute) + " and " +
                                  warnings::Quote(std::string_view(q, size_t(next - q))) +
                                  " are not separated by white space"};
                return Outcome::kProblem;
            }
        }
        if (open_.size() >= size_t(kMaxXmlDepth)) {
            problem = {lt, "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels"};
            return Outcome::kProblem;
        }
        open_.push_back({elementName, lt});
        rootSeen_ = true;
        p = q;
        return Outcome::kWellFormed;
    }

    // The lists are kept from one check to the next on each thread: a document read in parts
    // is checked part by part, most of them small.
    struct Lists {
        std::vector<OpenElement> open;
    };
    static Lists& Scratch()
    {
        thread_local Lists lists;
        return lists;
    }

    const char* text_;
    const char* limit_;
    const char* start_ = nullptr; // the text's first byte after a byte order mark
    bool limitIsEnd_;
    std::vector<OpenElement>& open_;
    // The names of an element's attributes once there are many of them.
    class NameSet {
    public:
        void assign(const std::string_view* begin, const std::string_view* end)
        {
            names_.clear();
            names_.insert(begin, end);
        }
        // False when the set holds the name already.
        bool Insert(std::string_view name) { return names_.insert(name).second; }

    private:
        std::unordered_set<std::string_view> names_;
    } manyAttributes_;
    bool rootSeen_ = false;
    bool rootClosed_ = false;
    bool doctypeSeen_ = false;
    bool declarationSeen_ = false;
};

void Report(const char* text, const char* at, std::string message, XmlErrorInfo& error)
{
    error.line = GetErrorLine(text, at);
    error.offset = at ? (long long)(at - text) : -1;
    error.message = std::move(message);
}

// Just past the line break that ends the line of `at` (a CR LF pair is one break), or end.
const char* PastLineEnd(const char* at, const char* end)
{
    for (const char* p = at; p < end; ++p) {
        if (*p == '\n')
            return p + 1;
        if (*p == '\r')
            return p + 1 < end && p[1] == '\n' ? p + 2 : p + 1;
    }
    return end;
}

// What the parser says about the text: its message and place, when it refuses it before
// `until` (the end of the text, or the start of a line after which nothing it says is wanted:
// the rest is then neither copied nor parsed).
bool ParserRefuses(const char* text, size_t size, const char* until, Problem& problem)
{
    // The parser's recursion follows the nesting, which the scan only followed up to the place
    // it stopped.
    const char* tooDeep = FindElementTooDeep(text, size, kMaxXmlDepth, until);
    const char* stop = tooDeep ? tooDeep : until;
    std::vector<char> copy(text, stop);
    copy.push_back('\0');
    rapidxml::xml_document<char> document;
    try {
        // Past a document type, which the parser would end at a ']' or '>' in quotes.
        char* start = copy.data() + (ParseStart(copy.data(), size_t(stop - text)) - copy.data());
        document.parse<rapidxml::parse_default | rapidxml::parse_validate_closing_tags>(start);
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        const size_t length = copy.size() - 1;
        if (where && where >= copy.data() && where <= copy.data() + length) {
            const size_t at = size_t(where - copy.data());
            if (tooDeep && at == length)
                problem = {tooDeep, "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels"};
            else if (at < length || until == text + size)
                problem = {text + at, e.what()};
            else
                return false; // where the copy ends: the text goes on there
            return true;
        }
    }
    return false;
}

} // namespace

const char* detail::FindCharacterNotAllowed(const char* begin, const char* end)
{
    std::string why;
    return FirstBadCharacter(begin, end, why);
}

bool detail::IsWellFormedReference(const char* amp, const char* end)
{
    Problem problem;
    return CheckReference(amp, end, problem) == Outcome::kWellFormed;
}

const char* detail::SkipDocumentType(const char* p, const char* end)
{
    bool inBrackets = false;
    while (p < end) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            const void* quote = std::memchr(p + 1, c, size_t(end - p - 1));
            if (!quote)
                return nullptr;
            p = static_cast<const char*>(quote) + 1;
        } else if (inBrackets && c == '<' && end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            if (!(p = SkipPast(p + 4, end, "-->")))
                return nullptr;
        } else if (inBrackets && c == '<' && end - p >= 2 && p[1] == '?') {
            if (!(p = SkipPast(p + 2, end, "?>")))
                return nullptr;
        } else if (c == '[' || c == ']') {
            inBrackets = c == '[';
            ++p;
        } else if (c == '>' && !inBrackets) {
            return p + 1;
        } else {
            ++p;
        }
    }
    return nullptr;
}

const char* ParseStart(const char* text, size_t size)
{
    if (!text)
        return text;
    const char* end = text + size;
    const char* p = text;
    if (size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    while (p) {
        while (p < end && IsSpace(*p))
            ++p;
        if (end - p >= 2 && p[0] == '<' && p[1] == '?') {
            p = SkipPast(p + 2, end, "?>");
        } else if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            p = SkipPast(p + 4, end, "-->");
        } else if (end - p >= 10 && std::memcmp(p, "<!DOCTYPE", 9) == 0 && IsSpace(p[9])) {
            const char* after = detail::SkipDocumentType(p + 10, end);
            return after ? after : text;
        } else {
            break;
        }
    }
    return text;
}

bool CheckWellFormedXml(const char* text, size_t size, XmlErrorInfo& error)
{
    error.Reset();
    if (!text)
        return size == 0;
    const char* end = text + size;
    std::string badCharacter;
    const char* bad = FirstBadCharacter(text, end, badCharacter);
    StructureScan scan(text, bad ? bad : end, !bad);
    Problem problem;
    switch (scan.Run(problem)) {
    case Outcome::kWellFormed:
        if (!bad)
            return true;
        break;
    case Outcome::kProblem:
        Report(text, problem.at, std::move(problem.message), error);
        return false;
    case Outcome::kSyntax: {
        // Markup the parser refuses: its message, unless it refuses only a later line.
        Problem parsers;
        if (ParserRefuses(text, size, PastLineEnd(problem.at, end), parsers) &&
            GetErrorLine(text, parsers.at) <= GetErrorLine(text, problem.at))
            problem = std::move(parsers);
        Report(text, problem.at, std::move(problem.message), error);
        return false;
    }
    case Outcome::kCutOff:
        if (!bad) {
            // Markup cut off by the end of the text: the parser says how.
            Problem parsers;
            if (!ParserRefuses(text, size, end, parsers))
                parsers = {problem.at, "unexpected end of data"};
            Report(text, parsers.at, std::move(parsers.message), error);
            return false;
        }
        break;
    }
    Report(text, bad, std::move(badCharacter), error);
    return false;
}

} // namespace xml2swf

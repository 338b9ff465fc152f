/*
 * Colours XML text for the editor. TextBuffer hands out UTF-16 units, and XmlTokenizer turns them
 * into tokens with one token of lookahead, asking a name registry for each word's category.
 * SwfSyntaxHighlighter walks the tokens and emits ColorSpans coloured through SyntaxColorTable.
 * The UTF-8 helpers decode bytes to UTF-16 while recording each unit's byte offset, so spans found
 * on the decoded text can be moved back to byte positions. HighlightLineWindow picks where to
 * start tokenizing a long line, so that a window into it is coloured as if the line had been read
 * from a tag start.
 */
#include "SyntaxHighlighter.h"

#include <QChar>

#include <algorithm>
#include <cstring>
#include <string>

#include "NameRegistry.h"
#include "TextCodecs.h"

namespace qorv {

char16_t TextBuffer::Next()
{
    // A zero unit counts as the end: Next then returns 0 without moving, so repeated calls stay at
    // the end.
    if (position_ >= text_.size() || text_[position_].unicode() == 0)
        return 0;
    return text_[position_++].unicode();
}

char16_t TextBuffer::Peek() const
{
    // Peek does not stop at a zero unit, but it returns 0 for it all the same.
    return position_ < text_.size() ? text_[position_].unicode() : 0;
}

bool IsWordUnit(char16_t unit)
{
    // ASCII is checked by hand and other units go to QChar. As a result '_', '-' and ':' are not
    // word units, and "xml:lang" reads as two words with ':' between them.
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
    const QChar c(unit);
    return c.isLetter() || c.isDigit();
}

int XmlTokenizer::Scan()
{
    // Only spaces are skipped here. A tab or line break comes back as kTokenOther, which Advance
    // steps over.
    while (buffer_.Peek() == u' ')
        buffer_.Next();
    lookaheadStart_ = buffer_.Position();
    const char16_t c = buffer_.Next();
    switch (c) {
    case 0:
        return kTokenEnd;
    case u'"':
        // The string token runs to the closing quote, or to the end of the text when there is
        // none.
        for (char16_t u = buffer_.Next(); u != 0 && u != u'"'; u = buffer_.Next()) {
        }
        return kTokenString;
    case u'/':
        return kTokenSlash;
    case u'<':
        return kTokenOpen;
    case u'=':
        return kTokenEquals;
    case u'>':
        return kTokenClose;
    default:
        break;
    }
    if (!IsWordUnit(c))
        return kTokenOther;
    word_.assign(1, c);
    while (IsWordUnit(buffer_.Peek()))
        word_.push_back(buffer_.Next());
    // A word the registry does not know is a plain kTokenWord.
    const std::optional<int> category = words_.Find(QStringView(word_.data(), qsizetype(word_.size())));
    return category ? *category : kTokenWord;
}

int XmlTokenizer::Advance()
{
    const int kind = lookahead_;
    // The start and length are taken before the next Scan, while the position still sits at the
    // end of the lookahead token; Scan moves both.
    tokenStart_ = lookaheadStart_;
    tokenLength_ = buffer_.Position() - lookaheadStart_;
    int next;
    // Other tokens are skipped here, so the lookahead Advance leaves is never kTokenOther.
    do {
        next = Scan();
    } while (next == kTokenOther);
    lookahead_ = next;
    return kind;
}

uint32_t ParseHexColor(std::string_view text)
{
    // The mask keeps the low 24 bits of whatever ParseColorText returns and drops the top byte.
    return xml2swf::ParseColorText(text) & 0xFFFFFFu;
}

SyntaxColorTable::SyntaxColorTable()
{
    struct Entry {
        int kind;
        const char* text;
    };
    static constexpr Entry kEntries[] = {
        {kTokenTagWord, "0000CD"},       {kTokenStructWord, "4876FF"}, {kTokenActionWord, "836FFF"},
        {kTokenAttributeWord, "2E8B57"}, {kTokenString, "B22222"},     {kTokenWord, "000000"},
        {kTokenOther, "000000"},         {kTokenEnd, "000000"},
    };
    for (const Entry& e : kEntries)
        colors_[size_t(e.kind + 1)] = ParseHexColor(e.text);
}

uint32_t SyntaxColorTable::ColorOf(int kind) const
{
    // A kind outside kTokenEnd..kTokenAttributeWord gets the colour of a plain word.
    return kind >= kTokenEnd && kind <= kTokenAttributeWord ? colors_[size_t(kind + 1)] : colors_[size_t(kTokenWord + 1)];
}

std::vector<ColorSpan> SwfSyntaxHighlighter::Highlight(QStringView rangeText, qsizetype rangeStart) const
{
    std::vector<ColorSpan> spans;
    if (rangeText.isEmpty())
        return spans;
    auto color = [&](qsizetype start, qsizetype length, int kind) {
        spans.push_back({rangeStart + start, length, kind, colors_.ColorOf(kind)});
    };
    // The whole range first gets the plain-word colour. The spans that follow cover parts of it
    // and come later in the vector.
    color(0, rangeText.size(), kTokenWord);

    TextBuffer buffer(rangeText);
    XmlTokenizer tokens(buffer, words_);
    tokens.Start();
    int previous = kTokenOther; // none yet
    for (;;) {
        if (tokens.Lookahead() == kTokenString) {
            tokens.Advance();
            color(tokens.TokenStart(), tokens.TokenLength(), kTokenString);
        } else if (tokens.Lookahead() >= kTokenStructWord && (previous == kTokenOpen || previous == kTokenSlash)) {
            const int kind = tokens.Advance();
            if (tokens.Lookahead() != kTokenEquals)
                color(tokens.TokenStart(), tokens.TokenLength(), kind);
        }
        // The token after a coloured name or string is stepped over uncoloured.
        previous = tokens.Advance();
        if (previous == kTokenEnd)
            break;
    }
    return spans;
}

namespace {

// Decodes the character at bytes[i]: gives its code point (U+FFFD for a byte that does not
// start a valid sequence) and how many bytes it takes.
size_t DecodeUtf8Char(const unsigned char* p, size_t n, size_t i, char32_t& c)
{
    auto continuation = [&](size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
    const unsigned char b = p[i];
    // Starts as U+FFFD, so every branch that rejects its sequence falls through to one byte of
    // U+FFFD.
    c = 0xFFFD;
    if (b < 0x80) {
        c = b;
    } else if (b >= 0xC2 && b <= 0xDF && continuation(i + 1)) {
        c = char32_t(b & 0x1F) << 6 | (p[i + 1] & 0x3F);
        return 2;
    } else if (b >= 0xE0 && b <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
        const char32_t v = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
        // Overlong forms below U+0800 and the surrogate range are rejected.
        if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
            c = v;
            return 3;
        }
    } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
        const char32_t v = char32_t(b & 0x07) << 18 | char32_t(p[i + 1] & 0x3F) << 12 |
                           char32_t(p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F);
        // Overlong forms and values past U+10FFFF are rejected.
        if (v >= 0x10000 && v <= 0x10FFFF) {
            c = v;
            return 4;
        }
    }
    return 1;
}

} // namespace

Utf16WithOffsets DecodeUtf8WithOffsets(std::string_view bytes)
{
    Utf16WithOffsets out;
    // The byte count bounds the unit count, since a 4-byte character gives only two units.
    out.text.reserve(bytes.size());
    out.offsets.reserve(bytes.size() + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        char32_t c;
        const size_t length = DecodeUtf8Char(p, n, i, c);
        // A code point above U+FFFF is split into a surrogate pair, and both units get the byte
        // offset of the character.
        if (c >= 0x10000) {
            out.text.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.text.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
            out.offsets.push_back(qsizetype(i));
            out.offsets.push_back(qsizetype(i));
        } else {
            out.text.push_back(char16_t(c));
            out.offsets.push_back(qsizetype(i));
        }
        i += length;
    }
    // The last offset is the byte length, so offsets has one entry more than text, and a span
    // ending at the last unit maps to n. For example, "aé" (61 C3 A9) gives 2 units and offsets
    // {0, 1, 3}.
    out.offsets.push_back(qsizetype(n));
    return out;
}

std::u16string DecodeUtf8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        char32_t c;
        i += DecodeUtf8Char(p, n, i, c);
        if (c >= 0x10000) {
            text.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text.push_back(char16_t(c));
        }
    }
    return text;
}

void UnitsToUtf8Offsets(std::string_view bytes, std::vector<qsizetype>& positions)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    qsizetype unit = 0;
    // i and unit carry over from one position to the next, so positions must be in ascending
    // order. Each position is replaced in place by its byte offset.
    for (qsizetype& position : positions) {
        while (unit < position && i < n) {
            char32_t c;
            const size_t length = DecodeUtf8Char(p, n, i, c);
            const qsizetype units = c >= 0x10000 ? 2 : 1;
            if (unit + units > position)
                break; // inside a character of two units: it starts at its first byte
            unit += units;
            i += length;
        }
        // A position past the text ends at n. For "a", a 4-byte character and "b", positions {1,
        // 2, 3} become {1, 1, 5}.
        position = qsizetype(i);
    }
}

std::vector<ColorSpan> HighlightUtf8(const ISyntaxHighlighter& highlighter, std::string_view rangeBytes,
                                     qsizetype rangeStart)
{
    const Utf16WithOffsets decoded = DecodeUtf8WithOffsets(rangeBytes);
    std::vector<ColorSpan> spans =
        highlighter.Highlight(QStringView(decoded.text.data(), qsizetype(decoded.text.size())), 0);
    for (ColorSpan& span : spans) {
        const qsizetype begin = decoded.offsets[size_t(span.start)];
        const qsizetype end = decoded.offsets[size_t(span.start + span.length)];
        span.start = rangeStart + begin;
        span.length = end - begin;
    }
    return spans;
}

namespace {

// The searches over the bytes before a window, which may be megabytes: the C library's, which
// read many bytes at a time.
qsizetype LastOf(std::string_view bytes, char c)
{
    // memrchr is a GNU C library extension. An empty range gives -1 without calling it.
    const void* found = bytes.empty() ? nullptr : memrchr(bytes.data(), c, bytes.size());
    return found ? qsizetype(static_cast<const char*>(found) - bytes.data()) : -1;
}

size_t CountOf(std::string_view bytes, char c)
{
    size_t count = 0;
    // Each hit moves p one past it, so the next memchr starts after the byte just found.
    for (const char *p = bytes.data(), *end = p + bytes.size();
         p < end && (p = static_cast<const char*>(std::memchr(p, c, size_t(end - p)))) != nullptr; ++p)
        ++count;
    return count;
}

} // namespace

WindowSpans HighlightLineWindow(const ISyntaxHighlighter& highlighter, std::string_view lineBytes,
                                qsizetype windowStart, qsizetype margin, qsizetype rangeStart)
{
    const qsizetype size = qsizetype(lineBytes.size());
    // A window start outside the line is clamped into it, and a negative margin counts as 0.
    windowStart = std::clamp<qsizetype>(windowStart, 0, size);
    margin = std::max<qsizetype>(margin, 0);
    const std::string_view before = lineBytes.substr(0, size_t(windowStart));
    // A "<" starts a tag outside any string: from the last one, the line reads as from its start.
    const qsizetype open = LastOf(before, '<');
    const qsizetype tagStart = open < 0 ? 0 : open;
    WindowSpans out;
    auto tokenizeFrom = [&](qsizetype from) {
        out.styledFrom = rangeStart + from;
        out.spans = HighlightUtf8(highlighter, lineBytes.substr(size_t(from)), rangeStart + from);
    };
    // When the tag start lies within the margin, the line is read from there; styledFrom is then
    // that tag start.
    if (windowStart - tagStart <= margin) {
        tokenizeFrom(tagStart);
        return out;
    }
    const std::string_view sinceTag = before.substr(size_t(tagStart));
    const qsizetype lastQuoteAt = LastOf(sinceTag, '"');
    // Made absolute; -1 when no quote follows the tag start.
    const qsizetype lastQuote = lastQuoteAt < 0 ? -1 : tagStart + lastQuoteAt;
    // An odd number of quotes since the tag start means the window opens inside a string. For
    // example, with margin 100, a tag at 10 and quotes at 20, 30 and 40, a window at 5000 is
    // inside the string opened at 40, too far back to read from.
    const bool inString = CountOf(sinceTag, '"') % 2 != 0;
    if (inString) {
        if (windowStart - lastQuote <= margin) {
            tokenizeFrom(lastQuote);
            return out;
        }
        // The window starts deep inside a string: read it as a string opened just before.
        std::string text(1, '"');
        text.append(lineBytes.substr(size_t(windowStart)));
        out.styledFrom = rangeStart + windowStart;
        // The added quote is byte 0 of text, so a range start one below windowStart puts it at
        // windowStart - 1 and keeps the line's own bytes at their true offsets.
        out.spans = HighlightUtf8(highlighter, text, rangeStart + windowStart - 1);
        for (ColorSpan& span : out.spans) {
            // Spans that begin on the added quote are cut to start at styledFrom, so no span
            // reaches before it.
            if (span.start < out.styledFrom) {
                span.length -= out.styledFrom - span.start;
                span.start = out.styledFrom;
            }
        }
        return out;
    }
    // Outside strings: back to a ">" or "=" (after either, a tag name cannot follow), within the
    // margin and after the last string.
    const qsizetype lowest = std::max({tagStart, lastQuote + 1, windowStart - margin});
    qsizetype from = windowStart;
    // For example, with a window at 500, margin 100 and the nearest "=" at byte 460, tokenizing
    // starts at 461. With neither byte within reach it starts at lowest.
    while (from > lowest && lineBytes[size_t(from - 1)] != '>' && lineBytes[size_t(from - 1)] != '=')
        --from;
    tokenizeFrom(from);
    return out;
}

} // namespace qorv

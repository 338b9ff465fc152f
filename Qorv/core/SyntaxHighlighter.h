#pragma once
// Colouring of the XML text view. The view hands over the text of one range (what is
// visible, or one line); the highlighter splits it into tokens and answers with colour spans:
// the whole range in the base colour first, then the names of start and end tags in the
// colour of their word category and the double-quoted strings in the string colour. The
// view applies the spans outside its undo history; nothing here touches the text.

#include <QStringView>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qorv {

class WordCategoryMap;

// A source of UTF-16 code units read one at a time. A unit 0 ends the text.
class ITextBuffer {
public:
    // The unit at the current position, then one further; 0 at the end (the position stays).
    virtual char16_t Next() = 0;
    // The unit at the current position without moving; 0 at the end.
    virtual char16_t Peek() const = 0;
    // The current index.
    virtual qsizetype Position() const = 0;
    virtual ~ITextBuffer() = default;
};

// ITextBuffer over a text the caller keeps alive. A unit 0 inside the text ends it there.
class TextBuffer final : public ITextBuffer {
public:
    explicit TextBuffer(QStringView text) : text_(text) {}
    char16_t Next() override;
    char16_t Peek() const override;
    qsizetype Position() const override { return position_; }

private:
    QStringView text_;
    qsizetype position_ = 0;
};

// Token kinds of the colouring.
enum TokenKind : int {
    kTokenEnd = -1,       // end of the text
    kTokenOther = 0,      // any other single unit
    kTokenWord = 1,       // a word the word categories do not list
    kTokenString = 2,     // a double-quoted string, quotes included
    kTokenOpen = 3,       // "<"
    kTokenClose = 4,      // ">"
    kTokenSlash = 5,      // "/"
    kTokenEquals = 6,     // "="
    kTokenStructWord = 7, // words of the four categories carry the category as their kind
    kTokenActionWord = 8,
    kTokenTagWord = 9,
    kTokenAttributeWord = 10,
};

// Splits a text into tokens. Only U+0020 is skipped between tokens; tabs and line breaks are
// tokens of kind 0. A word is a run of Unicode letters and decimal digits (so underscores,
// hyphens, colons and full stops end it); its kind is its category, or 1 when unlisted.
class XmlTokenizer {
public:
    XmlTokenizer(ITextBuffer& buffer, const WordCategoryMap& words) : buffer_(buffer), words_(words) {}

    // Reads the next token and gives its kind; also notes its start.
    int Scan();
    // Steps over the lookahead token: gives its kind and records its start and length, then
    // scans the next lookahead, passing over tokens of kind 0.
    int Advance();
    // The first lookahead: one scan (a kind-0 token is not passed over).
    void Start() { lookahead_ = Scan(); }

    int Lookahead() const { return lookahead_; }
    qsizetype LookaheadStart() const { return lookaheadStart_; }
    // The token last stepped over by Advance.
    qsizetype TokenStart() const { return tokenStart_; }
    qsizetype TokenLength() const { return tokenLength_; }

private:
    ITextBuffer& buffer_;
    const WordCategoryMap& words_;
    int lookahead_ = kTokenEnd;
    qsizetype lookaheadStart_ = 0;
    qsizetype tokenStart_ = 0;
    qsizetype tokenLength_ = 0;
    std::u16string word_; // the word being read
};

// True for the units that make up words: Unicode letters and decimal digits.
bool IsWordUnit(char16_t unit);

// A colour text of six hexadecimal digits (RRGGBB) as the value 0xRRGGBB.
uint32_t ParseHexColor(std::string_view text);

// Token kind -> colour (0xRRGGBB).
class SyntaxColorTable {
public:
    SyntaxColorTable();
    uint32_t ColorOf(int kind) const;

private:
    std::array<uint32_t, 12> colors_{}; // kinds -1..10
};

// One colour span: [start, start + length) in the positions the range was given in.
struct ColorSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    int kind = kTokenWord;
    uint32_t color = 0; // 0xRRGGBB

    bool operator==(const ColorSpan&) const = default;
};

class ISyntaxHighlighter {
public:
    virtual ~ISyntaxHighlighter() = default;
    // The colour spans of a range whose text is rangeText and which starts at rangeStart.
    // The first span covers the whole range in the base colour; later spans override it.
    // An empty range gives no span.
    virtual std::vector<ColorSpan> Highlight(QStringView rangeText, qsizetype rangeStart) const = 0;
};

// The colouring of the dialect: names after "<" or "/" in the colour of their category
// (unless "=" follows), double-quoted strings in the string colour, everything else black.
class SwfSyntaxHighlighter final : public ISyntaxHighlighter {
public:
    // The word categories must outlive the highlighter (the catalogue's live for the run).
    explicit SwfSyntaxHighlighter(const WordCategoryMap& words) : words_(words) {}
    std::vector<ColorSpan> Highlight(QStringView rangeText, qsizetype rangeStart) const override;

    const SyntaxColorTable& Colors() const { return colors_; }

private:
    const WordCategoryMap& words_;
    SyntaxColorTable colors_;
};

// The same spans for a range held as UTF-8 bytes (the text view keeps its text so): the
// tokens are those of the range's UTF-16 text, and the spans come back in byte offsets added
// to rangeStart. Bytes that are not valid UTF-8 read as one U+FFFD each.
std::vector<ColorSpan> HighlightUtf8(const ISyntaxHighlighter& highlighter, std::string_view rangeBytes,
                                     qsizetype rangeStart);

// The spans of a window of a long line, from the byte windowStart of the line to the end of
// lineBytes (the line's bytes from its start; rangeStart is the line's position): what
// colouring the whole line would give there, while only a bounded stretch is tokenized.
// Tokenizing starts at a safe point at most `margin` bytes before the window: the line's last
// "<" before it, the quote that opens a string holding the window's start (a string longer
// than the margin is taken up at the window), or a ">" or "=" outside strings. The bytes
// further back are only searched for "<" and quotes. The spans start at or after the first
// byte they colour, which the result gives too (it is at most windowStart).
struct WindowSpans {
    qsizetype styledFrom = 0; // a position like rangeStart
    std::vector<ColorSpan> spans;
};
WindowSpans HighlightLineWindow(const ISyntaxHighlighter& highlighter, std::string_view lineBytes,
                                qsizetype windowStart, qsizetype margin, qsizetype rangeStart);

// The UTF-16 text of UTF-8 bytes and, for each unit and for the end, the byte offset it
// starts at (a character of two units starts both at its first byte).
struct Utf16WithOffsets {
    std::u16string text;
    std::vector<qsizetype> offsets; // text.size() + 1 entries
};
Utf16WithOffsets DecodeUtf8WithOffsets(std::string_view bytes);
// The same UTF-16 text without the offsets.
std::u16string DecodeUtf8(std::string_view bytes);
// Unit positions of DecodeUtf8(bytes), ascending, turned into the byte offsets they start at
// (the offsets DecodeUtf8WithOffsets gives them), in one walk over the bytes.
void UnitsToUtf8Offsets(std::string_view bytes, std::vector<qsizetype>& positions);

} // namespace qorv

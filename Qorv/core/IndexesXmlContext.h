#pragma once
// The parse behind the index pane: the XML text of a document view, parsed in place with its
// table of line breaks, giving every element's name in document order; and the resource
// category of each tag element name.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SwfParallel.h"

namespace qorv {

// The resource categories of the index pane, in the order of their indexes.
enum ResourceCategory : int {
    kCategoryShapes = 0,
    kCategoryBitmaps,
    kCategoryMorphing,
    kCategoryFontText,
    kCategorySounds,
    kCategoryButtons,
    kCategorySprites,
    kCategoryVideo,
    kCategoryBinaryData,
    kCategoryNone, // 9: every other name
};
constexpr int kResourceCategoryCount = 9;

// The label of a category item ("Shapes" ...); empty for kCategoryNone.
QString ResourceCategoryLabel(int category);

// One element as the parse found it: where its name is in the text and how deep it is (0 for
// the elements at the top of the document).
struct IndexElement {
    uint32_t offset;
    uint32_t length;
    uint32_t depth;
};

// How a large text is parsed. A text of at least parallelAbove bytes whose root is a Movie
// element is parsed one child of the Movie at a time, on up to `threads` threads in runs of at
// least runBytes of text; the outcome (elements, or the parser's error) is always that of
// parsing the whole text at once, which is what a smaller text gets, and what any text gets
// whose division does not hold.
struct IndexParseOptions {
    size_t parallelAbove = 2 << 20;
    size_t runBytes = 64 << 10;
    unsigned threads = libswf::HardwareThreads();
};

class IndexesXmlContext {
public:
    // Parses the UTF-8 text[0, size), followed by a NUL, which the caller keeps alive for the
    // life of this context; the parse leaves its bytes as they are. Forgets any earlier text.
    // False without a text; true otherwise, also after a syntax error (HasError). A text that
    // is not well-formed gives the error of the editor's XML check (CheckWellFormedXml): the
    // same place and message, whether the text is parsed whole or one child at a time.
    bool Parse(char* text, size_t size, const IndexParseOptions& options = IndexParseOptions());
    // The same up to the text's first NUL.
    bool Parse(char* text, const IndexParseOptions& options = IndexParseOptions());

    bool HasText() const { return text_ != nullptr; }
    bool HasError() const { return errorPosition_ >= 0; }
    // Offset in the text where the parser stopped; -1 without an error.
    int64_t ErrorPosition() const { return errorPosition_; }
    // The parser's message.
    QString GetErrorText() const;

    // 0-based line of an offset in the text: the number of line breaks at or before it (a
    // line feed, a lone carriage return, or the line feed of a CR LF pair); -1 outside the
    // text or without one.
    int LineOfPosition(int64_t position) const;
    // Where a 0-based line starts.
    int64_t LineStart(int line) const;

    // The category of a tag element name, in any case of its ASCII letters.
    static int TagCategoryOf(std::string_view name);

    const char* Text() const { return text_; }
    size_t Size() const { return size_; }
    // Every element in document order (empty after an error).
    const std::vector<IndexElement>& Elements() const { return elements_; }
    const std::vector<uint32_t>& LineEnds() const { return lineEnds_; }
    // Hands the line table over (to the trees that show lines); the context keeps none.
    std::vector<uint32_t> TakeLineEnds() { return std::move(lineEnds_); }
    // Whether the last parse went one child of the Movie at a time.
    bool WasDivided() const { return divided_; }

private:
    bool ParseDivided(const std::vector<std::pair<const char*, const char*>>& children, const IndexParseOptions& options);
    void ParseWhole();

    char* text_ = nullptr;
    size_t size_ = 0;
    int64_t errorPosition_ = -1;
    std::string errorMessage_;
    std::vector<IndexElement> elements_;
    std::vector<uint32_t> lineEnds_; // offsets of the line breaks, ascending
    bool divided_ = false;
};

// The offsets of a text's line breaks: a line feed, a lone carriage return, and of a CR LF
// pair the line feed. A long text is looked through on up to `threads` threads.
std::vector<uint32_t> FindLineEnds(const char* text, size_t size, unsigned threads = 1);

// 0-based line of an offset given the line breaks of a text of `size` bytes; -1 for an offset
// outside [0, size].
int LineOfOffset(const std::vector<uint32_t>& lineEnds, size_t size, int64_t position);

} // namespace qorv

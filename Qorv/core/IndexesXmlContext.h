#pragma once
// The parse behind the index pane: the XML text of a document view, parsed in place with its
// table of line breaks, and the resource category of each tag element name.

#include <QString>

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

class IndexesXmlContext {
public:
    IndexesXmlContext();
    ~IndexesXmlContext();
    IndexesXmlContext(const IndexesXmlContext&) = delete;
    IndexesXmlContext& operator=(const IndexesXmlContext&) = delete;

    // Parses a NUL-terminated UTF-8 text, which the caller keeps alive for the life of this
    // context (the parse refers into it and leaves its bytes as they are). Forgets any earlier
    // text. False without a text; true otherwise, also after a syntax error (HasError).
    bool Parse(char* text);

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
    const rapidxml::xml_document<char>& Document() const { return *document_; }
    const std::vector<uint32_t>& LineEnds() const { return lineEnds_; }
    // Hands the line table over (to the trees that show lines); the context keeps none.
    std::vector<uint32_t> TakeLineEnds() { return std::move(lineEnds_); }

private:
    char* text_ = nullptr;
    size_t size_ = 0;
    int64_t errorPosition_ = -1;
    std::string errorMessage_;
    std::unique_ptr<rapidxml::xml_document<char>> document_;
    std::vector<uint32_t> lineEnds_; // offsets of the line breaks, ascending
};

// The offsets of a text's line breaks: a line feed, a lone carriage return, and of a CR LF
// pair the line feed.
std::vector<uint32_t> FindLineEnds(const char* text, size_t size);

// 0-based line of an offset given the line breaks of a text of `size` bytes; -1 for an offset
// outside [0, size].
int LineOfOffset(const std::vector<uint32_t>& lineEnds, size_t size, int64_t position);

} // namespace qorv

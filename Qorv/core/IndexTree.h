#pragma once
// The two trees of the index pane as data: the element tree (every element of the XML text,
// nested as in the text) and the resource tree (the top-level defining tags under the item
// of their category). Each item has a text and the 1-based line of its element (0 for the
// category items).
//
// A large movie's text has millions of elements, so a tree is a few flat arrays: items are
// numbered level by level, which puts the children of each item next to each other, and an
// item keeps only where its children start, the number of its name and the offset of its
// name in the text. Parents, rows and lines are worked out when asked for.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace qorv {

class IndexesXmlContext;

// Line breaks of the text the trees were built from, shared by both trees.
struct IndexLineTable {
    std::vector<uint32_t> ends; // offsets of the line breaks, ascending
    size_t textSize = 0;
};

class IndexTree {
public:
    static constexpr uint32_t kNoItem = UINT32_MAX;
    static constexpr uint32_t kNoOffset = UINT32_MAX;

    uint32_t Size() const { return uint32_t(nameOf_.size()); }
    uint32_t RootCount() const { return rootCount_; }
    uint32_t ChildCount(uint32_t item) const { return childStart_[item + 1] - childStart_[item]; }
    // The item at row of parent (kNoItem: the roots); kNoItem when there is none.
    uint32_t Child(uint32_t parent, uint32_t row) const;
    // kNoItem for a root.
    uint32_t Parent(uint32_t item) const;
    uint32_t Row(uint32_t item) const;
    const QString& Text(uint32_t item) const { return names_[nameOf_[item]]; }
    // 1-based line of the item's element; 0 for an item without one.
    int Line(uint32_t item) const;
    // Offset of the element's name in the text; kNoOffset for an item without one.
    uint32_t Offset(uint32_t item) const { return offset_[item]; }
    // Bytes held by the arrays (for the benchmark).
    size_t MemoryBytes() const;

private:
    friend class IndexTreeBuilder;

    uint32_t rootCount_ = 0;
    std::vector<uint32_t> childStart_{0}; // the children of i are [childStart_[i], childStart_[i + 1])
    std::vector<uint32_t> nameOf_;        // index into names_
    std::vector<uint32_t> offset_;
    std::vector<QString> names_;          // each distinct name once
    std::shared_ptr<const IndexLineTable> lines_;
};

struct IndexTrees {
    std::shared_ptr<const IndexTree> elements;
    std::shared_ptr<const IndexTree> resources;
};

// The outcome of filling the trees: without an error line and column are -1 and the
// description is empty; after a syntax error they give the 0-based line, the column (in
// characters) and the parser's message.
struct IndexBuildResult {
    int line = -1;
    int column = -1;
    QString description;
    bool Ok() const { return description.isEmpty(); }
};

// Builds both trees from a parsed context (taking its line table). On a syntax error, or
// without a text, the trees stay as they were and the result describes the error.
IndexBuildResult FillFromXml(IndexesXmlContext& context, IndexTrees& trees);

} // namespace qorv

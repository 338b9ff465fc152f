/*
 * Stores each index tree as flat arrays. Items are numbered level by level with the roots first,
 * and the children of each item are consecutive from childStart_[item]; nameOf_ indexes names_,
 * and offset_ points into the text. FillFromXml either reports a parse error with its line and
 * column or builds both trees. The two trees share one line table, and NameTable gives each
 * distinct name a single string.
 */
#include "IndexTree.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "IndexesXmlContext.h"

namespace qorv {

uint32_t IndexTree::Child(uint32_t parent, uint32_t row) const
{
    if (parent == kNoItem)
        return row < rootCount_ ? row : kNoItem;
    if (parent >= Size() || row >= ChildCount(parent))
        return kNoItem;
    return childStart_[parent] + row;
}

uint32_t IndexTree::Parent(uint32_t item) const
{
    if (item < rootCount_ || item >= Size())
        return kNoItem;
    // The parent is the last item whose children start at or before this one.
    const auto after = std::upper_bound(childStart_.begin(), childStart_.end(), item);
    // childStart_ never decreases, so upper_bound finds the first item whose children start after
    // this one. With childStart_ = {2,3,5,5,5,5}, item 4 finds index 2, so its parent is item 1.
    return uint32_t(after - childStart_.begin()) - 1;
}

uint32_t IndexTree::Row(uint32_t item) const
{
    const uint32_t parent = Parent(item);
    return parent == kNoItem ? item : item - childStart_[parent];
}

int IndexTree::Line(uint32_t item) const
{
    if (item >= Size() || offset_[item] == kNoOffset || !lines_)
        return 0;
    // The result is one more than LineOfOffset's answer, which keeps 0 free to mean no line.
    return LineOfOffset(lines_->ends, lines_->textSize, offset_[item]) + 1;
}

size_t IndexTree::MemoryBytes() const
{
    size_t bytes = (childStart_.capacity() + nameOf_.capacity() + offset_.capacity()) * sizeof(uint32_t);
    for (const QString& name : names_)
        bytes += sizeof(QString) + size_t(name.capacity()) * 2;
    return bytes;
}

// Each distinct name becomes one text. Names of the dialect are few and repeat: a small
// table of names seen recently answers most lookups before the map of all names is asked.
class NameTable {
public:
    NameTable(const char* text, std::vector<QString>& names) : text_(text), names_(names) {}

    uint32_t Intern(uint32_t offset, uint32_t length)
    {
        const std::string_view name(text_ + offset, length);
        Recent& recent = recent_[RecentSlot(name)];
        // Different names can share a slot, so the text is compared. On a mismatch the map
        // decides, and the slot is overwritten.
        if (recent.id != kNone && recent.name == name)
            return recent.id;
        // New names get the next index of names_, so an id is always a valid index there. The keys
        // are views into text_, which must outlive the table.
        const auto [at, added] = ids_.try_emplace(name, uint32_t(names_.size()));
        if (added)
            names_.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
        recent = {name, at->second};
        return at->second;
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Recent {
        std::string_view name;
        uint32_t id = kNone;
    };
    static size_t RecentSlot(std::string_view name)
    {
        size_t h = name.size();
        if (!name.empty())
            h = h * 31 + uint8_t(name.front()) * 7 + uint8_t(name.back()) * 131 + uint8_t(name[name.size() / 2]);
        // Mixes the length with three bytes and keeps the low 8 bits to pick one of 256 slots. For
        // "ab": 2*31 + 97*7 + 98*131 + 98 = 13677, and 13677 & 255 = 109.
        return h & 255;
    }

    const char* text_;
    std::vector<QString>& names_;
    std::array<Recent, 256> recent_{};
    std::unordered_map<std::string_view, uint32_t> ids_;
};

// Lays items out level by level.
class IndexTreeBuilder {
public:
    explicit IndexTreeBuilder(std::shared_ptr<const IndexLineTable> lines) { tree_.lines_ = std::move(lines); }

    // The element tree from the elements in document order.
    std::shared_ptr<const IndexTree> Elements(const char* text, const std::vector<IndexElement>& elements)
    {
        // In document order the elements of each level already come in the order the level
        // lists them (children of earlier items first), so an item's place is the start of its
        // level plus the number of items of the level before it.
        uint32_t deepest = 0;
        for (const IndexElement& e : elements)
            deepest = std::max(deepest, e.depth);
        // next[d + 1] counts the items of depth d, and the prefix sum turns next[d] into the start
        // of level d. For depths 0,1,1,0 the counts [0,2,2] become [0,2,4], which places items
        // A→0, B→2, C→3, D→1.
        std::vector<uint32_t> next(size_t(deepest) + 2, 0);
        for (const IndexElement& e : elements)
            ++next[e.depth + 1];
        for (size_t d = 1; d < next.size(); ++d)
            next[d] += next[d - 1];
        const size_t n = elements.size();
        tree_.rootCount_ = next.size() > 1 ? next[1] : 0;
        tree_.nameOf_.resize(n);
        tree_.offset_.resize(n);
        // The child count of item i is tallied at i + 1. The prefix sum below, seeded with
        // rootCount_, turns the counts into start positions. In the example, [0,2,0,0,0] becomes
        // [2,4,4,4,4].
        tree_.childStart_.assign(n + 1, 0); // child counts first, at i + 1
        NameTable names(text, tree_.names_);
        std::vector<uint32_t> ancestors(size_t(deepest) + 1, 0);
        for (const IndexElement& e : elements) {
            const uint32_t at = next[e.depth]++;
            // The latest item seen at each depth is the parent of the next deeper element, because
            // the elements are in document order.
            ancestors[e.depth] = at;
            if (e.depth > 0)
                ++tree_.childStart_[size_t(ancestors[e.depth - 1]) + 1];
            tree_.nameOf_[at] = names.Intern(e.offset, e.length);
            tree_.offset_[at] = e.offset;
        }
        tree_.childStart_[0] = tree_.rootCount_;
        for (size_t i = 1; i <= n; ++i)
            tree_.childStart_[i] += tree_.childStart_[i - 1];
        return Finish();
    }

    // The resource tree: the category items, then the tags of each category.
    std::shared_ptr<const IndexTree> Resources(const char* text, const std::vector<IndexElement>& elements)
    {
        std::array<std::vector<const IndexElement*>, kResourceCategoryCount> members;
        std::vector<int> order; // categories in the order of their first tag
        // The children of the first element of the document.
        for (size_t i = 1; i < elements.size() && elements[i].depth > 0; ++i) {
            const IndexElement& e = elements[i];
            if (e.depth != 1)
                continue;
            const int category = IndexesXmlContext::TagCategoryOf(std::string_view(text + e.offset, e.length));
            // A tag whose category is not below kResourceCategoryCount is left out of the resource
            // tree.
            if (category >= kResourceCategoryCount)
                continue;
            if (members[size_t(category)].empty())
                order.push_back(category);
            members[size_t(category)].push_back(&e);
        }
        NameTable names(text, tree_.names_);
        tree_.childStart_.clear();
        tree_.rootCount_ = uint32_t(order.size());
        // Category items take numbers 0 to k - 1. Their tags follow in category order, and start
        // tracks the first number of each category's tags.
        uint32_t start = tree_.rootCount_;
        for (int category : order) {
            tree_.childStart_.push_back(start);
            tree_.nameOf_.push_back(uint32_t(tree_.names_.size()));
            tree_.names_.push_back(ResourceCategoryLabel(category));
            tree_.offset_.push_back(IndexTree::kNoOffset);
            start += uint32_t(members[size_t(category)].size());
        }
        for (int category : order) {
            for (const IndexElement* e : members[size_t(category)]) {
                // Once all categories have been counted, start equals the item count. Each tag
                // therefore starts its children at the end, which makes it a leaf.
                tree_.childStart_.push_back(start);
                tree_.nameOf_.push_back(names.Intern(e->offset, e->length));
                tree_.offset_.push_back(e->offset);
            }
        }
        // This closing entry gives the last item an end for its child range.
        tree_.childStart_.push_back(start);
        return Finish();
    }

private:
    // Moving tree_ out leaves the builder empty, which is why FillFromXml uses a fresh builder for
    // each tree.
    std::shared_ptr<const IndexTree> Finish() { return std::make_shared<const IndexTree>(std::move(tree_)); }

    IndexTree tree_;
};

IndexBuildResult FillFromXml(IndexesXmlContext& context, IndexTrees& trees)
{
    IndexBuildResult result;
    if (!context.HasText()) {
        result.description = QStringLiteral("There is no text to index.");
        return result;
    }
    if (context.HasError()) {
        const int64_t position = context.ErrorPosition();
        result.line = context.LineOfPosition(position);
        if (result.line >= 0) {
            const char* text = context.Text();
            const char at = text[position];
            // A position on a line break gets column 0.
            if (at == '\r' || at == '\n') {
                result.column = 0;
            } else {
                const int64_t start = context.LineStart(result.line);
                // The column counts UTF-16 units, found by converting the bytes from the line
                // start up to the error position.
                result.column = int(QString::fromUtf8(text + start, qsizetype(position - start)).size());
            }
        }
        result.description = context.GetErrorText();
        return result;
    }
    // Both trees hold this line table through shared_ptr, so it lives as long as either tree.
    auto lines = std::make_shared<IndexLineTable>();
    lines->textSize = context.Size();
    lines->ends = context.TakeLineEnds();
    IndexTrees built;
    built.elements = IndexTreeBuilder(lines).Elements(context.Text(), context.Elements());
    built.resources = IndexTreeBuilder(lines).Resources(context.Text(), context.Elements());
    // The caller's trees are replaced only here, after both have been built. On any error they
    // stay as they were.
    trees = std::move(built);
    return result;
}

} // namespace qorv

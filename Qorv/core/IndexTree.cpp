#include "IndexTree.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "IndexesXmlContext.h"

namespace qorv {

using XmlNode = rapidxml::xml_node<char>;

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
    return LineOfOffset(lines_->ends, lines_->textSize, offset_[item]) + 1;
}

size_t IndexTree::MemoryBytes() const
{
    size_t bytes = (childStart_.capacity() + nameOf_.capacity() + offset_.capacity()) * sizeof(uint32_t);
    for (const QString& name : names_)
        bytes += sizeof(QString) + size_t(name.capacity()) * 2;
    return bytes;
}

// Lays items out level by level.
class IndexTreeBuilder {
public:
    explicit IndexTreeBuilder(std::shared_ptr<const IndexLineTable> lines)
    {
        tree_.lines_ = std::move(lines);
        tree_.childStart_.clear();
    }

    // Each distinct name becomes one text.
    uint32_t Intern(std::string_view name)
    {
        const auto [at, added] = ids_.try_emplace(name, uint32_t(tree_.names_.size()));
        if (added)
            tree_.names_.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
        return at->second;
    }
    // A text of its own (a category's label).
    uint32_t AddText(const QString& text)
    {
        tree_.names_.push_back(text);
        return uint32_t(tree_.names_.size() - 1);
    }

    // Adds an item; the items must come level by level, the children of each item in a run,
    // the runs in the order of their parents.
    void Add(uint32_t name, uint32_t offset)
    {
        tree_.nameOf_.push_back(name);
        tree_.offset_.push_back(offset);
    }
    void Reserve(size_t items)
    {
        tree_.nameOf_.reserve(items);
        tree_.offset_.reserve(items);
        tree_.childStart_.reserve(items + 1);
    }
    void SetRootCount(uint32_t roots) { tree_.rootCount_ = roots; }
    // Where the children of the next item start (called once per item, in order).
    void AddChildStart(uint32_t start) { tree_.childStart_.push_back(start); }

    std::shared_ptr<const IndexTree> Finish()
    {
        tree_.childStart_.push_back(tree_.Size());
        return std::make_shared<const IndexTree>(std::move(tree_));
    }

private:
    IndexTree tree_;
    std::unordered_map<std::string_view, uint32_t> ids_;
};

namespace {

bool IsElement(const XmlNode* node) { return node->type() == rapidxml::node_element; }

std::string_view NameOf(const XmlNode* node) { return std::string_view(node->name(), node->name_size()); }

std::shared_ptr<const IndexTree> BuildElementTree(const IndexesXmlContext& context,
                                                  const std::shared_ptr<const IndexLineTable>& lines)
{
    IndexTreeBuilder builder(lines);
    const char* text = context.Text();
    // The elements level by level: the list is also the queue of the walk.
    std::vector<const XmlNode*> order;
    for (const XmlNode* node = context.Document().first_node(); node; node = node->next_sibling())
        if (IsElement(node))
            order.push_back(node);
    builder.SetRootCount(uint32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        builder.AddChildStart(uint32_t(order.size()));
        for (const XmlNode* child = order[i]->first_node(); child; child = child->next_sibling())
            if (IsElement(child))
                order.push_back(child);
    }
    builder.Reserve(order.size());
    for (const XmlNode* node : order)
        builder.Add(builder.Intern(NameOf(node)), uint32_t(node->name() - text));
    return builder.Finish();
}

std::shared_ptr<const IndexTree> BuildResourceTree(const IndexesXmlContext& context,
                                                   const std::shared_ptr<const IndexLineTable>& lines)
{
    IndexTreeBuilder builder(lines);
    const char* text = context.Text();
    std::array<std::vector<const XmlNode*>, kResourceCategoryCount> members;
    std::vector<int> order; // categories in the order of their first tag
    const XmlNode* root = context.Document().first_node();
    while (root && !IsElement(root))
        root = root->next_sibling();
    if (root) {
        for (const XmlNode* child = root->first_node(); child; child = child->next_sibling()) {
            if (!IsElement(child))
                continue;
            const int category = IndexesXmlContext::TagCategoryOf(NameOf(child));
            if (category >= kResourceCategoryCount)
                continue;
            if (members[size_t(category)].empty())
                order.push_back(category);
            members[size_t(category)].push_back(child);
        }
    }
    builder.SetRootCount(uint32_t(order.size()));
    uint32_t start = uint32_t(order.size());
    for (int category : order) {
        builder.AddChildStart(start);
        builder.Add(builder.AddText(ResourceCategoryLabel(category)), IndexTree::kNoOffset);
        start += uint32_t(members[size_t(category)].size());
    }
    for (int category : order) {
        for (const XmlNode* node : members[size_t(category)]) {
            builder.AddChildStart(start);
            builder.Add(builder.Intern(NameOf(node)), uint32_t(node->name() - text));
        }
    }
    return builder.Finish();
}

} // namespace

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
            if (at == '\r' || at == '\n') {
                result.column = 0;
            } else {
                const int64_t start = context.LineStart(result.line);
                result.column = int(QString::fromUtf8(text + start, qsizetype(position - start)).size());
            }
        }
        result.description = context.GetErrorText();
        return result;
    }
    auto lines = std::make_shared<IndexLineTable>();
    lines->textSize = context.Size();
    lines->ends = context.TakeLineEnds();
    trees.elements = BuildElementTree(context, lines);
    trees.resources = BuildResourceTree(context, lines);
    return result;
}

} // namespace qorv

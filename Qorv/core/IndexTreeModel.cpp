/*
 * Shows an IndexTree as a one-column Qt item model in which each QModelIndex carries the tree's
 * item number as its internal id, so rows, parents and child counts are read from the tree's
 * arrays on every call. SetTree swaps the shared tree inside a model reset, so views drop every
 * index made from the previous tree.
 */
#include "IndexTreeModel.h"

#include <limits>

namespace qorv {

IndexTreeModel::IndexTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void IndexTreeModel::SetTree(std::shared_ptr<const IndexTree> tree)
{
    beginResetModel();
    tree_ = std::move(tree);
    endResetModel();
}

uint32_t IndexTreeModel::ItemOf(const QModelIndex& index)
{
    // The invisible root maps to kNoItem, which IndexTree::Child takes as the list of roots, so
    // index() handles top-level rows and nested rows the same way.
    return index.isValid() ? uint32_t(index.internalId()) : IndexTree::kNoItem;
}

int IndexTreeModel::LineOf(const QModelIndex& index) const
{
    // An index from another model carries an id that is not an item of this tree, so it gives 0
    // like an index with no line.
    return tree_ && index.isValid() && index.model() == this ? tree_->Line(ItemOf(index)) : 0;
}

QModelIndex IndexTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!tree_ || row < 0 || column != 0 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    // A row past the parent's children makes Child return kNoItem, which becomes an invalid index.
    const uint32_t item = tree_->Child(ItemOf(parent), uint32_t(row));
    return item == IndexTree::kNoItem ? QModelIndex() : createIndex(row, 0, quintptr(item));
}

QModelIndex IndexTreeModel::parent(const QModelIndex& child) const
{
    if (!tree_ || !child.isValid())
        return QModelIndex();
    const uint32_t parent = tree_->Parent(ItemOf(child));
    // The view needs the parent's own row under its parent, which the tree works out because it
    // does not store it.
    return parent == IndexTree::kNoItem ? QModelIndex() : createIndex(int(tree_->Row(parent)), 0, quintptr(parent));
}

int IndexTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!tree_ || parent.column() > 0)
        return 0;
    const uint32_t count = parent.isValid() ? tree_->ChildCount(ItemOf(parent)) : tree_->RootCount();
    // Counts above INT_MAX are clamped to it, since the model API counts rows in int.
    return int(std::min<uint32_t>(count, uint32_t(std::numeric_limits<int>::max())));
}

int IndexTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool IndexTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant IndexTreeModel::data(const QModelIndex& index, int role) const
{
    if (!tree_ || !index.isValid())
        return QVariant();
    const uint32_t item = ItemOf(index);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return tree_->Text(item);
    if (role == LineRole)
        return tree_->Line(item);
    return QVariant();
}

Qt::ItemFlags IndexTreeModel::flags(const QModelIndex& index) const
{
    if (!tree_ || !index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Marking leaves lets views skip asking a leaf for its children.
    if (tree_->ChildCount(ItemOf(index)) == 0)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

} // namespace qorv

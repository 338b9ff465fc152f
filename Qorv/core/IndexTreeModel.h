#pragma once
// One index tree as a read-only item model for a tree view. Indexes are made when the view
// asks for them; the model holds nothing per item.

#include <QAbstractItemModel>

#include <memory>

#include "IndexTree.h"

namespace qorv {

class IndexTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    // The 1-based line of an item's element (0 for none), as an int.
    static constexpr int LineRole = Qt::UserRole + 1;

    explicit IndexTreeModel(QObject* parent = nullptr);

    // Shows another tree (null: none); views are reset.
    void SetTree(std::shared_ptr<const IndexTree> tree);
    const std::shared_ptr<const IndexTree>& Tree() const { return tree_; }
    bool IsEmpty() const { return !tree_ || tree_->Size() == 0; }
    // The item an index stands for (IndexTree::kNoItem for the invisible root).
    static uint32_t ItemOf(const QModelIndex& index);
    // The line kept with an index's item; 0 for none.
    int LineOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::shared_ptr<const IndexTree> tree_;
};

} // namespace qorv

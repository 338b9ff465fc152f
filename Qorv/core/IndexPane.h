#pragma once
// The index pane's bookkeeping: each document view gets a pair of index trees when it is
// added; the pair of the active view is the current one; the pane shows while the active view
// is an XML text view whose pair exists. A build's outcome fills a pair, or says which line to
// select and what to tell the user.

#include <QObject>
#include <QString>

#include <map>
#include <memory>

#include "IndexBuildTask.h"
#include "IndexTreeModel.h"

namespace qorv {

// The two trees of one document view, as models for its two tree views.
struct IndexTreePair {
    IndexTreeModel elements;
    IndexTreeModel resources;
};

// What the user is told after a build: nothing when the trees were filled; otherwise the
// 1-based line to select in the text (0: none) and the message.
struct IndexBuildReport {
    bool filled = false;
    int selectLine = 0;
    QString message;
};

class IndexPane {
public:
    // How the tab view's pages changed.
    enum Change { kViewAdded = 0, kViewRemoved = 1, kViewActivated = 2 };

    // Follows a change of the document views; false without a view. An added view's pair
    // becomes current (its trees are built by the caller when it is a text view).
    bool Update(Change change, const QObject* view);
    // False when the view has a pair already.
    bool Add(const QObject* view);
    // False when the view has none; removing the current pair leaves none current.
    bool Remove(const QObject* view);

    IndexTreePair* Current() const { return current_; }
    const QObject* CurrentView() const;
    IndexTreePair* Find(const QObject* view) const;
    // The pane shows only for an active XML text view whose pair exists.
    bool IsShown(bool activeIsTextView) const { return activeIsTextView && current_; }

    // Fills the pair from a build's outcome; after a syntax error or a failure the trees stay.
    static IndexBuildReport Apply(IndexTreePair& pair, IndexBuildOutcome outcome);

private:
    std::map<const QObject*, std::unique_ptr<IndexTreePair>> pairs_;
    IndexTreePair* current_ = nullptr;
};

} // namespace qorv

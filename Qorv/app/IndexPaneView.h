#pragma once
// The index pane, the left side of the main window: for each document view a pair of trees
// built from its XML text, the elements of the text and the defining tags by category, shown
// in two tabs. The pair of the active view is on top; the pane is shown only while the active
// view is an XML text view whose pair exists. Trees are built on a worker from a copy of the
// text when a text view is added and again from the trees' context menu. Choosing an item
// asks for its element's line.

#include <QStackedWidget>
#include <QTabWidget>

#include <map>

#include "IndexPane.h"

class QTreeView;

namespace qorv::app {

class DocumentView;

enum IndexPaneControl : int {
    kCmdRebuildTree = 159, // the trees' context menu: build them again from the text
};

// The two trees of one document view.
class IndexesView : public QTabWidget {
    Q_OBJECT
public:
    IndexesView(IndexTreePair& pair, QWidget* parent = nullptr);

    IndexTreePair& Pair() const { return pair_; }
    QTreeView* ElementTree() const { return elements_; }
    QTreeView* ResourceTree() const { return resources_; }
    // The tree of the tab shown.
    QTreeView* ActiveTree() const;
    // After the trees were filled: the first root item of the element tree opened.
    void ExpandFirstRoot();

signals:
    // An item was chosen whose element has a line (1-based).
    void lineChosen(int line);
    void contextMenuRequested(const QPoint& globalPos);

private:
    QTreeView* AddTree(IndexTreeModel& model, const QString& objectName, const QString& title);

    IndexTreePair& pair_;
    QTreeView* elements_;
    QTreeView* resources_;
};

class DocumentIndexesView : public QStackedWidget {
    Q_OBJECT
public:
    explicit DocumentIndexesView(QWidget* parent = nullptr);
    ~DocumentIndexesView() override;

    // Follows the tabs: a view added (0; a text view gets its trees built), removed (1) or
    // activated (2).
    void OnViewChanged(DocumentView* view, int change);
    // Shows the pane for the active view, or hides it.
    void ShowFor(const DocumentView* active);

    IndexesView* Current() const;
    IndexesView* Find(const DocumentView* view) const;
    const IndexPane& Pane() const { return pane_; }
    // Builds the trees of a text view from its text behind the endless progress dialog
    // ("Refreshing tree"); a syntax error keeps the old trees, selects the error's line and
    // says why. False for a view that is not a text view or has no trees.
    bool Build(DocumentView* view);
    // Builds the current trees again (the context menu's command).
    bool RebuildTree();
    void ShowContextMenu(const QPoint& globalPos);

signals:
    // The current pair changed: the window shows or hides the pane.
    void indexesViewChanged();
    // A tree item with a line was chosen.
    void lineSelected(int line);

private:
    IndexesView* Add(DocumentView* view);
    void Remove(DocumentView* view);

    IndexPane pane_;
    std::map<const DocumentView*, IndexesView*> views_;
};

} // namespace qorv::app

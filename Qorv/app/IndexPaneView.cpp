/*
 * Builds and shows, for each document view, a pair of trees in two tabs: the elements of its XML
 * text and its defining tags by category. The pane stacks one IndexesView per view and follows the
 * tabs through OnViewChanged. Adding a view makes its widget over the pair that IndexPane created
 * and builds the trees. Removing a view deletes the widget before the pane drops the pair, because
 * the trees' models live in the pair. A build copies the editor's UTF-8 text, runs IndexBuildTask
 * on a worker while a modal busy dialog turns a local event loop, then finds the pair again before
 * applying the outcome. An item emits its line only while its pair is the current one.
 */
#include "IndexPaneView.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QTreeView>

#include "Catalogue.h"
#include "CommandGuard.h"
#include "DocumentViews.h"
#include "Progress.h"
#include "TextEditorView.h"
#include "Workers.h"
#include "XmlTextEditor.h"

namespace qorv::app {

namespace {

// The endless progress dialog of a tree build; the build cannot be stopped halfway, so the
// user cannot close it.
class EndlessProgressDialog : public QProgressDialog {
public:
    // The dialog has no cancel button, and the two overrides below swallow the window's close and
    // the Escape key, so only its destructor removes it.
    explicit EndlessProgressDialog(const QString& caption) : QProgressDialog(DialogParent())
    {
        setObjectName(QStringLiteral("progressDialog"));
        setAccessibleName(caption);
        setWindowTitle(caption);
        setLabelText(caption);
        setCancelButton(nullptr);
        // Autoclose and autoreset are off, so the bar never hides or restarts by itself while the
        // build runs.
        setRange(0, 0); // a busy bar
        setMinimumDuration(0);
        setAutoClose(false);
        setAutoReset(false);
        setWindowModality(Qt::ApplicationModal);
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
    void reject() override {}
};

// Builds the trees on a worker while the endless dialog shows; returns once the worker has
// ended.
IndexBuildOutcome BuildBehindDialog(QByteArray text)
{
    EndlessProgressDialog dialog(QStringLiteral("Refreshing tree"));
    dialog.show();
    IndexBuildTask task(std::move(text));
    QEventLoop loop;
    // The connection is made before the check. A finish after the check still quits the loop, and
    // a finish before it skips exec, so the loop never waits for a signal that has already gone.
    QObject::connect(&task, &IndexBuildTask::finished, &loop, &QEventLoop::quit);
    // Paint, timer and queued events still run here but user input does not. Other code can
    // therefore still run during the build, which is why Build guards its view.
    if (!task.IsFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return task.TakeOutcome();
}

// A copy of the editor's text as UTF-8 (with the terminating zero QByteArray keeps).
QByteArray TextOf(XmlTextEditor& editor)
{
    const long long length = editor.LengthUtf8();
    // Scintilla's character pointer gives the document as one contiguous buffer. The copy lets the
    // worker read the text without touching the editor, and a null pointer gives an empty array.
    const char* text = static_cast<const char*>(editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return text ? QByteArray(text, qsizetype(length)) : QByteArray();
}

} // namespace

// --- one pair of trees --------------------------------------------------------------------------

IndexesView::IndexesView(IndexTreePair& pair, QWidget* parent) : QTabWidget(parent), pair_(pair)
{
    setObjectName(QStringLiteral("indexesView"));
    setAccessibleName(QStringLiteral("Index of the XML text"));
    setDocumentMode(true);
    const UiResources* resources = UiResources::Instance();
    elements_ = AddTree(pair_.elements, QStringLiteral("elementTree"), resources->GetString(kStrElementTreeTab));
    resources_ = AddTree(pair_.resources, QStringLiteral("resourceTree"), resources->GetString(kStrCategoryTreeTab));
    setCurrentIndex(0);
}

QTreeView* IndexesView::AddTree(IndexTreeModel& model, const QString& objectName, const QString& title)
{
    auto* tree = new QTreeView;
    tree->setObjectName(objectName);
    tree->setAccessibleName(title);
    tree->setModel(&model);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true); // a large movie has millions of items
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda holds the model by reference, and the model lives in the pane's pair. Items whose
    // LineOf is 0 or less emit nothing.
    auto choose = [this, &model](const QModelIndex& index) {
        if (const int line = model.LineOf(index); line > 0)
            emit lineChosen(line);
    };
    // currentChanged covers keyboard moves. clicked and activated also fire when the current item
    // is chosen again, so a second click on the same item selects its line once more.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [choose](const QModelIndex& current) { choose(current); });
    connect(tree, &QAbstractItemView::clicked, this, choose);
    connect(tree, &QAbstractItemView::activated, this, choose);
    // QMenu::exec takes screen coordinates, so the viewport position is mapped to global.
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& pos) { emit contextMenuRequested(tree->viewport()->mapToGlobal(pos)); });
    addTab(tree, title);
    return tree;
}

// Tab 1 is the resource tree; any other index, including -1 when there are no tabs, gives the
// element tree.
QTreeView* IndexesView::ActiveTree() const { return currentIndex() == 1 ? resources_ : elements_; }

void IndexesView::ExpandFirstRoot()
{
    // The index is invalid while the element tree is empty, and then nothing is expanded.
    const QModelIndex first = pair_.elements.index(0, 0);
    if (first.isValid())
        elements_->expand(first);
}

// --- the pane -----------------------------------------------------------------------------------

DocumentIndexesView::DocumentIndexesView(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("indexPane"));
    setAccessibleName(QStringLiteral("Index"));
}

DocumentIndexesView::~DocumentIndexesView()
{
    // The trees' models belong to the pane's pairs: the trees go first.
    for (auto& [view, indexes] : views_)
        delete indexes;
}

IndexesView* DocumentIndexesView::Find(const DocumentView* view) const
{
    const auto found = views_.find(view);
    return found == views_.end() ? nullptr : found->second;
}

// Compares each widget's pair with the pane's current pair; nullptr when none matches or the pane
// has no current pair.
IndexesView* DocumentIndexesView::Current() const
{
    for (const auto& [view, indexes] : views_)
        if (&indexes->Pair() == pane_.Current())
            return indexes;
    return nullptr;
}

IndexesView* DocumentIndexesView::Add(DocumentView* view)
{
    // If the pane refuses the view, no widget is made, and the caller then skips the build.
    if (!pane_.Add(view))
        return nullptr;
    auto* indexes = new IndexesView(*pane_.Find(view));
    views_.emplace(view, indexes);
    addWidget(indexes);
    setCurrentWidget(indexes);
    // Only the widget on top forwards a chosen line, so a stacked-away pair cannot move the active
    // editor.
    connect(indexes, &IndexesView::lineChosen, this, [this, indexes](int line) {
        if (indexes == Current())
            emit lineSelected(line);
    });
    connect(indexes, &IndexesView::contextMenuRequested, this, &DocumentIndexesView::ShowContextMenu);
    return indexes;
}

void DocumentIndexesView::Remove(DocumentView* view)
{
    const auto found = views_.find(view);
    if (found != views_.end()) {
        // Deleting the widget takes it out of the stack; this must happen before the pane drops
        // the pair that holds the trees' models.
        delete found->second;
        views_.erase(found);
    }
    pane_.Remove(view);
}

void DocumentIndexesView::OnViewChanged(DocumentView* view, int change)
{
    if (!view)
        return;
    // A null view or an unknown change returns without the signal; each of the three known changes
    // emits it, even when Add refused the view.
    switch (change) {
    case IndexPane::kViewAdded:
        if (Add(view))
            Build(view);
        break;
    case IndexPane::kViewRemoved: Remove(view); break;
    case IndexPane::kViewActivated:
        pane_.Update(IndexPane::kViewActivated, view);
        if (IndexesView* current = Current())
            setCurrentWidget(current);
        break;
    default: return;
    }
    emit indexesViewChanged();
}

void DocumentIndexesView::ShowFor(const DocumentView* active)
{
    // Find(nullptr) and an empty Current() are both nullptr, so with no active view and no current
    // pair the pane's IsShown(false) alone decides.
    const bool show = pane_.IsShown(active && active->GetKind() == kViewText) && Find(active) == Current();
    setVisible(show);
}

bool DocumentIndexesView::Build(DocumentView* view)
{
    auto* textView = qobject_cast<DocumentViewText*>(view);
    if (!textView || !pane_.Find(view))
        return false;
    if (!textView->IsLoaded())
        return true; // its text did not come (which was said): nothing to index
    // The nested event loop in BuildBehindDialog can delete the view or remove its pair, so both
    // are checked again after it.
    QPointer<DocumentViewText> guard(textView);
    IndexBuildOutcome outcome = BuildBehindDialog(TextOf(*textView->Editor()));
    IndexTreePair* pair = guard ? pane_.Find(view) : nullptr;
    if (!pair)
        return true; // the view went while the trees were built
    // When Apply reports no fill, the old trees stay as they were. A positive line is selected in
    // the editor before the message shows.
    const IndexBuildReport report = IndexPane::Apply(*pair, std::move(outcome));
    if (report.filled) {
        if (IndexesView* indexes = Find(view))
            indexes->ExpandFirstRoot();
        return true;
    }
    if (report.selectLine > 0)
        textView->EditorView()->SelectLine(report.selectLine);
    ShowXmlError(report.selectLine, report.message); // worded as the XML check's message
    return true;
}

bool DocumentIndexesView::RebuildTree()
{
    IndexesView* current = Current();
    // The map's keys are const pointers, hence the const_cast to pass the view to Build. Returns
    // false when no widget is current.
    for (const auto& [view, indexes] : views_)
        if (indexes == current)
            return Build(const_cast<DocumentView*>(view));
    return false;
}

void DocumentIndexesView::ShowContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("indexContextMenu"));
    menu.setAccessibleName(QStringLiteral("Index commands"));
    QAction* rebuild = menu.addAction(QStringLiteral("&Refresh Tree"));
    rebuild->setObjectName(QStringLiteral("command%1").arg(kCmdRebuildTree));
    rebuild->setData(int(kCmdRebuildTree));
    // exec returns the chosen action, or null when the menu is dismissed. RunGuarded wraps the
    // rebuild in the program's command guard.
    if (menu.exec(globalPos) == rebuild)
        RunGuarded(this, [this] { RebuildTree(); });
}

} // namespace qorv::app

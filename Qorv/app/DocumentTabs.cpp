/*
 * Keeps one tab page per open document, each page a DocumentView over a shared Document, and runs
 * the file commands on them: new, open, recent, save, save as, close, and switching a page between
 * XML text and the tag list. Each page's title is stored in the tab's data and shown with '&'
 * doubled; UpdatePageTitle recomputes it whenever a view reports a change. The window learns what
 * happens through signals: stateChanged after anything that may change which commands apply,
 * recentListChanged after the history changes, and viewChanged with 0 once a view is added, 1
 * before one is removed and 2 when a view becomes active, null when none is left.
 */
#include "DocumentTabs.h"

#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTabBar>

#include "CommandGuard.h"
#include "CommandTable.h"
#include "Document.h"
#include "DocumentViews.h"
#include "FileCommands.h"
#include "FileDialogs.h"
#include "FileUtils.h"
#include "HeapMemory.h"
#include "PlainText.h"
#include "RecentFiles.h"

namespace qorv::app {

using guicommand::documentview::LoadFromFileCmd;
using guicommand::documentview::SaveAsFileCmd;
using guicommand::documentview::SaveToFileCmd;

namespace {

// A tab's text treats '&' as a mnemonic mark; doubling it shows the title as written, so "a&b.swf"
// shows as "a&b.swf" with no underlined b.
QString Escaped(QString title) { return title.replace(u'&', QStringLiteral("&&")); }

} // namespace

// history_ and settings_ are references, so both must outlive the tabs.
DocumentTabs::DocumentTabs(IFileHistory& history, QSettings& settings, QWidget* parent)
    : QTabWidget(parent), history_(history), settings_(settings)
{
    setObjectName(QStringLiteral("documentTabs"));
    setAccessibleName(QStringLiteral("Documents"));
    setDocumentMode(true);
    setMovable(false);
    tabBar()->setObjectName(QStringLiteral("documentTabBar"));
    ShowTabToolTipsAsWritten(tabBar()); // a tab's tooltip is its document's path
    tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabBar(), &QWidget::customContextMenuRequested, this, &DocumentTabs::ShowTabMenu);
    // Every change of the current page, the first insert and removals included, reports the new
    // active view with 2, null when no page is left.
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        emit stateChanged();
        emit viewChanged(ActiveView(), 2);
    });
}

// Null for an index out of range, where widget() gives null, or for a page that is not a
// DocumentView.
DocumentView* DocumentTabs::PageView(int index) const { return qobject_cast<DocumentView*>(widget(index)); }
DocumentView* DocumentTabs::ActiveView() const { return PageView(currentIndex()); }

QString DocumentTabs::PageTitle(int index) const { return tabBar()->tabData(index).toString(); }

// The page title is kept as the tab's data; the tab shows it with '&' escaped.
void DocumentTabs::SetPageTitle(int index, const QString& title)
{
    tabBar()->setTabData(index, title);
    setTabText(index, Escaped(title));
    // The tooltip is the view's path, or empty when the page is not a DocumentView.
    setTabToolTip(index, PageView(index) ? PageView(index)->GetPath() : QString());
}

// Connects before inserting, so each change from the view updates the state and its own title. The
// lambda's view stays valid, since the connection ends when the view is deleted. insertTab may put
// the page at another position than index; the one it returns is used for the title and to make
// the page current.
void DocumentTabs::InsertView(int index, DocumentView* view, const QString& title)
{
    connect(view, &DocumentView::changed, this, [this, view] {
        emit stateChanged();
        UpdatePageTitle(view);
    });
    const int at = insertTab(index, view, Escaped(title));
    SetPageTitle(at, title);
    setCurrentIndex(at);
}

// Adds a text view at the end and makes it current, then fills the view from the document. The
// title is the file name of the document's path; callers that opened a file set it again from the
// path they opened.
DocumentView* DocumentTabs::AddDocumentPage(std::shared_ptr<Document> document)
{
    const QString title = GetFileName(document->path);
    auto* view = new DocumentViewText(document);
    InsertView(count(), view, title);
    view->LoadFromDocument();
    emit stateChanged();
    emit viewChanged(view, 0);
    return view;
}

// Nothing happens for a view no longer in the tabs. UpdatedPageTitle derives the title from the
// current one, the view's and the active view's modified state and the path; the tab is rewritten
// only when that title differs.
void DocumentTabs::UpdatePageTitle(DocumentView* view)
{
    const int index = indexOf(view);
    if (index < 0)
        return;
    const DocumentView* active = ActiveView();
    const QString title = UpdatedPageTitle(PageTitle(index), view->IsModified(), active && active->IsModified(),
                                           view->GetPath());
    if (title != PageTitle(index))
        SetPageTitle(index, title);
}

// The view is reported with 1 while it still exists, before it is removed and deleted; the new
// active view is reported with 2 afterwards.
void DocumentTabs::RemoveDocumentPage(int index)
{
    DocumentView* view = PageView(index);
    emit viewChanged(view, 1);
    removeTab(index);
    delete view; // the document goes with its last view
    ReleaseFreedMemory();
    emit viewChanged(ActiveView(), 2);
}

void DocumentTabs::New()
{
    std::shared_ptr<Document> document = NewDocument();
    AddDocumentPage(std::move(document));
}

// A null document means the load failed.
std::shared_ptr<Document> DocumentTabs::Load(const QString& path)
{
    LoadFromFileCmd load(path);
    load.Execute();
    return load.GetDocument();
}

void DocumentTabs::RememberFolder(const QString& path) { WriteLastUsedFolder(settings_, GetDirectoryPart(path)); }

// An empty or missing path opens a blank new document instead and returns false; a failed load
// leaves the tabs as they were and also returns false. On success the file joins the history and
// its folder becomes the last used one.
bool DocumentTabs::OpenFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        New();
        return false;
    }
    std::shared_ptr<Document> document = Load(path);
    if (!document) {
        emit stateChanged();
        return false;
    }
    SetPageTitle(indexOf(AddDocumentPage(document)), GetFileName(path));
    history_.Add(path);
    RememberFolder(path);
    emit recentListChanged();
    return true;
}

// Paths that vanished after the dialog are skipped. The first path that fails to load stops the
// rest, while the pages opened before it stay. The signals go out once at the end, whatever
// happened.
void DocumentTabs::Open()
{
    QString folder;
    ReadLastUsedFolder(settings_, folder);
    const QStringList paths = FileDialogs().GetOpenFileNames(folder, OpenDialogFilters());
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        std::shared_ptr<Document> document = Load(path);
        if (!document)
            break;
        SetPageTitle(indexOf(AddDocumentPage(document)), GetFileName(path));
        history_.Add(path);
        RememberFolder(path);
    }
    emit recentListChanged();
    emit stateChanged();
}

// id lies in kCmdRecentFirst..kCmdRecentLast. An id with no path, or a path that fails to load, is
// dropped from the history.
void DocumentTabs::OpenRecent(int id)
{
    const QString path = history_.GetPath(id);
    std::shared_ptr<Document> document = path.isEmpty() ? nullptr : Load(path);
    if (document) {
        SetPageTitle(indexOf(AddDocumentPage(document)), GetFileName(path));
        history_.MoveToTop(id);
        RememberFolder(path);
    } else {
        history_.Remove(id); // the load has said why
    }
    emit recentListChanged();
    emit stateChanged();
}

// Saves in place only when the path has a folder part and the file exists; any other document,
// such as one whose file was removed, goes through Save As. Returns false with no page or when the
// save fails.
bool DocumentTabs::Save()
{
    DocumentView* view = ActiveView();
    if (!view)
        return false;
    const QString path = view->GetPath();
    if (!GetDirectoryPart(path).isEmpty() && QFileInfo::exists(path)) {
        const bool saved = SaveToFileCmd(*view).Execute();
        UpdatePageTitle(view);
        emit stateChanged();
        return saved;
    }
    return SaveActiveAs() == SaveAsOutcome::Saved;
}

// Cancelled with no page or when the user cancels the dialog; Failed when the view cannot commit
// its edits or the save fails. The commit comes after the dialog, so a cancel changes nothing, and
// before the save, so the file holds what the view shows.
SaveAsOutcome DocumentTabs::SaveActiveAs()
{
    DocumentView* view = ActiveView();
    if (!view || !view->GetDocument())
        return SaveAsOutcome::Cancelled;
    const int index = currentIndex();
    QString folder;
    ReadLastUsedFolder(settings_, folder);
    const QString path =
        FileDialogs().GetSaveFileName(folder, SaveAsInitialName(PageTitle(index)), SaveDialogFilters(), QStringLiteral("swf"));
    if (path.isEmpty())
        return SaveAsOutcome::Cancelled;
    if (!view->CommitToDocument())
        return SaveAsOutcome::Failed;

    Document& document = *view->GetDocument();
    const QString oldPath = document.path;
    if (!SaveAsFileCmd(document, path, true).Execute()) {
        document.path = oldPath; // a failed save keeps the old name, title and recent list
        emit stateChanged();
        return SaveAsOutcome::Failed;
    }
    // Reached only after a good save: the view is marked unmodified, the tab takes the new file
    // name, and the path joins the history.
    view->MarkSaved();
    SetPageTitle(indexOf(view), GetFileName(path));
    history_.Add(path);
    RememberFolder(path);
    emit recentListChanged();
    emit stateChanged();
    return SaveAsOutcome::Saved;
}

// ConfirmCloseView asks about unsaved changes and may run SaveActiveAs; when it returns false the
// page stays open.
bool DocumentTabs::CloseActivePage()
{
    DocumentView* view = ActiveView();
    if (!view)
        return false;
    if (!ConfirmCloseView(*view, [this] { return SaveActiveAs(); }))
        return false;
    RemoveDocumentPage(indexOf(view));
    return true;
}

// Nothing happens with no pages; otherwise stateChanged goes out even when the close was declined.
void DocumentTabs::Close()
{
    if (count() == 0)
        return;
    CloseActivePage();
    emit stateChanged();
}

bool DocumentTabs::CloseAll()
{
    const bool closed = CloseAllPages(*this);
    emit stateChanged();
    return closed;
}

void DocumentTabs::CloseOthers()
{
    CloseOtherPages(*this);
    emit stateChanged();
}

// from and to are tab positions; the moved page becomes current.
void DocumentTabs::MovePage(int from, int to)
{
    tabBar()->moveTab(from, to);
    setCurrentIndex(to);
}

// Replaces the active page with the other kind of view over the same document, at the same
// position. The old view commits its edits first, and if that fails nothing changes. The modified
// flag carries over, because switching does not save.
void DocumentTabs::SwitchActiveView()
{
    DocumentView* old = ActiveView();
    if (!old)
        return;
    if (!old->CommitToDocument())
        return;
    const int index = currentIndex();
    DocumentView* view = nullptr;
    if (old->GetKind() == kViewText)
        view = new DocumentViewList(old->GetDocument());
    else
        view = new DocumentViewText(old->GetDocument());
    view->SetModified(old->IsModified());
    const QString title = GetFileName(old->GetPath());

    emit viewChanged(old, 1);
    blockSignals(true); // the page is replaced in place: one activation for it, below
    removeTab(index);
    delete old;
    ReleaseFreedMemory();
    InsertView(index, view, title);
    blockSignals(false);
    view->LoadFromDocument();
    emit stateChanged();
    emit viewChanged(view, 0);
    emit viewChanged(view, 2);
    // The title is recomputed last, once the new view is loaded and current.
    UpdatePageTitle(view);
}

// Cycles through the pages, wrapping both ways; adding count keeps the sum from going negative for
// a step of -1. Example: with 3 pages at 0, step -1 gives (0 - 1 + 3) % 3 = 2.
void DocumentTabs::ActivateNext(int step)
{
    if (count() <= 1)
        return;
    setCurrentIndex((currentIndex() + step + count()) % count());
}

// Recent-file ids and the file and view commands are handled here; any other id goes to the active
// view. True means the command was taken, even when it had nothing to do (Save As with no page,
// Show XML on a text view).
bool DocumentTabs::HandleCommand(int id)
{
    if (id >= kCmdRecentFirst && id <= kCmdRecentLast) {
        OpenRecent(id);
        return true;
    }
    switch (id) {
    case kCmdNew: New(); return true;
    case kCmdOpen: Open(); return true;
    case kCmdSave: Save(); return true;
    case kCmdSaveAs:
        if (count() > 0)
            SaveActiveAs();
        return true;
    case kCmdClose: Close(); return true;
    case kCmdCloseAll: CloseAll(); return true;
    case kCmdCloseOthers: CloseOthers(); return true;
    case kCmdShowXml:
        if (ActiveView() && ActiveView()->GetKind() == kViewList)
            SwitchActiveView();
        return true;
    case kCmdShowList:
        if (ActiveView() && ActiveView()->GetKind() == kViewText)
            SwitchActiveView();
        return true;
    default: break;
    }
    if (DocumentView* view = ActiveView())
        if (view->HandleCommand(id))
            return true;
    return false;
}

// Shown only over a tab, so a click on empty bar space gives no menu. The menu is rebuilt from the
// tab menu table each time, and the chosen command runs through RunGuarded like any menu command,
// so anything it throws ends as the error message.
void DocumentTabs::ShowTabMenu(const QPoint& pos)
{
    if (tabBar()->tabAt(pos) < 0)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("tabContextMenu"));
    for (int id : TabMenuItems()) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(FindCommand(id)->text));
        action->setObjectName(CommandObjectName(id));
        action->setData(id);
    }
    if (QAction* chosen = menu.exec(tabBar()->mapToGlobal(pos))) {
        const int id = chosen->data().toInt();
        RunGuarded(this, [this, id] { HandleCommand(id); });
    }
}

} // namespace qorv::app

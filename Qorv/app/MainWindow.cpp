/*
 * Lays out the main window as a splitter with the index pane on the left and the document tabs on
 * the right. It turns the command table into actions, menus and a toolbar, and every command goes
 * through RunCommand either to this window or to the tabs. UpdateState recomputes which actions
 * are enabled and checked, the title and the status text after commands, tab state changes and
 * clipboard changes. The recent-file list is read at start and written when the window closes and
 * when it is destroyed. The index pane follows the tabs' view changes, and its chosen lines select
 * text in the active text view.
 */
#include "MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "Appearance.h"
#include "Catalogue.h"
#include "CommandGuard.h"
#include "CommandTable.h"
#include "Dialogs.h"
#include "DocumentTabs.h"
#include "DocumentViews.h"
#include "EditorUtils.h"
#include "IndexPaneView.h"
#include "PlainText.h"
#include "Progress.h"
#include "TextEditorView.h"

namespace qorv::app {

// The caller owns the returned settings object; the organization and application names select
// where the settings are stored.
std::unique_ptr<QSettings> EditorSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("Vantorel Ltd"), QStringLiteral("Qorv"));
}

// Strips any mix of spaces and double quotes from both ends and keeps the inner ones. For example,
// ` "C:\my file.xml"  ` gives `C:\my file.xml`, and an argument made only of quotes gives an empty
// string.
QString TrimCommandLinePath(const QString& argument)
{
    qsizetype begin = 0, end = argument.size();
    while (begin < end && (argument[begin] == u' ' || argument[begin] == u'"'))
        ++begin;
    while (end > begin && (argument[end - 1] == u' ' || argument[end - 1] == u'"'))
        --end;
    return argument.mid(begin, end - begin);
}

namespace {

// A command's text as a name or tooltip: without its mnemonic mark and its "...".
QString PlainText(const char* text) { return WithoutMnemonic(QString::fromUtf8(text)).remove(QStringLiteral("...")); }

} // namespace

// An empty path stays empty. Otherwise a relative path is resolved against the current directory
// and cleaned of "." and ".." parts, so "docs/../a.xml" run from /home/u gives "/home/u/a.xml".
QString AbsoluteStartPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

MainWindow::MainWindow(const QString& pathToOpen, QWidget* parent)
    : QMainWindow(parent), settings_(EditorSettings()), pathToOpen_(AbsoluteStartPath(pathToOpen))
{
    setObjectName(QStringLiteral("mainWindow"));
    setAccessibleName(QStringLiteral("Qorv"));
    setWindowTitle(QStringLiteral("Qorv"));
    setAcceptDrops(true);
    // Dialogs made without a parent use this window; the destructor resets it to nullptr.
    SetDefaultDialogParent(this);
    // Every top-level window of the program, the preview's too, shows the editor's icon.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ApplicationIcon());

    // The order matters: the recent list must be read before CreateMenus fills its submenu, and
    // the actions must exist before the menus and toolbar look them up in actions_.
    recent_.Read(*settings_);
    CreateActions();
    CreateMenus();
    CreateToolBar();

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("statusText"));
    status_->setTextFormat(Qt::PlainText);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addWidget(status_, 1);
    NameSizeGrips(statusBar());

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->setAccessibleName(QStringLiteral("Index and documents"));
    tabs_ = new DocumentTabs(recent_, *settings_);
    indexes_ = new DocumentIndexesView;
    indexes_->hide();
    splitter_->addWidget(indexes_);
    splitter_->addWidget(tabs_);
    // Only the tabs stretch, so extra width goes to the documents and the index pane keeps its
    // width.
    splitter_->setStretchFactor(1, 1);
    for (int i = 0; i < splitter_->count(); ++i)
        splitter_->handle(i)->setAccessibleName(QStringLiteral("Index pane width"));
    setCentralWidget(splitter_);
    connect(tabs_, &DocumentTabs::viewChanged, indexes_, &DocumentIndexesView::OnViewChanged);
    connect(indexes_, &DocumentIndexesView::indexesViewChanged, this, &MainWindow::ShowIndexPane);
    connect(indexes_, &DocumentIndexesView::lineSelected, this, &MainWindow::SelectLineInActiveView);

    connect(tabs_, &DocumentTabs::stateChanged, this, &MainWindow::UpdateState);
    // Paste depends on what the clipboard holds.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::UpdateState);
    connect(tabs_, &DocumentTabs::recentListChanged, this, &MainWindow::RebuildRecentMenu);
    // Sets the enabled and checked marks before the first command runs.
    UpdateState();
    resize(900, 600);
}

MainWindow::~MainWindow()
{
    recent_.Write(*settings_);
    SetDefaultDialogParent(nullptr);
}

void MainWindow::CreateActions()
{
    // Each command becomes one action that carries its id as data. The action is also added to the
    // window itself, so its shortcuts work even when no menu or toolbar shows it.
    for (const CommandInfo& info : Commands()) {
        auto* action = new QAction(QString::fromUtf8(info.text), this);
        action->setObjectName(CommandObjectName(info.id));
        action->setData(info.id);
        action->setShortcuts(ShortcutsOf(info));
        action->setStatusTip(QString::fromUtf8(info.tip));
        action->setToolTip(PlainText(info.text));
        if (info.icon[0] != '\0')
            action->setIcon(ThemedIcon(QString::fromLatin1(info.icon)));
        if (info.id == kCmdShowXml || info.id == kCmdShowList)
            action->setCheckable(true);
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action);
        actions_.insert(id, action);
    }
    // The next and previous document actions appear in no menu; they exist only for their standard
    // shortcuts.
    auto* next = new QAction(this);
    next->setObjectName(QStringLiteral("nextDocument"));
    next->setShortcuts(QKeySequence::NextChild);
    connect(next, &QAction::triggered, this, [this] { RunGuarded(this, [this] { tabs_->ActivateNext(1); }); });
    addAction(next);
    auto* previous = new QAction(this);
    previous->setObjectName(QStringLiteral("previousDocument"));
    previous->setShortcuts(QKeySequence::PreviousChild);
    connect(previous, &QAction::triggered, this, [this] { RunGuarded(this, [this] { tabs_->ActivateNext(-1); }); });
    addAction(previous);
}

void MainWindow::CreateMenus()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    menuBar()->setAccessibleName(QStringLiteral("Menu"));
    for (const MenuInfo& info : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(info.title));
        menu->setObjectName(QString::fromLatin1(info.objectName));
        menu->setAccessibleName(PlainText(info.title));
        for (int id : info.items) {
            // In a menu's item list, 0 stands for a separator, and kCmdRecentFirst marks where the
            // recent-files submenu goes.
            if (id == 0) {
                menu->addSeparator();
            } else if (id == kCmdRecentFirst) {
                recentMenu_ = menu->addMenu(QStringLiteral("Recent &Files"));
                recentMenu_->setObjectName(QStringLiteral("menuRecent"));
                recentMenu_->setAccessibleName(QStringLiteral("Recent files"));
            } else {
                menu->addAction(actions_.value(id));
            }
        }
    }
    RebuildRecentMenu();
}

void MainWindow::CreateToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setAccessibleName(QStringLiteral("Toolbar"));
    bar->setIconSize(QSize(32, 32));
    for (int id : ToolbarItems()) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = actions_.value(id);
        bar->addAction(action);
        // The toolbar's own button for the action gets the name; widgetForAction can return null,
        // and then the button is left unnamed.
        if (QWidget* button = bar->widgetForAction(action)) {
            button->setObjectName(QStringLiteral("toolbar%1").arg(id));
            button->setAccessibleName(PlainText(FindCommand(id)->text));
        }
    }
    NameToolBarParts(bar);
}

void MainWindow::RebuildRecentMenu()
{
    // recentMenu_ stays null until CreateMenus meets kCmdRecentFirst; before then there is nothing
    // to rebuild.
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    for (const RecentMenuItem& item : recent_.MenuItems(QStringLiteral("(No recent files)"))) {
        QAction* action = recentMenu_->addAction(item.text);
        action->setObjectName(CommandObjectName(item.id));
        action->setData(item.id);
        action->setEnabled(item.enabled);
        const int id = item.id;
        // Disabled items, such as the no-recent-files line, get no handler.
        if (item.enabled)
            connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
}

void MainWindow::ShowIndexPane()
{
    const bool wasHidden = indexes_->isHidden();
    indexes_->ShowFor(tabs_->ActiveView());
    // The pane gets a width only when it has just appeared with none. For example, sizes {0, 900}
    // become {220, 680}, and {0, 100} become {220, 0}.
    if (wasHidden && !indexes_->isHidden()) {
        QList<int> sizes = splitter_->sizes();
        if (sizes.size() == 2 && sizes[0] == 0)
            splitter_->setSizes({220, std::max(sizes[1] - 220, 0)});
    }
}

void MainWindow::SelectLineInActiveView(int line)
{
    // A line chosen while the active view is not a text view is ignored.
    RunGuarded(this, [this, line] {
        if (auto* view = qobject_cast<DocumentViewText*>(tabs_->ActiveView()))
            view->EditorView()->SelectLine(line);
    });
}

void MainWindow::OpenStartFile()
{
    // The path is cleared before opening, so it is used once even if OpenFile re-enters the
    // window.
    const QString path = pathToOpen_;
    pathToOpen_.clear();
    tabs_->OpenFile(path);
}

void MainWindow::RunCommand(int id)
{
    bool refresh = true;
    // A failed command still refreshes the state: what it did before it failed shows. So does a
    // refused one: pressing a checkable item has toggled its mark.
    if (RunGuarded(this, [this, id, &refresh] { refresh = RunCommandUnguarded(id); }) && !refresh)
        return;
    UpdateState();
}

bool MainWindow::RunCommandUnguarded(int id)
{
    // The commands handled here leave no document state to refresh and return false; every other
    // id goes to the tabs and asks for a refresh.
    switch (id) {
    case kCmdHelpUpdate:
        QDesktopServices::openUrl(QUrl(UiResources::Instance()->GetString(kStrUpdatePageAddress)));
        return false;
    case kCmdHelpHomePage:
        QDesktopServices::openUrl(QUrl(UiResources::Instance()->GetString(kStrHomePageAddress)));
        return false;
    case kCmdAbout: {
        AboutDialog about(this);
        about.exec();
        return false;
    }
    // close() goes through closeEvent, which may refuse.
    case kCmdExit: close(); return false;
    default: break;
    }
    tabs_->HandleCommand(id);
    return true;
}

void MainWindow::UpdateState()
{
    const DocumentState state(tabs_->ActiveView());
    // Each pair links a command id to whether it is enabled. An id without an action is skipped in
    // the loop below.
    const std::pair<int, bool> enabled[] = {
        {kCmdSave, state.CanSave()},
        {kCmdSaveAs, state.CanSaveAs()},
        {kCmdPlay, state.CanPlay()},
        {kCmdUndo, state.CanUndo()},
        {kCmdRedo, state.CanRedo()},
        {kCmdCut, state.CanCut()},
        {kCmdCopy, state.CanCopy()},
        {kCmdPaste, state.CanPaste()},
        {kCmdClear, state.CanClear()},
        {kCmdFind, state.CanFind()},
        {kCmdFindNext, state.CanFindNext()},
        {kCmdReplace, state.CanReplace()},
        {kCmdGoToLine, state.CanGoToLine()},
        {kCmdMovieSettings, state.CanEditMovieSettings()},
        {kCmdShowXml, state.HasPage()},
        {kCmdShowList, state.HasPage()},
        {kCmdCheckXml, state.CanCheckXml()},
        {kCmdInsertTagTemplate, state.CanInsertTemplate()},
        {kCmdInsertStructTemplate, state.CanInsertTemplate()},
        {kCmdInsertActionTemplate, state.CanInsertTemplate()},
        {kCmdClose, state.CanClose()},
        {kCmdCloseAll, state.CanCloseAll()},
        {kCmdCloseOthers, state.HasPage()},
        {kCmdOpenContainingFolder, state.HasPage()},
        {kCmdCopyFileName, state.HasPage()},
        {kCmdCopyFolderPath, state.HasPage()},
        {kCmdInsertTag, state.IsListView()},
    };
    for (const auto& [id, on] : enabled)
        if (QAction* action = actions_.value(id))
            action->setEnabled(on);
    actions_.value(kCmdShowXml)->setChecked(state.IsXmlTextChecked());
    actions_.value(kCmdShowList)->setChecked(state.IsTagListChecked());
    // The title is built from the active document's path.
    setWindowTitle(WindowTitleText(MakeCaption(state.GetDocumentPath())));
    // A screen reader reads the label's text; only while it shows none does the label have a
    // name of its own.
    const QString status = state.GetStatusText();
    status_->setText(status);
    status_->setAccessibleName(status.isEmpty() ? QStringLiteral("Status") : QString());
}

void MainWindow::OpenDroppedFiles(const QStringList& paths)
{
    // Opens the paths from last to first, then refreshes the state once after all of them.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        tabs_->OpenFile(*it);
    UpdateState();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // If any document refuses to close, the window stays open and the recent list is not written.
    if (!tabs_->CloseAll()) {
        event->ignore();
        return;
    }
    recent_.Write(*settings_);
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag with URLs is accepted here; non-local URLs are filtered out only on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // A drop with no local file is not accepted, and nothing opens.
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    RunGuarded(this, [this, &paths] { OpenDroppedFiles(paths); });
}

} // namespace qorv::app

#pragma once
// The editor's main window: menus, toolbar and status bar built from the command tables; the
// document tabs beside the (later) index pane in a splitter; every command goes to the tabs,
// which pass it to the active view. The enabled and checked states, the caption and the
// status text follow the active page.

#include <QMainWindow>
#include <QMap>

#include <memory>

#include "RecentFiles.h"

class QLabel;
class QMenu;
class QSettings;
class QSplitter;

namespace qorv::app {

class DocumentIndexesView;
class DocumentTabs;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // pathToOpen: the file given at start (empty: a new document); a relative path is taken
    // from the current folder now, so that the document and its recent entry hold a full path.
    explicit MainWindow(const QString& pathToOpen, QWidget* parent = nullptr);
    ~MainWindow() override;

    DocumentTabs* Tabs() const { return tabs_; }
    FilesRecentList& RecentList() { return recent_; }
    QAction* Action(int id) const { return actions_.value(id); }
    QMenu* RecentMenu() const { return recentMenu_; }
    QSplitter* Splitter() const { return splitter_; }
    DocumentIndexesView* IndexPane() const { return indexes_; }
    // Runs a command as its menu item would.
    void RunCommand(int id);
    // Opens the files of a drop, the last first (so the first ends active).
    void OpenDroppedFiles(const QStringList& paths);
    // Refreshes menus, toolbar, caption and status from the active page.
    void UpdateState();
    // Opens the file given at start, or a new document; called once the window shows.
    void OpenStartFile();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The command itself; true when the window's state is to be refreshed after it.
    bool RunCommandUnguarded(int id);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void RebuildRecentMenu();
    void ShowIndexPane();
    void SelectLineInActiveView(int line);

    std::unique_ptr<QSettings> settings_;
    FilesRecentList recent_;
    QString pathToOpen_;
    QSplitter* splitter_;
    DocumentTabs* tabs_;
    DocumentIndexesView* indexes_;
    QLabel* status_;
    QMenu* recentMenu_ = nullptr;
    QMap<int, QAction*> actions_;
};

// The editor's settings: QSettings of "Vantorel Ltd" / "Qorv".
std::unique_ptr<QSettings> EditorSettings();
// The path given on the command line with blanks and double quotes trimmed from both ends.
QString TrimCommandLinePath(const QString& argument);
// The path as a full, clean path from the current folder; empty stays empty.
QString AbsoluteStartPath(const QString& path);

} // namespace qorv::app

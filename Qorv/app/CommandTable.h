#pragma once
// The editor's commands as tables: ids, texts, shortcuts and icons, the menus that hold them,
// and the toolbar. Windows build their QActions from here; an action's objectName is
// "command<id>" and its data the id.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <span>

namespace qorv::app {

enum CommandId : int {
    kCmdNew = 57600,
    kCmdOpen = 57601,
    kCmdClose = 57602,
    kCmdSave = 57603,
    kCmdSaveAs = 57604,
    kCmdRecentFirst = 57616,
    kCmdRecentLast = 57631,
    kCmdClear = 57632,
    kCmdCopy = 57634,
    kCmdCut = 57635,
    kCmdFind = 57636,
    kCmdPaste = 57637,
    kCmdFindNext = 57640,
    kCmdReplace = 57641,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdAbout = 57664,
    kCmdExit = 57665,
    kCmdPlay = 32900,
    kCmdCheckXml = 31900,
    kCmdShowXml = 33002,
    kCmdShowList = 33003,
    kCmdInsertTagTemplate = 33006,
    kCmdInsertStructTemplate = 33007,
    kCmdInsertActionTemplate = 33008,
    kCmdMovieSettings = 33009,
    kCmdInsertTag = 33005,
    kCmdGoToLine = 860,
    kCmdCloseAll = 688,
    kCmdOpenContainingFolder = 689,
    kCmdCopyFileName = 690,
    kCmdCopyFolderPath = 691,
    kCmdCloseOthers = 692,
    kCmdHelpUpdate = 32994,
    kCmdHelpHomePage = 32995,
};

struct CommandInfo {
    int id;
    const char* text;       // menu text with its mnemonic
    const char* tip;        // status tip and tooltip
    const char* shortcuts;  // ";"-separated portable key sequences, may be empty
    const char* icon;       // freedesktop theme icon name, may be empty
};

std::span<const CommandInfo> Commands();
const CommandInfo* FindCommand(int id);
QList<QKeySequence> ShortcutsOf(const CommandInfo& info);
// "command<id>": the objectName of the command's actions.
QString CommandObjectName(int id);

// A menu: its title, objectName and items (0 for a separator, kCmdRecentFirst for the
// recent-files submenu).
struct MenuInfo {
    const char* title;
    const char* objectName;
    std::span<const int> items;
};
std::span<const MenuInfo> MainMenus();
std::span<const int> ToolbarItems();
// The tab bar's context menu and the tag list's.
std::span<const int> TabMenuItems();
std::span<const int> ListMenuItems();

} // namespace qorv::app

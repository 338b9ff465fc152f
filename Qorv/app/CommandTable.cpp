/*
 * Holds the editor's commands and the item lists of its menus, toolbar and context menus as
 * constant tables, and hands them out as spans, so every window builds its actions from the same
 * data. A menu or bar lists command ids in display order, with 0 standing for a separator.
 * FindCommand turns an id back into its entry, whose text, tip, shortcuts and icon name the caller
 * applies to an action. ShortcutsOf splits an entry's shortcut string into key sequences, and
 * CommandObjectName gives the objectName under which each action is found again.
 */
#include "CommandTable.h"

#include <QStringList>

namespace qorv::app {

namespace {

// One entry per command: id, menu text with its '&' mnemonic, tip, ';'-separated shortcuts in
// portable text, and a theme icon name, where an empty string means none. This order is the order
// Commands() returns; menus take their own order from the lists below.
constexpr CommandInfo kCommands[] = {
    {kCmdNew, "&New", "Create a new movie", "Ctrl+N", "document-new"},
    {kCmdOpen, "&Open...", "Open a movie, its XML or a project", "Ctrl+O", "document-open"},
    {kCmdSave, "&Save", "Save the movie", "Ctrl+S", "document-save"},
    {kCmdSaveAs, "Save &As...", "Save the movie under a new name", "Ctrl+Alt+S", "document-save-as"},
    {kCmdPlay, "&Play", "Play the movie", "Ctrl+Return;Ctrl+Enter", "media-playback-start"},
    {kCmdExit, "E&xit", "Quit the editor", "", "application-exit"},
    {kCmdMovieSettings, "&Movie Settings...", "Change the movie's version, size, frame rate and compression", "", ""},
    {kCmdUndo, "&Undo", "Undo the last change", "Ctrl+Z;Alt+Backspace", "edit-undo"},
    {kCmdRedo, "&Redo", "Redo the change undone last", "Ctrl+Shift+Z", "edit-redo"},
    {kCmdCut, "Cu&t", "Cut the selection to the clipboard", "Ctrl+X", "edit-cut"},
    {kCmdCopy, "&Copy", "Copy the selection to the clipboard", "Ctrl+C;Ctrl+Ins", "edit-copy"},
    {kCmdPaste, "&Paste", "Paste from the clipboard", "Ctrl+V;Shift+Ins", "edit-paste"},
    {kCmdClear, "&Delete", "Delete the selection", "Del", "edit-delete"},
    {kCmdFind, "&Find...", "Find text", "Ctrl+F", "edit-find"},
    {kCmdFindNext, "Find &Next", "Find the text again", "F3", ""},
    {kCmdReplace, "R&eplace...", "Replace text", "Ctrl+R", "edit-find-replace"},
    {kCmdGoToLine, "&Go to Line...", "Move to a line of the text", "Ctrl+G", "go-jump"},
    {kCmdShowXml, "As &XML Text", "Show the movie as XML text", "", ""},
    {kCmdShowList, "As &Tag List", "Show the movie as a list of tags", "", ""},
    {kCmdCheckXml, "&Check XML", "Check that the XML text is well-formed", "", "tools-check-spelling"},
    {kCmdInsertTagTemplate, "Insert &Tag...", "Insert the template of a tag", "Ctrl+Shift+T", ""},
    {kCmdInsertStructTemplate, "Insert &Struct...", "Insert the template of a record", "Ctrl+Shift+S", ""},
    {kCmdInsertActionTemplate, "Insert &Action...", "Insert the template of an action", "Ctrl+Shift+C", ""},
    {kCmdClose, "&Close", "Close the document", "Ctrl+F4", "window-close"},
    {kCmdCloseAll, "Close &All", "Close every document", "", ""},
    {kCmdCloseOthers, "Close &Others", "Close every document but this one", "", ""},
    {kCmdOpenContainingFolder, "Open Containing &Folder", "Show the document's folder", "", "folder-open"},
    {kCmdCopyFileName, "Copy File &Name", "Copy the document's file name", "", ""},
    {kCmdCopyFolderPath, "Copy Folder &Path", "Copy the document's folder", "", ""},
    {kCmdHelpUpdate, "Check for &Updates", "Open the update page", "", ""},
    {kCmdHelpHomePage, "&Home Page", "Open the home page", "", "go-home"},
    {kCmdAbout, "&About Qorv", "About this program", "", "help-about"},
    {kCmdInsertTag, "&Insert Tag...", "Insert a new tag", "", "list-add"},
};

// 0 marks a separator. kCmdRecentFirst marks where the recent-files submenu goes; it has no entry
// in kCommands, so FindCommand returns null for it.
constexpr int kFileMenu[] = {kCmdNew, kCmdOpen, kCmdSave, kCmdSaveAs, 0, kCmdPlay, 0, kCmdRecentFirst, 0, kCmdExit};
// Delete (kCmdClear) and Insert Tag are not in this menu; of the lists here, only the tag list's
// context menu holds them.
constexpr int kEditMenu[] = {kCmdMovieSettings, 0,         kCmdUndo,     kCmdRedo,    kCmdCut, kCmdCopy,
                             kCmdPaste,         0,         kCmdFind,     kCmdFindNext, kCmdReplace, 0,
                             kCmdGoToLine};
constexpr int kViewMenu[] = {kCmdShowXml, kCmdShowList};
constexpr int kToolsMenu[] = {kCmdCheckXml, 0, kCmdInsertTagTemplate, kCmdInsertStructTemplate, kCmdInsertActionTemplate};
constexpr int kWindowMenu[] = {kCmdClose, kCmdCloseAll};
constexpr int kHelpMenu[] = {kCmdHelpUpdate, kCmdHelpHomePage, kCmdAbout};

// Each items span points at one of the arrays above; they are namespace-scope constexpr arrays
// with static storage, so the spans stay valid for the whole run.
constexpr MenuInfo kMenus[] = {
    {"&File", "menuFile", kFileMenu},       {"&Edit", "menuEdit", kEditMenu},
    {"&View", "menuView", kViewMenu},       {"&Tools", "menuTools", kToolsMenu},
    {"&Window", "menuWindow", kWindowMenu}, {"&Help", "menuHelp", kHelpMenu},
};

// Same convention as the menus: 0 is a separator.
constexpr int kToolbar[] = {kCmdNew,  kCmdOpen, kCmdSaveAs, 0,        kCmdCut, kCmdCopy, kCmdPaste,
                            kCmdUndo, kCmdRedo, kCmdFind,   0,        kCmdPlay, kCmdCheckXml};
constexpr int kTabMenu[] = {kCmdClose, kCmdCloseAll, kCmdCloseOthers, 0, kCmdSave, kCmdSaveAs, 0,
                            kCmdCopyFolderPath, kCmdCopyFileName, kCmdOpenContainingFolder};
constexpr int kListMenu[] = {kCmdInsertTag, 0, kCmdCut, kCmdCopy, kCmdPaste, 0, kCmdClear, 0, kCmdUndo, kCmdRedo};

} // namespace

std::span<const CommandInfo> Commands() { return kCommands; }

// Linear search over kCommands. The returned pointer points into the static table and stays valid;
// an id with no entry (0, the recent-files range) gives null.
const CommandInfo* FindCommand(int id)
{
    for (const CommandInfo& info : kCommands)
        if (info.id == id)
            return &info;
    return nullptr;
}

// Splits on ';', skipping empty parts, so an empty string gives an empty list. Each part is read
// as portable text, with English key names, so it parses the same in any locale:
// "Ctrl+Z;Alt+Backspace" gives two sequences, Ctrl+Z then Alt+Backspace.
QList<QKeySequence> ShortcutsOf(const CommandInfo& info)
{
    QList<QKeySequence> keys;
    const QStringList parts = QString::fromLatin1(info.shortcuts).split(u';', Qt::SkipEmptyParts);
    for (const QString& part : parts)
        keys << QKeySequence(part, QKeySequence::PortableText);
    return keys;
}

// Example: kCmdSave (57603) gives "command57603".
QString CommandObjectName(int id) { return QStringLiteral("command%1").arg(id); }

// Each of these returns a span over a static array, valid for the whole run.
std::span<const MenuInfo> MainMenus() { return kMenus; }
std::span<const int> ToolbarItems() { return kToolbar; }
std::span<const int> TabMenuItems() { return kTabMenu; }
std::span<const int> ListMenuItems() { return kListMenu; }

} // namespace qorv::app

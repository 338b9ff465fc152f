/*
 * Builds the text editor's context menu from the kItems table and passes the chosen command back
 * to the view. The constructor turns each nonzero id into an action whose text comes from ItemText
 * and whose enabled state is read once from the view, so the menu shows the state at the moment it
 * is built. Show blocks in exec, then sends the chosen action's id and the menu point to the
 * view's HandleCommand. The QPointer lets Show skip the command if the view was destroyed while
 * the menu was open.
 */
#include "TextEditorContextMenu.h"

#include "CommandGuard.h"
#include "CommandTable.h"
#include "TextEditor.h"
#include "TextEditorView.h"

namespace qorv::app {

namespace {

// Menu order, with 0 for each separator; TextEditorMenuItems returns this same table.
constexpr int kItems[] = {
    qorv::kCmdUndo,        qorv::kCmdRedo,         0,
    qorv::kCmdCut,         qorv::kCmdCutAll,       qorv::kCmdCopy,
    qorv::kCmdCopyAll,     qorv::kCmdPaste,        qorv::kCmdClear,
    0,                     qorv::kCmdSelectAll,    0,
    qorv::kCmdInsertColor, qorv::kCmdPreviewColor, 0,
    qorv::kCmdInsertTag,   qorv::kCmdInsertAction, qorv::kCmdInsertStruct,
};

QString ItemText(int id)
{
    // Labels used only by this menu, with their own & mnemonics; every other id takes the command
    // table's text, or the bare number when FindCommand knows no such id.
    switch (id) {
    case qorv::kCmdCutAll: return QStringLiteral("Cut A&ll");
    case qorv::kCmdCopyAll: return QStringLiteral("Copy &All");
    case qorv::kCmdSelectAll: return QStringLiteral("Select &All");
    case qorv::kCmdInsertColor: return QStringLiteral("Insert C&olour...");
    case qorv::kCmdPreviewColor: return QStringLiteral("Pre&view Colour");
    case qorv::kCmdInsertTag: return QStringLiteral("Insert &Tag...");
    case qorv::kCmdInsertAction: return QStringLiteral("Insert A&ction...");
    case qorv::kCmdInsertStruct: return QStringLiteral("Insert &Struct...");
    default: break;
    }
    const CommandInfo* info = FindCommand(id);
    return info ? QString::fromUtf8(info->text) : QString::number(id);
}

} // namespace

std::span<const int> TextEditorMenuItems() { return kItems; }

TextEditorContextMenu::TextEditorContextMenu(TextEditorView& view, QWidget* parent) : QMenu(parent), view_(&view)
{
    setObjectName(QStringLiteral("textContextMenu"));
    setAccessibleName(QStringLiteral("Text commands"));
    for (int id : kItems) {
        if (id == 0) {
            addSeparator();
            continue;
        }
        QAction* action = addAction(ItemText(id));
        action->setObjectName(CommandObjectName(id));
        action->setData(id);
        // Evaluated only at construction, so an open menu does not follow later changes to the
        // editor.
        action->setEnabled(view.IsCommandEnabled(id));
    }
}

void TextEditorContextMenu::Show(const QPoint& globalPos)
{
    QAction* chosen = exec(globalPos);
    // globalPos is passed on so that the template commands open their chooser where the menu was.
    if (chosen && view_)
        RunGuarded(this, [this, chosen, globalPos] { view_->HandleCommand(chosen->data().toInt(), globalPos); });
}

} // namespace qorv::app

#pragma once
// The context menu of an XML text editor: undo and redo, the clipboard commands with cut-all
// and copy-all, select all, the colour picker and the colour preview, and the three kinds of
// template. Each item is enabled by the view's state when the menu opens; its objectName is
// "command<id>" and its data the id.

#include <QMenu>
#include <QPointer>

#include <span>

namespace qorv::app {

class TextEditorView;

// The menu's items in order (0 for a separator).
std::span<const int> TextEditorMenuItems();

class TextEditorContextMenu : public QMenu {
    Q_OBJECT
public:
    TextEditorContextMenu(TextEditorView& view, QWidget* parent);
    // Shows the menu at the point and carries out the chosen command there.
    void Show(const QPoint& globalPos);

private:
    QPointer<TextEditorView> view_;
};

} // namespace qorv::app

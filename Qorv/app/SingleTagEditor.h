#pragma once
// The single tag editor: one tag of a tag list edited as XML text in a resizable dialog with
// its own coloured editor, a toolbar and shortcuts that work while the editor has the focus.
// OK checks the text and puts the tag read from it into the document (a text left as it was
// puts back the tag of the opening); Cancel puts back the very tag object the row held at
// opening (also after a Play had put an edit in); Play checks the text, puts it in and plays
// the whole movie.

#include <QDialog>

#include <memory>

#include "Document.h"

class QAction;
class QToolBar;

namespace qorv {
class ListViewController;
}

namespace qorv::app {

class TextEditorView;
class XmlTextEditor;

class SingleTagEditorDialog : public QDialog {
    Q_OBJECT
public:
    // The row must hold a tag; initialText is its XML.
    SingleTagEditorDialog(std::shared_ptr<Document> document, int row, const QString& initialText, QWidget* parent);
    ~SingleTagEditorDialog() override;

    XmlTextEditor* Editor() const { return editor_; }
    TextEditorView* EditorView() const { return view_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The toolbar's action of a command id (cut, copy, paste, undo, redo, find, play, check).
    QAction* ToolAction(int id) const;

    // The dialog's commands: OK (1), Cancel (2), check (31900), play (32900), the templates
    // (33006-33008) and the editor's own (undo, cut, find, replace...).
    void RunCommand(int id);
    // Puts the tag read from the editor's text into the row; false when it yields no tag.
    bool ApplyText();
    // The XML check of the text; an error selects its line and is shown. Success is shown
    // when asked.
    bool CheckText(bool showSuccess);

    void accept() override;
    void reject() override;

    // After the dialog: whether the row holds another tag than at opening, and what it held.
    bool Edited() const { return wrapper_->GetTag() != original_.GetTag(); }
    const SwfTagWrapper& Original() const { return original_; }

private:
    void CreateToolBar();
    void CreateShortcuts();
    void UpdateToolBar();
    bool Play();

    std::shared_ptr<Document> document_;
    int row_;
    std::shared_ptr<SwfTagWrapper> wrapper_;
    SwfTagWrapper original_; // the row as it was at opening: the same tag object and texts
    QByteArray initialText_;
    XmlTextEditor* editor_;
    TextEditorView* view_;
    QToolBar* toolBar_ = nullptr;
};

// Opens the tag editor on a row of the document (the tag list's activation): modal, owned by
// the parent. A tag whose XML cannot be written shows a message and opens nothing. An edit the
// dialog leaves in the document is recorded on the list's undo history (when one is given).
// True when the dialog was shown.
bool EditSingleTag(QWidget* parent, const std::shared_ptr<Document>& document, int row,
                   ListViewController* list = nullptr);

} // namespace qorv::app

#pragma once
// The two views of a document inside a page: the tag list and the XML text. Both answer the
// tabs and the main window through IDocumentView; their logic is in the core.

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QWidget>

#include <memory>

#include "DocumentViewState.h"
#include "ListViewController.h"

class QLabel;
class QTableView;

namespace qorv::app {

class TextEditorView;
class XmlTextEditor;

class DocumentView : public QWidget, public IDocumentView {
    Q_OBJECT
public:
    DocumentView(std::shared_ptr<Document> document, QWidget* parent);
    std::shared_ptr<Document> GetDocument() const override { return document_; }
    // Carries out a command of the page; false when the view has none of that id.
    virtual bool HandleCommand(int id);

signals:
    // The view's visible state may have changed (selection, modified state, title).
    void changed();

protected:
    std::shared_ptr<Document> document_;
};

class TagListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TagListModel(QObject* parent) : QAbstractTableModel(parent) {}
    void SetController(ListViewController* controller);
    void BeginChange() { beginResetModel(); }
    void EndChange() { endResetModel(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ListViewController* controller_ = nullptr;
};

class DocumentViewList : public DocumentView, public IListWindow {
    Q_OBJECT
public:
    DocumentViewList(std::shared_ptr<Document> document, QWidget* parent = nullptr);
    ~DocumentViewList() override;

    int GetKind() const override { return kViewList; }
    bool CommitToDocument() override { return true; }
    void LoadFromDocument() override;
    void MarkSaved() override;
    bool HandleCommand(int id) override;

    void Undo() override;
    void Redo() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Clear() override;
    bool CanUndo() const override { return controller_ && controller_->CanUndo(); }
    bool CanRedo() const override { return controller_ && controller_->CanRedo(); }
    bool CanCut() const override { return controller_ && controller_->CanCut(); }
    bool CanCopy() const override { return controller_ && controller_->CanCopy(); }
    bool CanPaste() const override { return controller_ && controller_->CanPaste(); }
    bool CanClear() const override { return controller_ && controller_->CanClear(); }

    ListViewController* Controller() const { return controller_.get(); }
    QTableView* Table() const { return table_; }
    // The movie settings dialog; true when the user accepted it.
    bool EditMovieSettings();

signals:
    // A row is to be edited (double click or Enter on the first selected row): the tag
    // editor's place.
    void tagActivated(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> GetSelectedRows() const override;
    void SelectRows(const std::vector<int>& rows) override;
    void BeginChange() override;
    void EndChange() override;
    // The tag editor on the first selected row (double click, Enter); an edit it made becomes
    // an undoable step of the list.
    void EditFirstSelectedRow();
    void ShowContextMenu(const QPoint& globalPos);
    void InsertTagFromChooser(const QPoint& globalPos);
    void UpdateTitle();
    int TagNameColumnWidth() const;
    // The rows (ascending) as whole-row ranges of the model, one for each run of adjacent rows;
    // rows outside the model are left out.
    QItemSelection RowRanges(const std::vector<int>& rows) const;

    QLabel* title_;
    QTableView* table_;
    TagListModel* model_;
    std::unique_ptr<ListViewController> controller_;
    // The selection when a change began: kept across the model's reset.
    std::vector<int> selectionBeforeChange_;
};

class DocumentViewText : public DocumentView {
    Q_OBJECT
public:
    DocumentViewText(std::shared_ptr<Document> document, QWidget* parent = nullptr);

    int GetKind() const override { return kViewText; }
    QString GetStatusText() const override;
    bool IsModified() const override;
    // Puts the text into the document: nothing to do while the text is as loaded or saved;
    // text that does not read as movie XML stops with the error shown at its line and the
    // document unchanged.
    bool CommitToDocument() override;
    void LoadFromDocument() override;
    void MarkSaved() override;
    bool HandleCommand(int id) override;

    void Undo() override;
    void Redo() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Clear() override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool CanCut() const override;
    bool CanCopy() const override { return CanCut(); }
    bool CanPaste() const override;
    bool CanClear() const override { return CanCut(); }

    XmlTextEditor* Editor() const { return editor_; }
    // The text tools over the editor: colouring, find and replace, templates, context menu.
    TextEditorView* EditorView() const { return editorView_; }
    // Whether the text holds the document (false after its XML could not be made: the view
    // is then read-only and commits nothing).
    bool IsLoaded() const { return loaded_; }
    // The check of the text; true when it is well-formed (shows success when asked).
    bool CheckXml(bool showSuccess);
    void GoToLine();

private:
    XmlTextEditor* editor_;
    TextEditorView* editorView_;
    bool loaded_ = false;
};

} // namespace qorv::app

#pragma once
// The tag list's logic: the rows are the document's tags, asked for one cell at a time; the
// editing operations are commands kept on an undo and a redo stack. The list window is a seam:
// the app's table view implements it, tests a fake.

#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "Commands.h"
#include "DocumentViewState.h"

namespace qorv {

class Document;

class IListWindow {
public:
    virtual ~IListWindow() = default;
    // The selected rows in ascending order.
    virtual std::vector<int> GetSelectedRows() const = 0;
    // Selects exactly these rows (ascending; empty: none) and shows the first of them.
    virtual void SelectRows(const std::vector<int>& rows) = 0;
    // Drawing is held between the two calls, so that rows and cells change in one repaint;
    // the window keeps its scroll position and its selection across them (rows that are gone
    // drop out of the selection).
    virtual void BeginChange() = 0;
    virtual void EndChange() = 0;
};

class ListViewController : public IEditable {
public:
    ListViewController(IListWindow& window, std::shared_ptr<Document> document);
    ~ListViewController() override;
    ListViewController(const ListViewController&) = delete;
    ListViewController& operator=(const ListViewController&) = delete;

    int RowCount() const;
    // The cell texts of a row (column 0 the element name, 1 the attributes), made the first
    // time they are asked for. A tag whose XML cannot be made shows an error text.
    QString CellText(int row, int column) const;
    // The texts made so far, without making any (while a worker may be reading the tags).
    QString CachedCellText(int row, int column) const;
    // True when the row's texts tell of a tag whose XML cannot be made.
    bool RowHasError(int row) const;

    // Runs the command: on success it goes onto the undo stack (the redo stack is emptied
    // first whatever the outcome). After a command of the list, and after its undo and redo,
    // the window selects the rows the command names.
    void Execute(std::unique_ptr<guicommand::ICommand> command);
    // Inserts a new default tag of the code after the first selected row (at row 0 without a
    // selection), as an undoable command; false when there is no tag of the code.
    bool InsertTag(int tagCode);
    void ClearHistory();
    size_t UndoDepth() const { return undo_.size(); }
    size_t RedoDepth() const { return redo_.size(); }

    void Undo() override;
    void Redo() override;
    void Cut() override;
    void Copy() override;
    // Pastes after the last selected row (after row 0 without a selection), so that a second
    // paste lands after the rows the first one pasted and selected.
    void Paste() override;
    void Clear() override;
    bool CanUndo() const override { return !undo_.empty(); }
    bool CanRedo() const override { return !redo_.empty(); }
    bool CanCut() const override { return HasSelection(); }
    bool CanCopy() const override { return HasSelection(); }
    bool CanPaste() const override { return true; }
    bool CanClear() const override { return HasSelection(); }

private:
    bool HasSelection() const { return !window_.GetSelectedRows().empty(); }
    int FirstSelectedRow() const;
    // Runs and records the command; the rows to select afterwards when it names them.
    std::optional<std::vector<int>> Record(std::unique_ptr<guicommand::ICommand> command);

    IListWindow& window_;
    std::shared_ptr<Document> document_;
    std::deque<std::unique_ptr<guicommand::ICommand>> undo_;
    std::deque<std::unique_ptr<guicommand::ICommand>> redo_;
};

} // namespace qorv

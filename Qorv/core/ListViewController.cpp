/*
 * Turns the list window's selection into editing commands and keeps them on two stacks of owned
 * commands, undo_ and redo_. Every change to the tags runs inside a ChangeScope, which brackets it
 * with BeginChange and EndChange. On leaving, the scope selects the rows the command reports
 * through ListCommand; a command that is not a ListCommand leaves the selection to the window.
 * Cell texts are read straight from the document's wrappers, and CellText makes them the first
 * time they are asked for.
 */
#include "ListViewController.h"

#include <algorithm>

#include "Catalogue.h"
#include "Document.h"
#include "ListCommands.h"

namespace qorv {

using namespace guicommand::documentviewlist;

namespace {

// Holds the window's drawing for the length of an edit; at its end the window selects the
// rows the edit named, if any.
class ChangeScope {
public:
    // Drawing is held from construction on, so the scope has to exist before any tag changes.
    explicit ChangeScope(IListWindow& window) : window_(window) { window_.BeginChange(); }
    // EndChange comes first so that the window has taken in the new rows before SelectRows names
    // them; without a Select call, or after a nullopt one, the window keeps the selection it held
    // across the change.
    ~ChangeScope()
    {
        window_.EndChange();
        if (select_)
            window_.SelectRows(*select_);
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    // A later call replaces an earlier one; nullopt means the selection is left alone.
    void Select(std::optional<std::vector<int>> rows) { select_ = std::move(rows); }

private:
    IListWindow& window_;
    std::optional<std::vector<int>> select_;
};

// Null for commands that report no rows, such as CopyCmd.
const ListCommand* AsListCommand(const guicommand::ICommand& command)
{
    return dynamic_cast<const ListCommand*>(&command);
}

} // namespace

ListViewController::ListViewController(IListWindow& window, std::shared_ptr<Document> document)
    : window_(window), document_(std::move(document))
{
}

ListViewController::~ListViewController() = default;

// Without a document the list is empty, so every row check below fails.
int ListViewController::RowCount() const { return document_ ? static_cast<int>(document_->tags.size()) : 0; }

QString ListViewController::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column > 1)
        return {};
    // The const method still fills in the wrapper's texts: it reaches the wrapper through the
    // shared pointer, which does not pass constness on.
    SwfTagWrapper& wrapper = *document_->tags[static_cast<size_t>(row)];
    // An empty element name is taken to mean the texts are not made yet; once UpdateTexts has made
    // them, later calls only read.
    if (wrapper.GetElementName().isEmpty())
        wrapper.UpdateTexts();
    return column == 0 ? wrapper.GetElementName() : wrapper.GetAttributeText();
}

QString ListViewController::CachedCellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column > 1)
        return {};
    const SwfTagWrapper& wrapper = *document_->tags[static_cast<size_t>(row)];
    return column == 0 ? wrapper.GetElementName() : wrapper.GetAttributeText();
}

bool ListViewController::RowHasError(int row) const
{
    if (row < 0 || row >= RowCount())
        return false;
    // Makes the texts first, since the error flag comes with them.
    CellText(row, 0);
    return document_->tags[static_cast<size_t>(row)]->HasTextError();
}

int ListViewController::FirstSelectedRow() const
{
    const std::vector<int> rows = window_.GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

// The redo stack is emptied before the command runs, so even a failing command ends the redo
// chain; a failing command is dropped and yields nullopt, which leaves the selection as it was.
std::optional<std::vector<int>> ListViewController::Record(std::unique_ptr<guicommand::ICommand> command)
{
    redo_.clear();
    if (!command->Execute())
        return std::nullopt;
    std::optional<std::vector<int>> rows;
    if (const ListCommand* listCommand = AsListCommand(*command))
        rows = listCommand->RowsAfterExecute();
    undo_.push_back(std::move(command));
    return rows;
}

void ListViewController::Execute(std::unique_ptr<guicommand::ICommand> command)
{
    ChangeScope scope(window_);
    // A null command still opens and closes a change, but selects nothing.
    if (command)
        scope.Select(Record(std::move(command)));
}

bool ListViewController::InsertTag(int tagCode)
{
    if (!document_)
        return false;
    std::shared_ptr<SwfTagWrapper> wrapper = UiResources::Instance()->Objects().CreateTagWrapper(tagCode);
    if (!wrapper)
        return false;
    // FirstSelectedRow gives -1 without a selection, so the position is 0; with rows {3, 5}
    // selected it is 4, just after row 3.
    const int position = FirstSelectedRow() + 1;
    Execute(std::make_unique<InsertTagCmd>(*document_, std::move(wrapper), position));
    return true;
}

void ListViewController::ClearHistory()
{
    redo_.clear();
    undo_.clear();
}

void ListViewController::Undo()
{
    ChangeScope scope(window_);
    if (undo_.empty())
        return;
    // The command leaves the undo stack before its Undo runs; when Undo fails it goes onto neither
    // stack.
    std::unique_ptr<guicommand::ICommand> command = std::move(undo_.back());
    undo_.pop_back();
    if (!command->Undo())
        return;
    if (const ListCommand* listCommand = AsListCommand(*command))
        scope.Select(listCommand->RowsAfterUndo());
    redo_.push_back(std::move(command));
}

void ListViewController::Redo()
{
    ChangeScope scope(window_);
    if (redo_.empty())
        return;
    std::unique_ptr<guicommand::ICommand> command = std::move(redo_.back());
    redo_.pop_back();
    // In the same way, a redo that fails drops the command from both stacks.
    if (!command->Execute())
        return;
    if (const ListCommand* listCommand = AsListCommand(*command))
        scope.Select(listCommand->RowsAfterExecute());
    undo_.push_back(std::move(command));
}

void ListViewController::Cut()
{
    if (!document_)
        return;
    // The selection is read before the change starts (the window may drop it then).
    const std::vector<int> rows = window_.GetSelectedRows();
    if (rows.empty())
        return;
    ChangeScope scope(window_);
    // CutCmd reports no rows after it runs, so a successful cut selects none; a failed cut returns
    // nullopt and the window keeps its selection.
    scope.Select(Record(std::make_unique<CutCmd>(rows, *document_)));
}

void ListViewController::Copy()
{
    if (!document_)
        return;
    const std::vector<int> rows = window_.GetSelectedRows();
    // Copying changes no tags, so it runs directly, with no change scope, and stays out of the
    // history.
    if (!rows.empty())
        CopyCmd(rows, *document_).Execute();
}

void ListViewController::Paste()
{
    if (!document_)
        return;
    const std::vector<int> rows = window_.GetSelectedRows();
    // With rows {2, 7} selected the position is 7, and PasteCmd inserts after that row.
    const int position = rows.empty() ? 0 : rows.back();
    ChangeScope scope(window_);
    scope.Select(Record(std::make_unique<PasteCmd>(*document_, position)));
}

void ListViewController::Clear()
{
    if (!document_)
        return;
    const std::vector<int> rows = window_.GetSelectedRows();
    if (rows.empty())
        return;
    ChangeScope scope(window_);
    // The deleted rows are gone: nothing stays selected, whatever the outcome.
    scope.Select(Record(std::make_unique<DeleteCmd>(rows, *document_)).value_or(std::vector<int>{}));
}

} // namespace qorv

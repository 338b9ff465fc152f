#include "ListViewController.h"

#include <algorithm>

#include "Catalogue.h"
#include "Document.h"
#include "ListCommands.h"

namespace qorv {

using namespace guicommand::documentviewlist;

namespace {

// Holds the window's drawing for the length of an edit.
class ChangeScope {
public:
    explicit ChangeScope(IListWindow& window) : window_(window) { window_.BeginChange(); }
    ~ChangeScope() { window_.EndChange(); }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    IListWindow& window_;
};

} // namespace

ListViewController::ListViewController(IListWindow& window, std::shared_ptr<Document> document)
    : window_(window), document_(std::move(document))
{
}

ListViewController::~ListViewController() = default;

int ListViewController::RowCount() const { return document_ ? static_cast<int>(document_->tags.size()) : 0; }

QString ListViewController::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column > 1)
        return {};
    SwfTagWrapper& wrapper = *document_->tags[static_cast<size_t>(row)];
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
    CellText(row, 0);
    return document_->tags[static_cast<size_t>(row)]->HasTextError();
}

int ListViewController::FirstSelectedRow() const
{
    const std::vector<int> rows = window_.GetSelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void ListViewController::Record(std::unique_ptr<guicommand::ICommand> command)
{
    redo_.clear();
    if (command->Execute())
        undo_.push_back(std::move(command));
}

void ListViewController::Execute(std::unique_ptr<guicommand::ICommand> command)
{
    ChangeScope scope(window_);
    if (command)
        Record(std::move(command));
}

bool ListViewController::InsertTag(int tagCode)
{
    if (!document_)
        return false;
    std::shared_ptr<SwfTagWrapper> wrapper = UiResources::Instance()->Objects().CreateTagWrapper(tagCode);
    if (!wrapper)
        return false;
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
    std::unique_ptr<guicommand::ICommand> command = std::move(undo_.back());
    undo_.pop_back();
    if (command->Undo())
        redo_.push_back(std::move(command));
}

void ListViewController::Redo()
{
    ChangeScope scope(window_);
    if (redo_.empty())
        return;
    std::unique_ptr<guicommand::ICommand> command = std::move(redo_.back());
    redo_.pop_back();
    if (command->Execute())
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
    Record(std::make_unique<CutCmd>(rows, *document_));
}

void ListViewController::Copy()
{
    if (!document_)
        return;
    const std::vector<int> rows = window_.GetSelectedRows();
    if (!rows.empty())
        CopyCmd(rows, *document_).Execute();
}

void ListViewController::Paste()
{
    if (!document_)
        return;
    const int position = std::max(FirstSelectedRow(), 0);
    ChangeScope scope(window_);
    Record(std::make_unique<PasteCmd>(*document_, position));
}

void ListViewController::Clear()
{
    if (!document_)
        return;
    const std::vector<int> rows = window_.GetSelectedRows();
    if (rows.empty())
        return;
    {
        ChangeScope scope(window_);
        Record(std::make_unique<DeleteCmd>(rows, *document_));
    }
    window_.ClearSelection();
}

} // namespace qorv

#pragma once
// The tag list's editing commands and the clipboard text of tags. Tags travel as a run of
// pieces "{n}xml", n being the number of UTF-16 units of the tag's XML. Cut and delete keep the
// removed wrappers themselves, so that an undo puts back the very tags that were removed.

#include <QString>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

#include "Commands.h"
#include "Document.h"

namespace qorv {

// The clipboard text of the wrappers' tags; false (text empty) when a tag's XML cannot be made.
bool MakeTagClipboardText(const TagWrappers& wrappers, QString& text);
// Puts the wrappers' tags on the clipboard; false, with the clipboard as it was, when a tag's
// XML cannot be made.
bool CopyTagsToClipboard(const TagWrappers& wrappers);
// Reads the pieces of the text: one new wrapper per piece until the first piece that is not a
// tag. A count that is not a positive number is skipped; a count beyond the text takes what
// remains.
void ReadTagClipboardText(QStringView text, TagWrappers& wrappers);
// The same with the clipboard's text; nothing when it holds no text.
void PasteTagsFromClipboard(TagWrappers& wrappers);
// A decimal integer with blanks before it and an optional sign; 0 when the text is anything
// else (characters after the number, no digits, out of range).
int ParseInt(QStringView text);

namespace guicommand::documentviewlist {

// The rows a cut or a delete removed, with their wrappers, in ascending row order.
using RowSnapshots = std::vector<std::pair<int, std::shared_ptr<SwfTagWrapper>>>;

// A command of the tag list that knows which rows the list selects once it has run or been
// taken back (ascending; empty: none).
class ListCommand : public ICommand {
public:
    virtual std::vector<int> RowsAfterExecute() const { return {}; }
    virtual std::vector<int> RowsAfterUndo() const { return {}; }
};

class CopyCmd : public ICommand {
public:
    CopyCmd(const std::vector<int>& rows, Document& document);
    bool Execute() override;
    bool Undo() override { return true; }

private:
    TagWrappers wrappers_;
};

// Removes the rows (ascending, each within the tags); the cut also puts them on the clipboard.
// Undo selects the rows it put back.
class DeleteCmd : public ListCommand {
public:
    DeleteCmd(const std::vector<int>& rows, Document& document);
    bool Execute() override;
    bool Undo() override;
    std::vector<int> RowsAfterUndo() const override;
    const RowSnapshots& Snapshots() const { return snapshots_; }

protected:
    Document& document_;
    RowSnapshots snapshots_;
};

class CutCmd : public DeleteCmd {
public:
    using DeleteCmd::DeleteCmd;
    bool Execute() override;
};

// Inserts one wrapper at the position and selects it; undo selects the row before it again.
class InsertTagCmd : public ListCommand {
public:
    InsertTagCmd(Document& document, std::shared_ptr<SwfTagWrapper> wrapper, int position)
        : document_(document), wrapper_(std::move(wrapper)), position_(position)
    {
    }
    bool Execute() override;
    bool Undo() override;
    std::vector<int> RowsAfterExecute() const override;
    std::vector<int> RowsAfterUndo() const override;

private:
    Document& document_;
    std::shared_ptr<SwfTagWrapper> wrapper_;
    int position_;
    int row_ = -1;
};

// Inserts the clipboard's tags after the row at the position (at the start of an empty list)
// and selects them. The tags are read from the clipboard once: a redo puts back the very tags
// the undo took out, whatever the clipboard holds by then. Undo selects the row at the
// position again.
class PasteCmd : public ListCommand {
public:
    PasteCmd(Document& document, int position) : document_(document), position_(position) {}
    bool Execute() override;
    bool Undo() override;
    std::vector<int> RowsAfterExecute() const override;
    std::vector<int> RowsAfterUndo() const override;
    int FirstRow() const { return firstRow_; }
    int Count() const { return count_; }

private:
    Document& document_;
    int position_;
    TagWrappers pasted_;
    int count_ = 0;
    int firstRow_ = 0;
};

// The tag editor's edit of a row, made before the command is recorded: the wrapper already
// holds the edited tag. Undo puts back the very tag object (and texts) it held before; a redo
// the edited one. The row is selected either way.
class EditTagCmd : public ListCommand {
public:
    EditTagCmd(Document& document, int row, std::shared_ptr<SwfTagWrapper> wrapper, SwfTagWrapper before,
               SwfTagWrapper after)
        : document_(document), row_(row), wrapper_(std::move(wrapper)), before_(std::move(before)),
          after_(std::move(after))
    {
    }
    bool Execute() override;
    bool Undo() override;
    std::vector<int> RowsAfterExecute() const override { return {row_}; }
    std::vector<int> RowsAfterUndo() const override { return {row_}; }

private:
    // The wrapper must still be the one at the row.
    bool Put(const SwfTagWrapper& state);

    Document& document_;
    int row_;
    std::shared_ptr<SwfTagWrapper> wrapper_;
    SwfTagWrapper before_;
    SwfTagWrapper after_;
};

} // namespace guicommand::documentviewlist

} // namespace qorv

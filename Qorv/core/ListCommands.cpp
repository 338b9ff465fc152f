/*
 * Copies tags to the clipboard as a run of length-prefixed XML pieces and reads such text back
 * into tag wrappers. It also holds the undoable commands of the document view's tag list. Each
 * command keeps the shared wrappers it touches and changes the list only through InsertTagWrappers
 * and EraseTagWrappers. It also reports which rows to select after Execute or Undo.
 */
#include "ListCommands.h"

#include <limits>

#include "EditorUtils.h"
#include "SwfFormatFactory.h"

namespace qorv {

// Each tag becomes "{N}" followed by its XML, where N is the XML's length in UTF-16 units: a tag
// whose XML is 42 characters gives "{42}" and those 42 characters. One wrapper that fails leaves
// the text empty and the result false.
bool MakeTagClipboardText(const TagWrappers& wrappers, QString& text)
{
    text.clear();
    QString xml;
    for (const auto& wrapper : wrappers) {
        if (!wrapper || !wrapper->GetTag() || !TryTagToXmlText(*wrapper->GetTag(), xml)) {
            text.clear();
            return false;
        }
        text += u'{';
        text += QString::number(xml.size());
        text += u'}';
        text += xml;
    }
    return true;
}

bool CopyTagsToClipboard(const TagWrappers& wrappers)
{
    QString text;
    if (!MakeTagClipboardText(wrappers, text))
        return false;
    return SetClipboardText(text);
}

// Accepts only leading spaces, an optional sign and digits, with nothing after them. Anything
// else, or a value outside int, gives 0.
int ParseInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The bound INT_MAX + 1 lets "-2147483648" through before the sign is applied, and it
        // stops long digit strings before long long could overflow.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    // Trailing characters are refused: " 12" gives 12 but "12 " gives 0.
    if (i == digitsStart || i != text.size())
        return 0;
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

void ReadTagClipboardText(QStringView text, TagWrappers& wrappers)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0)
            return;
        qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            close = text.size();
        // Without a closing brace, the header runs to the end of the text, and the piece then
        // starts at the end.
        const int count = ParseInt(text.mid(open + 1, close - open - 1));
        const qsizetype pieceStart = std::min(close + 1, text.size());
        // A header that is not a positive count is skipped, and the search for the next '{' goes
        // on after it.
        if (count <= 0) {
            at = pieceStart;
            continue;
        }
        // A count larger than what is left is cut to the rest of the text.
        const QStringView piece = text.mid(pieceStart, std::min<qsizetype>(count, text.size() - pieceStart));
        libswf::SwfTagPtr tag = XmlTextToTag(piece);
        // The first piece that does not convert ends the reading. Tags already appended stay in
        // wrappers.
        if (!tag)
            return;
        wrappers.push_back(std::make_shared<SwfTagWrapper>(std::move(tag)));
        // The next search starts after the counted piece, so braces inside the XML are not read as
        // headers.
        at = pieceStart + piece.size();
    }
}

void PasteTagsFromClipboard(TagWrappers& wrappers)
{
    QString text;
    if (GetClipboardText(text))
        ReadTagClipboardText(text, wrappers);
}

namespace guicommand::documentviewlist {

namespace {

// Rows must rise strictly and lie inside the list. Duplicates or an unsorted list leave the
// command with nothing to do.
bool ValidRows(const std::vector<int>& rows, const Document& document)
{
    int previous = -1;
    for (int row : rows) {
        if (row <= previous || row >= static_cast<int>(document.tags.size()))
            return false;
        previous = row;
    }
    return true;
}

} // namespace

CopyCmd::CopyCmd(const std::vector<int>& rows, Document& document)
{
    if (!ValidRows(rows, document))
        return;
    for (int row : rows)
        wrappers_.push_back(document.tags[static_cast<size_t>(row)]);
}

bool CopyCmd::Execute() { return !wrappers_.empty() && CopyTagsToClipboard(wrappers_); }

DeleteCmd::DeleteCmd(const std::vector<int>& rows, Document& document) : document_(document)
{
    if (!ValidRows(rows, document))
        return;
    for (int row : rows)
        snapshots_.emplace_back(row, document.tags[static_cast<size_t>(row)]);
}

bool DeleteCmd::Execute()
{
    if (snapshots_.empty())
        return false;
    // Erasing from the highest row down keeps the rows still to be erased in place. For rows {2,
    // 5}, row 5 goes first, then row 2.
    for (auto it = snapshots_.rbegin(); it != snapshots_.rend(); ++it)
        EraseTagWrappers(it->first, document_, 1);
    return true;
}

bool DeleteCmd::Undo()
{
    // Reinserting in rising order puts each wrapper back at its old row, because every lower row
    // is already restored. For rows {2, 5}, the tag goes back at 2, then at 5.
    for (const auto& [row, wrapper] : snapshots_) {
        const std::shared_ptr<SwfTagWrapper> one[] = {wrapper};
        InsertTagWrappers(one, document_, row - 1);
    }
    return true;
}

std::vector<int> DeleteCmd::RowsAfterUndo() const
{
    std::vector<int> rows;
    rows.reserve(snapshots_.size());
    for (const auto& snapshot : snapshots_)
        rows.push_back(snapshot.first);
    return rows;
}

bool CutCmd::Execute()
{
    if (!DeleteCmd::Execute())
        return false;
    TagWrappers removed;
    removed.reserve(snapshots_.size());
    for (const auto& snapshot : snapshots_)
        removed.push_back(snapshot.second);
    // The copy uses the wrappers already taken out. A clipboard failure does not fail the cut.
    CopyTagsToClipboard(removed);
    return true;
}

bool InsertTagCmd::Execute()
{
    if (!wrapper_)
        return false;
    const std::shared_ptr<SwfTagWrapper> one[] = {wrapper_};
    const bool wasEmpty = document_.tags.empty();
    if (!InsertTagWrappers(one, document_, position_ - 1))
        return false;
    // Into an empty list the tag lands at row 0, whatever position_ is.
    row_ = wasEmpty ? 0 : position_;
    return true;
}

bool InsertTagCmd::Undo() { return row_ >= 0 && EraseTagWrappers(row_, document_, 1); }

std::vector<int> InsertTagCmd::RowsAfterExecute() const { return {row_}; }

std::vector<int> InsertTagCmd::RowsAfterUndo() const
{
    if (row_ > 0)
        return {row_ - 1};
    return {};
}

bool PasteCmd::Execute()
{
    // The clipboard is read only once, so a redo inserts the same wrappers even if the clipboard
    // has changed since.
    if (pasted_.empty())
        PasteTagsFromClipboard(pasted_);
    if (pasted_.empty())
        return false;
    const bool wasEmpty = document_.tags.empty();
    if (!InsertTagWrappers(pasted_, document_, position_))
        return false;
    count_ = static_cast<int>(pasted_.size());
    firstRow_ = wasEmpty ? 0 : position_ + 1;
    return true;
}

bool PasteCmd::Undo() { return count_ > 0 && EraseTagWrappers(firstRow_, document_, count_); }

std::vector<int> PasteCmd::RowsAfterExecute() const
{
    std::vector<int> rows(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i)
        rows[static_cast<size_t>(i)] = firstRow_ + i;
    return rows;
}

std::vector<int> PasteCmd::RowsAfterUndo() const
{
    if (firstRow_ > 0)
        return {firstRow_ - 1};
    return {};
}

// The state is written into the shared wrapper only while row_ still holds that same wrapper,
// checked under tagMutex. Once the list has moved on, Execute and Undo return false.
bool EditTagCmd::Put(const SwfTagWrapper& state)
{
    std::lock_guard<std::mutex> lock(document_.tagMutex);
    if (row_ < 0 || static_cast<size_t>(row_) >= document_.tags.size() || document_.tags[static_cast<size_t>(row_)] != wrapper_)
        return false;
    *wrapper_ = state;
    return true;
}

bool EditTagCmd::Execute() { return Put(after_); }
bool EditTagCmd::Undo() { return Put(before_); }

} // namespace guicommand::documentviewlist

} // namespace qorv

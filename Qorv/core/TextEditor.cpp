/*
 * Implements the find, replace, line, caret and insertion commands of the XML text view against
 * the ITextEditorControl seam. The Store functions fill a FindReplaceRecord from the dialog.
 * HandleFindReplaceRequest then reads its flag bits and calls SearchStep, ReplaceOne or
 * ReplaceAll. FindInText and ReplaceAllMatches are pure searches over a QStringView. Commands that
 * move the selection or change the text end by recolouring the visible range.
 */
#include "TextEditor.h"

#include <algorithm>
#include <limits>
#include <string>

#include "ConversionTargets.h"
#include "SyntaxHighlighter.h"
#include "TextCodecs.h"

namespace qorv {

// The underscore counts here, though it ends a tokenizer word, so a whole-word search treats "a_b"
// as one word.
bool IsWordCharacter(QChar c) { return c == u'_' || IsWordUnit(c.unicode()); }

namespace {

bool IsWholeWord(QStringView text, qsizetype start, qsizetype length)
{
    return (start == 0 || !IsWordCharacter(text[start - 1])) &&
           (start + length == text.size() || !IsWordCharacter(text[start + length]));
}

} // namespace

std::optional<TextRange> FindInText(QStringView text, qsizetype from, qsizetype to, QStringView what, uint32_t flags)
{
    const qsizetype size = text.size();
    const qsizetype length = what.size();
    if (length == 0)
        return std::nullopt;
    from = std::clamp<qsizetype>(from, 0, size);
    const Qt::CaseSensitivity cs = (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWord = (flags & FR_WHOLEWORD) != 0;
    // Toward the end, the match must lie wholly inside [from, limit); a negative `to` means the
    // end of the text.
    if (flags & FR_DOWN) {
        const qsizetype limit = to < 0 ? size : std::min(to, size);
        if (limit - from < length)
            return std::nullopt;
        const QStringView window = text.first(limit);
        for (qsizetype p = window.indexOf(what, from, cs); p >= 0; p = window.indexOf(what, p + 1, cs)) {
            if (!wholeWord || IsWholeWord(text, p, length))
                return TextRange{p, p + length};
        }
        return std::nullopt;
    }
    // Toward the start, the match must end at or before `from` and start at or after limit; a
    // negative `to` means the start of the text.
    const qsizetype limit = to < 0 ? 0 : std::min(to, size);
    if (from - limit < length)
        return std::nullopt;
    const QStringView window = text.first(from);
    // Each pass asks for the last match starting at or before p, and a match that fails the
    // whole-word test makes the search resume one unit before it. For example, in "abcabc" with
    // from 6 and "bc", p starts at 4 and lastIndexOf gives 4, so the result is {4, 6}.
    for (qsizetype p = from - length; p >= limit; --p) {
        p = window.lastIndexOf(what, p, cs);
        if (p < limit)
            break;
        if (!wholeWord || IsWholeWord(text, p, length))
            return TextRange{p, p + length};
        if (p == 0)
            break;
    }
    return std::nullopt;
}

std::vector<TextRange> ReplaceAllMatches(QStringView text, qsizetype from, QStringView what, uint32_t flags,
                                         QStringView replacement)
{
    std::vector<TextRange> matches;
    const qsizetype size = text.size();
    const qsizetype length = what.size();
    if (length == 0)
        return matches;
    const Qt::CaseSensitivity cs = (flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWord = (flags & FR_WHOLEWORD) != 0;
    qsizetype resume = -1;          // just after the last replacement
    std::optional<QChar> leftThere; // the unit before `resume` in the replaced text
    for (qsizetype p = std::clamp<qsizetype>(from, 0, size); (p = text.indexOf(what, p, cs)) >= 0;) {
        if (wholeWord) {
            // The left neighbour is judged as it will stand after replacing: right after a
            // replaced match it is the replacement's last unit. For example, ".x..x." with ".x."
            // and replacement "y": the match at 0 puts "y" before position 3, which is a word
            // character, so the second match is skipped.
            const std::optional<QChar> left =
                p == resume ? leftThere : (p > 0 ? std::optional<QChar>(text[p - 1]) : std::nullopt);
            const bool leftOk = !left || !IsWordCharacter(*left);
            const bool rightOk = p + length == size || !IsWordCharacter(text[p + length]);
            if (!leftOk || !rightOk) {
                ++p;
                continue;
            }
        }
        matches.push_back(TextRange{p, p + length});
        // With an empty replacement, the unit before a run of adjacent matches stays the
        // neighbour, so it is only reset when a new run starts.
        if (!replacement.isEmpty())
            leftThere = replacement.back();
        else if (p != resume)
            leftThere = p > 0 ? std::optional<QChar>(text[p - 1]) : std::nullopt;
        resume = p + length;
        p = resume;
    }
    return matches;
}

// ---- Record, histories, dialogs --------------------------------------------------------------

void AddToHistory(QStringList& history, const QString& text)
{
    // Removing first keeps each text in the list once, with the newest at the end.
    history.removeAll(text);
    history.append(text);
}

QStringList NewestFirst(const QStringList& history)
{
    QStringList out(history.rbegin(), history.rend());
    return out;
}

QString LimitFindReplaceText(QStringView text)
{
    qsizetype n = std::min(text.size(), FindReplaceRecord::kMaxText);
    // After cutting at kMaxText units, one more unit is dropped when the cut would split a
    // surrogate pair, so no half character is stored.
    if (n < text.size() && n > 0 && text[n - 1].isHighSurrogate() && text[n].isLowSurrogate())
        --n;
    return text.first(n).toString();
}

void StoreFindCommand(FindReplaceRecord& record, QStringView findText, bool wholeWord, bool matchCase, bool down)
{
    record.findText = LimitFindReplaceText(findText);
    AddToHistory(record.findHistory, record.findText);
    // The flags are rebuilt, not merged, which drops any dialog-closed or replace bit left by an
    // earlier command.
    record.flags = FR_FINDNEXT;
    if (wholeWord)
        record.flags |= FR_WHOLEWORD;
    if (matchCase)
        record.flags |= FR_MATCHCASE;
    if (down)
        record.flags |= FR_DOWN;
}

void StoreReplaceCommand(FindReplaceRecord& record, uint32_t request, QStringView findText, QStringView replaceText,
                         bool wholeWord, bool matchCase)
{
    record.findText = LimitFindReplaceText(findText);
    AddToHistory(record.findHistory, record.findText);
    // The replace text and its history change only for a replace request; any other request
    // becomes a find toward the end.
    if (request == FR_REPLACE || request == FR_REPLACEALL) {
        record.replaceText = LimitFindReplaceText(replaceText);
        AddToHistory(record.replaceHistory, record.replaceText);
        record.flags = request;
    } else {
        record.flags = FR_FINDNEXT;
    }
    if (wholeWord)
        record.flags |= FR_WHOLEWORD;
    if (matchCase)
        record.flags |= FR_MATCHCASE;
    record.flags |= FR_DOWN;
}

void MarkFindReplaceDialogClosed(FindReplaceRecord& record)
{
    // The options stay; only the action bits give way to FR_DIALOGTERM, which
    // HandleFindReplaceRequest answers without acting.
    record.flags &= ~uint32_t(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL);
    record.flags |= FR_DIALOGTERM;
}

// ---- Searching and replacing -----------------------------------------------------------------

bool SearchStep(ITextEditorControl& control, const FindReplaceRecord& record)
{
    if (record.findText.isEmpty())
        return false;
    const TextRange selection = control.Selection();
    // Toward the end, the search starts after the selection, so a repeated search skips the
    // current match; toward the start, the match must end at or before the selection's start.
    const qsizetype from = (record.flags & FR_DOWN) ? selection.end : selection.start;
    const std::optional<TextRange> match = control.FindText(from, -1, record.findText, record.flags);
    if (!match)
        return false;
    control.SetSelection(match->start, match->end);
    control.ColorVisibleRange();
    return true;
}

FindNextResult FindNext(ITextEditorControl& control, const FindReplaceRecord& record)
{
    // Without a find text, the caller is asked to open the dialog instead of searching.
    if (record.findText.isEmpty())
        return FindNextResult::kOpenFindDialog;
    return SearchStep(control, record) ? FindNextResult::kFound : FindNextResult::kNotFound;
}

bool ReplaceOne(ITextEditorControl& control, const FindReplaceRecord& record)
{
    const TextRange selection = control.Selection();
    if (!selection.Empty() && !record.findText.isEmpty()) {
        const QString selected = control.Text(selection.start, selection.end);
        const Qt::CaseSensitivity cs = (record.flags & FR_MATCHCASE) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // Only a selection equal to the find text is replaced, so a Replace press on any other
        // selection just finds the next match; whole words are not checked again here.
        if (selected.compare(record.findText, cs) == 0)
            control.ReplaceSelection(record.replaceText);
    }
    return SearchStep(control, record);
}

namespace {

// Redrawing off and the changes made one undo step for the length of a scope; both end on
// every way out of it, a throw included, so that a failed change leaves the view drawing.
class BulkChange {
public:
    explicit BulkChange(ITextEditorControl& control) : control_(control)
    {
        control_.SetRedraw(false);
        control_.BeginUndoAction();
    }
    ~BulkChange()
    {
        control_.EndUndoAction();
        control_.SetRedraw(true);
    }
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;

private:
    ITextEditorControl& control_;
};

} // namespace

int ReplaceAll(ITextEditorControl& control, const FindReplaceRecord& record)
{
    if (record.findText.isEmpty())
        return 0;
    // Always toward the end: the replace dialog always asks for that.
    const uint32_t flags = record.flags | FR_DOWN;
    // All matches are found on the unchanged text before any replacement is made.
    const std::vector<TextRange> matches =
        control.FindAllForReplace(control.Selection().start, record.findText, flags, record.replaceText);
    if (matches.empty())
        return 0;
    {
        // Redrawing and the undo step are closed again whatever happens to the replacement.
        const BulkChange change(control);
        control.ReplaceRanges(matches, record.replaceText);
    }
    control.ColorVisibleRange();
    return int(std::min<size_t>(matches.size(), size_t(std::numeric_limits<int>::max())));
}

bool HandleFindReplaceRequest(ITextEditorControl& control, const FindReplaceRecord& record)
{
    // The closed check must come first: a closed dialog leaves no action bit but must not search.
    // A record with no action bit also gives true.
    if (record.flags & FR_DIALOGTERM)
        return true;
    if (record.flags & FR_FINDNEXT)
        return SearchStep(control, record);
    if (record.flags & FR_REPLACE)
        return ReplaceOne(control, record);
    if (record.flags & FR_REPLACEALL)
        return ReplaceAll(control, record) > 0;
    return true;
}

// ---- Lines, caret and keys ---------------------------------------------------------------------

void SelectLine(ITextEditorControl& control, int line)
{
    // The line is one-based and clamped to the existing lines, with at least one even for an empty
    // text; LineIndex takes it zero-based.
    const int count = std::max(control.LineCount(), 1);
    line = std::clamp(line, 1, count);
    qsizetype p = control.LineIndex(line - 1);
    if (p < 0)
        p = 0;
    control.SetSelection(p, p);
    const int last = control.LastVisibleLine();
    const int caretLine = control.LineFromPosition(control.Selection().end);
    const int first = control.FirstVisibleLine();
    if (count < caretLine + last - first)
        control.ScrollLines(count - last - 1);
    else
        control.ScrollLines(caretLine - first);
    control.ColorVisibleRange();
}

int GetLineIndent(const ITextEditorControl& control)
{
    const qsizetype end = control.Selection().end;
    const qsizetype lineStart = control.LineIndex(control.LineFromPosition(end));
    // Counts every unit between the line's start and the selection end, not only spaces: a caret
    // after "  <a" gives 4.
    if (lineStart < 0 || end - lineStart <= 0)
        return 0;
    return int(std::min<qsizetype>(control.Text(lineStart, end).size(), std::numeric_limits<int>::max()));
}

int WheelScrollLines(int delta)
{
    if (delta == 0)
        return 0; // a turn of the other wheel
    // Two lines per 120-unit notch and at least one, with a positive delta giving a negative
    // count: 240 gives -4, 60 gives -1, -120 gives 2.
    const int steps = 2 * (delta / 120);
    const int lines = std::max(steps < 0 ? -steps : steps, 1);
    return delta > 0 ? -lines : lines;
}

void PrepareOverwritePaste(ITextEditorControl& control)
{
    const TextRange selection = control.Selection();
    // With no selection, it selects what follows the caret up to PositionAfter so the paste
    // overwrites it; when PositionAfter gives no later position, nothing changes.
    if (!selection.Empty())
        return;
    const qsizetype after = control.PositionAfter(selection.end);
    if (after > selection.end)
        control.SetSelection(selection.end, after);
}

bool TextEditorAutocomplete::OnChar(char16_t character)
{
    // Only a tab is taken over, as four spaces at the caret; true tells the caller the key is
    // handled.
    if (character != u'\t')
        return false;
    const qsizetype caret = control_.CaretPosition();
    if (caret < 0)
        return false;
    control_.SetSelection(caret, caret);
    control_.ReplaceSelection(u"    ");
    return true;
}

// ---- Templates and colours ---------------------------------------------------------------------

QString IndentTemplate(QStringView text, int indent)
{
    if (indent <= 0)
        return text.toString();
    QString out = text.toString();
    // Every "<" gets the indent, the first one included: indent 2 turns "<a>\n<b/>" into "  <a>\n
    // <b/>".
    ReplaceAll(1, out, u"<", QString(indent, u' ') + u'<');
    return out;
}

bool InsertTemplate(ITextEditorControl& control, QStringView templateText)
{
    const qsizetype caret = control.CaretPosition();
    if (caret < 0)
        return false;
    // The indent is measured from the selection before it collapses to the caret.
    const QString text = IndentTemplate(templateText, GetLineIndent(control));
    control.SetSelection(caret, caret);
    control.ReplaceSelection(text);
    control.ColorVisibleRange();
    return true;
}

QString ColorPreviewMovieText(QStringView colorText)
{
    // The colour is escaped as an XML attribute value before it replaces {COLOR}, so quotes or
    // ampersands in the selection cannot break the markup.
    std::string color = colorText.toString().toStdString();
    xml2swf::EscapeXmlAttribute(color);
    const QString indent(17, u' ');
    const char* const items[] = {
        "<Movie SwfVersion=\"7\" Width=\"550\" Height=\"400\" FrameRate=\"12\">",
        "<SetBackgroundColor Color=\"{COLOR}\"/>",
        "<ShowFrame/>",
        "<End/>",
        "</Movie>",
    };
    // The declaration stands at the very start, where alone XML allows it.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    for (const char* item : items)
        text += indent + QString::fromUtf8(item) + u'\n';
    text.replace(QStringLiteral("{COLOR}"), QString::fromStdString(color));
    return text;
}

std::optional<ColorPreviewRequest> MakeColorPreviewRequest(const ITextEditorControl& control)
{
    const TextRange selection = control.Selection();
    if (selection.Empty())
        return std::nullopt;
    ColorPreviewRequest request;
    // The selected text serves as both the preview's title and its background colour.
    request.title = control.Text(selection.start, selection.end);
    request.movieXml = ColorPreviewMovieText(request.title);
    return request;
}

// ---- Context menu ------------------------------------------------------------------------------

bool IsTextEditorCommandEnabled(int command, const TextEditorMenuState& state)
{
    switch (command) {
    case kCmdUndo:
        return state.canUndo;
    case kCmdRedo:
        return state.canRedo;
    case kCmdPaste:
        return state.canPaste;
    case kCmdCut:
    case kCmdCopy:
    case kCmdClear:
    case kCmdPreviewColor:
        return state.hasSelection;
    case kCmdCutAll:
    case kCmdCopyAll:
    case kCmdSelectAll:
    case kCmdClearAll:
        return state.hasText;
    case kCmdInsertColor:
    case kCmdInsertTag:
    case kCmdInsertAction:
    case kCmdInsertStruct:
        return true;
    default:
        // Unknown commands are disabled.
        return false;
    }
}

} // namespace qorv

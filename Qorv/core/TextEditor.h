#pragma once
// The XML text view's logic that does not draw: find and replace with their record and
// histories, F3, line selection, the caret's column, the Tab key, pasting over the next
// character, the mouse wheel, the colour preview's movie text, template insertion and the
// enabled state of the view's menu items. It works on the view through ITextEditorControl,
// which the view implements over its text component (and tests over a QString).

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace qorv {

// A range of positions [start, end), start <= end. Positions are the control's own (the view
// may count UTF-8 bytes); the logic here only passes them back to the control.
struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;
    bool Empty() const { return start == end; }
    bool operator==(const TextRange&) const = default;
};

// Flags of the find/replace record (the values of the common find dialog).
enum FindReplaceFlag : uint32_t {
    FR_DOWN = 0x01,
    FR_WHOLEWORD = 0x02,
    FR_MATCHCASE = 0x04,
    FR_FINDNEXT = 0x08,
    FR_REPLACE = 0x10,
    FR_REPLACEALL = 0x20,
    FR_DIALOGTERM = 0x40,
};

// The seam to the text component of an XML text view.
class ITextEditorControl {
public:
    virtual ~ITextEditorControl() = default;

    virtual qsizetype TextLength() const = 0;
    // The selection, start <= end.
    virtual TextRange Selection() const = 0;
    // Selects [start, end); the caret goes to end.
    virtual void SetSelection(qsizetype start, qsizetype end) = 0;
    // Where the caret is; -1 when it has no position.
    virtual qsizetype CaretPosition() const = 0;
    // The position one character after position (the text's length at its end).
    virtual qsizetype PositionAfter(qsizetype position) const = 0;

    // 0-based line of a position.
    virtual int LineFromPosition(qsizetype position) const = 0;
    // First position of a 0-based line; -1 for a line that does not exist.
    virtual qsizetype LineIndex(int line) const = 0;
    virtual int LineCount() const = 0;
    // 0-based lines at the top and at the bottom of the visible area.
    virtual int FirstVisibleLine() const = 0;
    virtual int LastVisibleLine() const = 0;
    // Scrolls the view by lines (positive: toward the end).
    virtual void ScrollLines(int lines) = 0;

    // The first match of what, searching with the FR_* flags: with FR_DOWN from `from` toward
    // `to` (-1: the end of the text), without it backward from `from` toward `to` (-1: the
    // start), a match lying wholly between them. FindInText below is the reference.
    virtual std::optional<TextRange> FindText(qsizetype from, qsizetype to, QStringView what,
                                              uint32_t flags) const = 0;
    // Replaces the selection as one undoable step; the caret ends just after the new text.
    virtual void ReplaceSelection(QStringView text) = 0;
    // The matches Replace All replaces from `from` to the end, found in one pass over the text
    // (ReplaceAllMatches below is the reference), ascending and not overlapping.
    virtual std::vector<TextRange> FindAllForReplace(qsizetype from, QStringView what, uint32_t flags,
                                                     QStringView replacement) const = 0;
    // Replaces each of the ranges (ascending, not overlapping) with the text as one change;
    // what lies between them stays exactly as it is. The caret ends just after the last one.
    virtual void ReplaceRanges(const std::vector<TextRange>& ranges, QStringView text) = 0;
    // The text of [start, end).
    virtual QString Text(qsizetype start, qsizetype end) const = 0;
    // Everything replaced between the two is undone as one step.
    virtual void BeginUndoAction() = 0;
    virtual void EndUndoAction() = 0;
    // Redrawing off and back on (with a repaint).
    virtual void SetRedraw(bool on) = 0;
    // Colours what is visible now.
    virtual void ColorVisibleRange() = 0;
};

// True for the units a whole word is made of, as FR_WHOLEWORD sees it: letters, digits, '_'.
bool IsWordCharacter(QChar c);

// The reference search over a UTF-16 text, as ITextEditorControl::FindText describes it.
// Without FR_MATCHCASE letters match in either case; with FR_WHOLEWORD a match must not have
// a letter, digit or underscore just before or after it. An empty pattern never matches.
std::optional<TextRange> FindInText(QStringView text, qsizetype from, qsizetype to, QStringView what, uint32_t flags);

// What replacing one match after another from `from` to the end would replace, found in one
// pass: each search starts just after the previous replacement, and a whole word's left
// neighbour there is the one of the text as already replaced (the replacement's last unit, or
// for an empty replacement what came before the match). FR_DOWN is implied.
std::vector<TextRange> ReplaceAllMatches(QStringView text, qsizetype from, QStringView what, uint32_t flags,
                                         QStringView replacement);

// ---- Find and replace record, histories and dialogs ------------------------------------------

// The record that the find and the replace dialog share with their view.
struct FindReplaceRecord {
    static constexpr qsizetype kMaxText = 255; // units kept of a find or replace text

    uint32_t flags = FR_DOWN;
    QString findText;
    QString replaceText;
    QStringList findHistory; // newest last
    QStringList replaceHistory;
};

// Appends text to a history after removing an entry equal to it: the newest is last.
void AddToHistory(QStringList& history, const QString& text);
// The history as the dialogs list it: newest first.
QStringList NewestFirst(const QStringList& history);
// A text as the record keeps it: its first 255 units (a character of two units is not cut).
QString LimitFindReplaceText(QStringView text);

// The find dialog's "find next": stores the text (and adds it to the history) and sets the
// flags to FR_FINDNEXT with the options chosen.
void StoreFindCommand(FindReplaceRecord& record, QStringView findText, bool wholeWord, bool matchCase, bool down);
// The replace dialog's three buttons: request is FR_FINDNEXT, FR_REPLACE or FR_REPLACEALL.
// The find text is stored always, the replace text for the two replace requests; FR_DOWN is
// always set.
void StoreReplaceCommand(FindReplaceRecord& record, uint32_t request, QStringView findText, QStringView replaceText,
                         bool wholeWord, bool matchCase);
// A dialog closed: the requests are dropped and FR_DIALOGTERM is set.
void MarkFindReplaceDialogClosed(FindReplaceRecord& record);

// Enabling rules of the dialogs' buttons.
inline bool IsFindNextEnabled(QStringView findText) { return !findText.isEmpty(); }
inline bool IsReplaceEnabled(QStringView findText, QStringView replaceText)
{
    return !findText.isEmpty() && !replaceText.isEmpty();
}

// ---- Searching and replacing ---------------------------------------------------------------

// One search step: from the selection's end (FR_DOWN) or start, the next match is selected
// and the visible range coloured. False when there is none (the selection stays).
bool SearchStep(ITextEditorControl& control, const FindReplaceRecord& record);

enum class FindNextResult { kOpenFindDialog, kFound, kNotFound };
// F3: with no find text the find dialog opens; otherwise one search step.
FindNextResult FindNext(ITextEditorControl& control, const FindReplaceRecord& record);

// Replaces the selection when it holds the find text (in either case unless FR_MATCHCASE),
// then searches on. True when a next match was found.
bool ReplaceOne(ITextEditorControl& control, const FindReplaceRecord& record);

// Replaces every match from the selection's start to the end of the text, as one undo step
// with redrawing off, in one pass over the text. Gives the number of replacements: 0 when
// there was none, and always for an empty find text.
int ReplaceAll(ITextEditorControl& control, const FindReplaceRecord& record);

// A dialog's request (the record's flags) carried out. False when the view should beep:
// nothing found, or nothing replaced.
bool HandleFindReplaceRequest(ITextEditorControl& control, const FindReplaceRecord& record);

// ---- Lines, caret and keys -----------------------------------------------------------------

// Puts the caret at the start of a 1-based line (clamped into the text's lines) and scrolls
// that line to the top, or the text's end to the bottom when less than a page follows it;
// then colours the visible range.
void SelectLine(ITextEditorControl& control, int line);

// The number of characters between the start of its line and the selection's end: the
// caret's column when nothing is selected.
int GetLineIndent(const ITextEditorControl& control);

// Lines a wheel turn of delta (120 a notch) scrolls: two a notch, at least one; negative
// toward the start (a positive delta), positive toward the end; 0 for no turn.
int WheelScrollLines(int delta);

// Before a paste: with nothing selected, the character after the caret is selected so that
// the paste replaces it (at the end of the text nothing is).
void PrepareOverwritePaste(ITextEditorControl& control);

// Characters typed into the view go here first; true when the character was consumed.
class IAutocomplete {
public:
    virtual bool OnChar(char16_t character) = 0;
    virtual ~IAutocomplete() = default;
};

// Tab inserts four blanks at the caret as one undo step (a selection stays, the blanks go
// in at the caret); every other character is left to the view. The single-tag flag marks the
// tag editor's view; both kinds of view handle characters alike.
class TextEditorAutocomplete final : public IAutocomplete {
public:
    TextEditorAutocomplete(ITextEditorControl& control, bool singleTag) : control_(control), singleTag_(singleTag) {}
    bool OnChar(char16_t character) override;
    bool IsSingleTag() const { return singleTag_; }

private:
    ITextEditorControl& control_;
    bool singleTag_;
};

// ---- Templates and colours -----------------------------------------------------------------

// Every "<" after the first character gets `indent` blanks before it, so that each line of a
// template after its first lines up with the caret's column.
QString IndentTemplate(QStringView text, int indent);
// Inserts a template at the caret (indented to the caret's column) as one undo step and
// colours the visible range. False when the caret has no position.
bool InsertTemplate(ITextEditorControl& control, QStringView templateText);

// The movie that previews a colour: a stage of 550 x 400 whose background is the colour.
QString ColorPreviewMovieText(QStringView colorText);
struct ColorPreviewRequest {
    QString movieXml;
    QString title; // the colour's text
    int width = 225;
    int height = 200;
};
// The preview of the selected text as a colour; nothing when the selection is empty.
std::optional<ColorPreviewRequest> MakeColorPreviewRequest(const ITextEditorControl& control);

// ---- The view's context menu ---------------------------------------------------------------

enum TextEditorCommand : int {
    kCmdClear = 57632,
    kCmdClearAll = 57633, // select all, then delete
    kCmdCopy = 57634,
    kCmdCut = 57635,
    kCmdFind = 57636,
    kCmdPaste = 57637,
    kCmdFindNext = 57640,
    kCmdReplace = 57641,
    kCmdSelectAll = 57642,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdCopyAll = 719,
    kCmdCutAll = 720,
    kCmdInsertColor = 744,
    kCmdPreviewColor = 131,
    kCmdInsertTag = 700,
    kCmdInsertAction = 883,
    kCmdInsertStruct = 686,
};

struct TextEditorMenuState {
    bool canUndo = false;
    bool canRedo = false;
    bool canPaste = false;
    bool hasSelection = false;
    bool hasText = false;
};
// Whether a context menu item is enabled when the menu opens.
bool IsTextEditorCommandEnabled(int command, const TextEditorMenuState& state);

} // namespace qorv

/*
 * Tests the editor's find, replace, line, key, template and color-preview functions against two
 * in-memory controls that implement its control interface. FakeControl holds a QString with UTF-16
 * positions, a page of visible lines and a stack of text snapshots for undo, and it can be told to
 * throw partway through replacing. Utf8Control holds raw bytes with byte positions, so searching
 * also runs over text that is not valid UTF-8. ReplaceOneByOne is a reference loop whose count,
 * text and final selection the one-pass ReplaceAll must match on both controls. Walk collects the
 * successive matches of FindInText for the flag table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "TextEditor.h"
#include "Utf8Search.h"
#include "Xml2Swf.h"

namespace {

using qorv::FindReplaceRecord;
using qorv::TextRange;

// The view's text component over a QString: positions are UTF-16 indexes, a page shows
// `pageLines` lines, and every replacement outside an undo action is one undo step.
class FakeControl final : public qorv::ITextEditorControl {
public:
    explicit FakeControl(QString text, int pageLines = 5) : text(std::move(text)), pageLines(pageLines) {}

    QString text;
    TextRange selection;
    int firstVisible = 0;
    int pageLines;
    int colorings = 0;
    bool redraw = true;
    std::vector<QString> undo; // texts before each undo step
    int failingReplacements = -1; // replacements that succeed before one throws (-1: none throws)
    // Counts BeginUndoAction calls not yet ended; the failure test expects it back at zero after
    // an exception.
    int OpenUndoActions() const { return undoDepth; }

    // Restores the newest snapshot without touching the selection; the assertion stops the current
    // test instead of popping an empty stack.
    void Undo()
    {
        ASSERT_FALSE(undo.empty());
        text = undo.back();
        undo.pop_back();
    }

    qsizetype TextLength() const override { return text.size(); }
    TextRange Selection() const override { return selection; }
    // Both ends are clamped into the text and put in order, so a backwards selection such as (9,
    // 4) is stored as {4, 9}.
    void SetSelection(qsizetype start, qsizetype end) override
    {
        start = std::clamp<qsizetype>(start, 0, text.size());
        end = std::clamp<qsizetype>(end, 0, text.size());
        selection = {std::min(start, end), std::max(start, end)};
    }
    qsizetype CaretPosition() const override { return selection.end; }
    qsizetype PositionAfter(qsizetype position) const override { return std::min(position + 1, text.size()); }
    int LineFromPosition(qsizetype position) const override
    {
        return int(text.first(std::clamp<qsizetype>(position, 0, text.size())).count(u'\n'));
    }
    qsizetype LineIndex(int line) const override
    {
        if (line < 0)
            return -1;
        qsizetype p = 0;
        for (int i = 0; i < line; ++i) {
            p = text.indexOf(u'\n', p);
            if (p < 0)
                return -1;
            ++p;
        }
        return p;
    }
    int LineCount() const override { return int(text.count(u'\n')) + 1; }
    int FirstVisibleLine() const override { return firstVisible; }
    // The page is cut off at the text's last line: with 20 lines and a page of 5, a top line of 18
    // gives 19, not 22.
    int LastVisibleLine() const override { return std::min(firstVisible + pageLines - 1, LineCount() - 1); }
    // The top line is kept between 0 and the last line, whatever the scroll amount.
    void ScrollLines(int lines) override { firstVisible = std::clamp(firstVisible + lines, 0, LineCount() - 1); }
    std::optional<TextRange> FindText(qsizetype from, qsizetype to, QStringView what, uint32_t flags) const override
    {
        return qorv::FindInText(text, from, to, what, flags);
    }
    // The failure counter is checked before anything changes, so the throwing call leaves the text
    // as it was. A snapshot is pushed only when no undo action is open, which makes each bare
    // replacement its own undo step. The caret ends after the inserted text.
    void ReplaceSelection(QStringView with) override
    {
        if (failingReplacements == 0)
            throw std::bad_alloc();
        --failingReplacements;
        if (undoDepth == 0)
            undo.push_back(text);
        text.replace(selection.start, selection.end - selection.start, with.toString());
        selection.start = selection.end = selection.start + with.size();
    }
    std::vector<TextRange> FindAllForReplace(qsizetype from, QStringView what, uint32_t flags,
                                             QStringView replacement) const override
    {
        return qorv::ReplaceAllMatches(text, from, what, flags, replacement);
    }
    // The snapshot is taken before any range changes, so a throw partway still leaves a step to
    // undo. Ranges are replaced from the last backwards so earlier positions stay valid. The caret
    // is the last range's end plus the total growth: "a-a" with ranges {0,1} and {2,3} and "xy"
    // becomes "xy-xy", caret 3 + 4 - 2 = 5.
    void ReplaceRanges(const std::vector<TextRange>& ranges, QStringView with) override
    {
        if (undoDepth == 0)
            undo.push_back(text);
        for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
            if (failingReplacements == 0)
                throw std::bad_alloc();
            --failingReplacements;
            text.replace(range->start, range->end - range->start, with.toString());
        }
        const qsizetype grown = qsizetype(ranges.size()) * with.size();
        qsizetype removed = 0;
        for (const TextRange& range : ranges)
            removed += range.end - range.start;
        selection.start = selection.end = ranges.back().end + grown - removed;
    }
    QString Text(qsizetype start, qsizetype end) const override { return text.mid(start, end - start); }
    // Only the outermost action takes a snapshot, so nested actions and every replacement inside
    // them undo as one step.
    void BeginUndoAction() override
    {
        if (undoDepth++ == 0)
            undo.push_back(text);
    }
    void EndUndoAction() override { --undoDepth; }
    void SetRedraw(bool on) override { redraw = on; }
    void ColorVisibleRange() override { ++colorings; }

private:
    int undoDepth = 0;
};

// The text view's kind of control: positions are byte offsets in a UTF-8 text, which may hold
// bytes that are not UTF-8. Only what finding and replacing use does anything.
class Utf8Control final : public qorv::ITextEditorControl, public qorv::IUtf8TextSource {
public:
    explicit Utf8Control(std::string bytes) : bytes(std::move(bytes)) {}

    std::string bytes;
    TextRange selection;

    // Length and Read are the byte source that FindInUtf8 and ReplaceAllMatchesInUtf8 read
    // through; Read copies the bytes of [start, end).
    qsizetype Length() const override { return qsizetype(bytes.size()); }
    void Read(qsizetype start, qsizetype end, std::string& out) const override
    {
        out = bytes.substr(size_t(start), size_t(end - start));
    }

    qsizetype TextLength() const override { return Length(); }
    TextRange Selection() const override { return selection; }
    // Unlike FakeControl, the selection is stored as given, neither clamped nor ordered.
    void SetSelection(qsizetype start, qsizetype end) override { selection = {start, end}; }
    qsizetype CaretPosition() const override { return selection.end; }
    qsizetype PositionAfter(qsizetype position) const override { return position + 1; }
    int LineFromPosition(qsizetype) const override { return 0; }
    qsizetype LineIndex(int line) const override { return line == 0 ? 0 : -1; }
    int LineCount() const override { return 1; }
    int FirstVisibleLine() const override { return 0; }
    int LastVisibleLine() const override { return 0; }
    void ScrollLines(int) override {}
    std::optional<TextRange> FindText(qsizetype from, qsizetype to, QStringView what, uint32_t flags) const override
    {
        return qorv::FindInUtf8(*this, from, to, what, flags, 16);
    }
    void ReplaceSelection(QStringView with) override
    {
        const QByteArray utf8 = with.toUtf8();
        bytes.replace(size_t(selection.start), size_t(selection.end - selection.start), utf8.toStdString());
        // The caret moves by the replacement's UTF-8 length, so "é" advances it by 2 bytes.
        selection.start = selection.end = selection.start + utf8.size();
    }
    std::vector<TextRange> FindAllForReplace(qsizetype from, QStringView what, uint32_t flags,
                                             QStringView replacement) const override
    {
        return qorv::ReplaceAllMatchesInUtf8(*this, from, what, flags, replacement);
    }
    // Ranges are replaced front to back, each start moved by the size change of those before it:
    // "a-a" with {0,1} and {2,3} and "xy" gets a shift of 1 after the first, so the second is
    // replaced at 3, and the caret ends at 3 + 2 = 5.
    void ReplaceRanges(const std::vector<TextRange>& ranges, QStringView with) override
    {
        const std::string utf8 = with.toUtf8().toStdString();
        qsizetype shift = 0;
        for (const TextRange& range : ranges) {
            bytes.replace(size_t(range.start + shift), size_t(range.end - range.start), utf8);
            shift += qsizetype(utf8.size()) - (range.end - range.start);
        }
        selection.start = selection.end = ranges.back().end + shift;
    }
    QString Text(qsizetype start, qsizetype end) const override
    {
        // Bytes that are not UTF-8 turn into replacement characters in the QString.
        return QString::fromStdString(bytes.substr(size_t(start), size_t(end - start)));
    }
    // Undo, redraw and coloring do nothing; the tests compare only bytes and selection.
    void BeginUndoAction() override {}
    void EndUndoAction() override {}
    void SetRedraw(bool) override {}
    void ColorVisibleRange() override {}
};

// Replace All as it was first made: replace the match, search again from just after the
// replacement, over and over. The one-pass Replace All must give what this gives.
int ReplaceOneByOne(qorv::ITextEditorControl& control, const FindReplaceRecord& record)
{
    // An empty pattern replaces nothing, which is what ReplaceAll reports for it too.
    if (record.findText.isEmpty())
        return 0;
    // The search always goes down, whatever direction the record holds.
    const uint32_t flags = record.flags | qorv::FR_DOWN;
    std::optional<TextRange> match = control.FindText(control.Selection().start, -1, record.findText, flags);
    int count = 0;
    while (match) {
        control.SetSelection(match->start, match->end);
        control.ReplaceSelection(record.replaceText);
        ++count;
        // ReplaceSelection left the selection after the inserted text, so the next search never
        // meets the replacement: "a" to "aa" in "aXa" gives 2, not an endless loop.
        match = control.FindText(control.Selection().start, -1, record.findText, flags);
    }
    return count;
}

// Matches met by searching from `from` over and over with the flags, as (start) positions.
std::vector<qsizetype> Walk(const QString& text, const QString& what, uint32_t flags, qsizetype from)
{
    std::vector<qsizetype> found;
    // At most 100 matches are collected, so a search that fails to advance cannot hang the test.
    for (int guard = 0; guard < 100; ++guard) {
        auto match = qorv::FindInText(text, from, -1, what, flags);
        if (!match)
            break;
        found.push_back(match->start);
        // Going down, the next search starts at the match's end; going up, at its start, so the
        // next match must lie before it.
        from = (flags & qorv::FR_DOWN) ? match->end : match->start;
    }
    return found;
}

TEST(FindInText, EveryFlagCombinationFindsItsMatchesAndStopsAtTheEnd)
{
    //                        0    5    10   15   20     27    33
    const QString text = QStringLiteral("Find find FIND finder refind find_x find");
    using qorv::FR_DOWN, qorv::FR_MATCHCASE, qorv::FR_WHOLEWORD;
    using V = std::vector<qsizetype>;
    struct Case {
        uint32_t flags;
        V matches; // down from 0, or up from the end
    } cases[] = {
        {FR_DOWN, V{0, 5, 10, 15, 24, 29, 36}},
        {FR_DOWN | FR_MATCHCASE, V{5, 15, 24, 29, 36}},
        {FR_DOWN | FR_WHOLEWORD, V{0, 5, 10, 36}},
        {FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE, V{5, 36}},
        {0, V{36, 29, 24, 15, 10, 5, 0}},
        {FR_MATCHCASE, V{36, 29, 24, 15, 5}},
        {FR_WHOLEWORD, V{36, 10, 5, 0}},
        {FR_WHOLEWORD | FR_MATCHCASE, V{36, 5}},
    };
    // Whole words drop "finder" (15), the "find" in "refind" (24) and "find_x" (29), so the
    // underscore counts as part of a word; matching case drops "Find" (0) and "FIND" (10).
    for (const Case& c : cases) {
        const qsizetype from = (c.flags & FR_DOWN) ? 0 : text.size();
        EXPECT_EQ(Walk(text, QStringLiteral("find"), c.flags, from), c.matches) << "flags " << c.flags;
    }
    // A range end: the match must lie wholly inside it, in either direction.
    EXPECT_FALSE(qorv::FindInText(text, 0, 3, u"find", FR_DOWN));
    // From 1 with an end of 9, the match at 5 ends exactly at 9 and is found.
    EXPECT_EQ(qorv::FindInText(text, 1, 9, u"find", FR_DOWN), (TextRange{5, 9}));
    // Going up from 8 to 6 no match fits between them; from 9 to 5 the match at 5..9 fits.
    EXPECT_FALSE(qorv::FindInText(text, 8, 6, u"find", 0));
    EXPECT_EQ(qorv::FindInText(text, 9, 5, u"find", 0), (TextRange{5, 9}));
    // Nothing to find: no match, and the search ends.
    EXPECT_FALSE(qorv::FindInText(text, 0, -1, u"", FR_DOWN));
    EXPECT_FALSE(qorv::FindInText(text, 20, -1, u"", 0));
    EXPECT_FALSE(qorv::FindInText(u"", 0, -1, u"a", FR_DOWN));
    // Other scripts fold case too.
    EXPECT_EQ(qorv::FindInText(u"x ÄÖ y", 0, -1, u"äö", FR_DOWN | FR_WHOLEWORD), (TextRange{2, 4}));
}

TEST(TextEditorFind, SearchStepsFromTheSelectionAndF3OpensTheDialogWithoutText)
{
    FakeControl view(QStringLiteral("one two one two one"));
    FindReplaceRecord record;
    // With no find text stored, find next asks for the dialog instead of searching.
    EXPECT_EQ(qorv::FindNext(view, record), qorv::FindNextResult::kOpenFindDialog);

    qorv::StoreFindCommand(record, u"two", false, false, true);
    // The flags say down, and each search starts at the selection's end, so every call moves past
    // the last match.
    EXPECT_EQ(qorv::FindNext(view, record), qorv::FindNextResult::kFound);
    EXPECT_EQ(view.selection, (TextRange{4, 7}));
    EXPECT_EQ(view.colorings, 1);
    EXPECT_EQ(qorv::FindNext(view, record), qorv::FindNextResult::kFound);
    EXPECT_EQ(view.selection, (TextRange{12, 15}));
    // No wrap-around: the last match is kept and the view beeps.
    EXPECT_EQ(qorv::FindNext(view, record), qorv::FindNextResult::kNotFound);
    EXPECT_EQ(view.selection, (TextRange{12, 15}));
    EXPECT_EQ(view.colorings, 2);

    // Upward from the selection's start.
    qorv::StoreFindCommand(record, u"ONE", false, false, false);
    // Going up, the search starts at the selection's start 12 and finds "one" at 8 in any case,
    // then at 0, then nothing, with the selection left in place.
    EXPECT_TRUE(qorv::HandleFindReplaceRequest(view, record));
    EXPECT_EQ(view.selection, (TextRange{8, 11}));
    EXPECT_TRUE(qorv::HandleFindReplaceRequest(view, record));
    EXPECT_EQ(view.selection, (TextRange{0, 3}));
    EXPECT_FALSE(qorv::HandleFindReplaceRequest(view, record));
    EXPECT_EQ(view.selection, (TextRange{0, 3}));

    // Closing clears the command bit and adds FR_DIALOGTERM; no option bits were set here, so that
    // flag is all that remains.
    qorv::MarkFindReplaceDialogClosed(record);
    EXPECT_EQ(record.flags, uint32_t(qorv::FR_DIALOGTERM));
    EXPECT_TRUE(qorv::HandleFindReplaceRequest(view, record)); // nothing to do, no beep
    EXPECT_EQ(view.selection, (TextRange{0, 3}));
}

TEST(TextEditorFind, ReplaceOneReplacesASelectedMatchThenFindsTheNext)
{
    struct Case {
        const char* name;
        const char* text;
        TextRange selection;
        bool matchCase;
        const char* after;
        bool next;
        TextRange nextSelection;
    } cases[] = {
        {"a selected match in another case", "cat Cat cat", {0, 3}, false, "dog Cat cat", true, {4, 7}},
        {"case must match: nothing replaced, the next found", "CAT Cat cat", {0, 3}, true, "CAT Cat cat", true,
         {8, 11}},
        {"nothing selected: only the search", "CAT Cat cat", {0, 0}, false, "CAT Cat cat", true, {0, 3}},
        {"the last match replaced, none after", "CAT Cat cat", {8, 11}, false, "CAT Cat dog", false, {11, 11}},
        {"a selection that is not a match stays", "CAT Cat cat", {1, 4}, false, "CAT Cat cat", true, {4, 7}},
    };
    for (const Case& c : cases) {
        FakeControl view(QString::fromUtf8(c.text));
        view.selection = c.selection;
        FindReplaceRecord record;
        // The two flags are whole word, then match case; the replace command always sets the
        // direction down.
        qorv::StoreReplaceCommand(record, qorv::FR_REPLACE, u"cat", u"dog", false, c.matchCase);
        // A selected text is replaced only when it is itself a match under the case rule; then the
        // search goes on down. The result tells whether a next match was found; without one, the
        // caret stays after the replacement, as {11, 11} shows.
        EXPECT_EQ(qorv::HandleFindReplaceRequest(view, record), c.next) << c.name;
        EXPECT_EQ(view.text, QString::fromUtf8(c.after)) << c.name;
        EXPECT_EQ(view.selection, c.nextSelection) << c.name;
    }
}

TEST(TextEditorFind, ReplaceAllCountsItsReplacementsAsOneUndoStep)
{
    struct Case {
        const char* name;
        const char* text;
        qsizetype selectionStart;
        const char* find;
        const char* replace;
        uint32_t flags;
        int count;
        const char* after;
    } cases[] = {
        {"every match", "a-b-a-b-a", 0, "a", "x", 0, 3, "x-b-x-b-x"},
        {"from the selection's start on", "a-b-a-b-a", 3, "a", "x", 0, 2, "a-b-x-b-x"},
        {"a replacement holding the pattern is not searched again", "aXa", 0, "a", "aa", 0, 2, "aaXaa"},
        {"whole words in either case", "Cat cat catalog cat", 0, "cat", "dog", qorv::FR_WHOLEWORD, 3,
         "dog dog catalog dog"},
        {"matching case", "Cat cat CAT", 0, "cat", "dog", qorv::FR_MATCHCASE, 1, "Cat dog CAT"},
        {"the replace dialog's direction does not matter", "a a", 0, "a", "b", 0, 2, "b b"},
        {"no match: nothing changes", "abc", 0, "z", "x", 0, 0, "abc"},
        {"an empty pattern does nothing", "abc", 0, "", "x", 0, 0, "abc"},
        {"a shorter replacement", "aaaa", 0, "aa", "a", 0, 2, "aa"},
    };
    for (const Case& c : cases) {
        FakeControl view(QString::fromUtf8(c.text));
        // Replacing starts at the selection's start: from 3 in "a-b-a-b-a", the "a" at 0 is left
        // alone.
        view.selection = {c.selectionStart, c.selectionStart};
        FindReplaceRecord record;
        record.findText = QString::fromUtf8(c.find);
        record.replaceText = QString::fromUtf8(c.replace);
        record.flags = qorv::FR_REPLACEALL | c.flags; // FR_DOWN clear: ReplaceAll still goes down
        EXPECT_EQ(qorv::ReplaceAll(view, record), c.count) << c.name;
        EXPECT_EQ(view.text, QString::fromUtf8(c.after)) << c.name;
        // Drawing must be back on after the call, whether or not anything was replaced.
        EXPECT_TRUE(view.redraw) << c.name;
        // All replacements together make one undo step, and no match leaves the undo stack empty;
        // undoing it brings back the text as it was.
        EXPECT_EQ(view.undo.size(), c.count > 0 ? 1u : 0u) << c.name;
        if (c.count > 0) {
            EXPECT_EQ(view.colorings, 1) << c.name;
            view.Undo();
            EXPECT_EQ(view.text, QString::fromUtf8(c.text)) << c.name;
        }
    }
    // Through the dialog's request: nothing replaced beeps.
    FakeControl view(QStringLiteral("abc"));
    FindReplaceRecord record;
    qorv::StoreReplaceCommand(record, qorv::FR_REPLACEALL, u"z", u"y", false, false);
    EXPECT_FALSE(qorv::HandleFindReplaceRequest(view, record));
}

// A replacement that throws halfway (out of memory) leaves the view drawing again and its
// undo step closed.
TEST(TextEditorFind, ReplaceAllThatFailsLeavesTheViewDrawing)
{
    FakeControl view(QStringLiteral("a-a-a"));
    // One replacement goes through before the next throws std::bad_alloc, so the text is partly
    // changed when the exception leaves ReplaceAll.
    view.failingReplacements = 1;
    FindReplaceRecord record;
    record.findText = QStringLiteral("a");
    record.replaceText = QStringLiteral("b");
    record.flags = qorv::FR_REPLACEALL;
    EXPECT_THROW(qorv::ReplaceAll(view, record), std::bad_alloc);
    EXPECT_TRUE(view.redraw);
    // No undo action may stay open after the throw, and one Undo still restores the text from
    // before the call.
    EXPECT_EQ(view.OpenUndoActions(), 0);
    view.Undo();
    EXPECT_EQ(view.text, QStringLiteral("a-a-a"));
}

TEST(TextEditorFind, ReplaceAllInOnePassReplacesWhatReplacingOneByOneReplaces)
{
    using qorv::FR_MATCHCASE, qorv::FR_WHOLEWORD;
    struct Case {
        const char* name;
        const char* text;   // UTF-8; may hold bytes that are not UTF-8
        int selectionStart; // in characters of the text
        const char* find;
        const char* replace;
        uint32_t flags;
    } cases[] = {
        {"overlapping matches: the search goes on after each one", "aaaaa", 0, "aa", "b", 0},
        {"a shorter replacement over overlaps", "aaaa", 0, "aa", "a", 0},
        {"a replacement holding the pattern", "abab", 0, "ab", "abab", 0},
        {"either case", "Cat cAT caT", 0, "cat", "dog", 0},
        {"matching case", "Cat cat CAT cat", 0, "cat", "dog", FR_MATCHCASE},
        {"whole words", "cat catalog cat_x scat cat", 0, "cat", "dog", FR_WHOLEWORD},
        {"whole words in matching case", "Cat cat CAT cat", 0, "cat", "dog", FR_WHOLEWORD | FR_MATCHCASE},
        // The left neighbour of a match just after a replacement is the replacement's last
        // character ("x"), which makes the second "-a-" no whole word any more.
        {"whole words: a replacement ends in a letter", "-a--a-", 0, "-a-", "x", FR_WHOLEWORD},
        // ...or, for an empty replacement, what came before the removed match.
        {"whole words: an empty replacement", "-a-a", 0, "-a", "", FR_WHOLEWORD},
        {"whole words: a replacement ending in a blank", "a-a-a", 0, "a", "b ", FR_WHOLEWORD},
        {"everything removed: an empty result", "aaaa", 0, "a", "", 0},
        {"the pattern at the start and at the end", "<x<y<", 0, "<", "[", 0},
        {"from the selection's start on", "ab ab ab", 3, "ab", "c", 0},
        {"a selection just after a word: not a whole word's start", "xab ab", 1, "ab", "c", FR_WHOLEWORD},
        {"no match", "abc", 0, "z", "x", 0},
        {"multi-byte characters in either case", "é-É-é", 0, "é", "ü😀", 0},
        {"whole words of other scripts", "äb äbc äb", 0, "äb", "€", FR_WHOLEWORD},
        {"a character of two units", "😀a😀😀", 0, "😀", "b", 0},
        {"from a selection after multi-byte text", "€€a€a", 3, "a", "bb", 0},
        {"bytes that are not UTF-8 between matches stay", "a\xFF" "b\xC3" "a\xE2\x82", 0, "a", "xy", 0},
        // Patterns of ASCII characters in matching case (or without letters) are searched in
        // the bytes themselves; their whole words are decided by the characters around them.
        {"a pattern without letters", "<a><b\xFF<", 0, "<", "[", 0},
        {"matching case next to multi-byte letters", "\xC3\xA9" "ab ab \xF0\x9F\x98\x80" "ab\xFF", 0, "ab", "c",
         FR_WHOLEWORD | FR_MATCHCASE},
        {"matching case after a broken character", "\xE2\x82" "ab \xC3" "ab", 0, "ab", "", FR_WHOLEWORD | FR_MATCHCASE},
        {"matching case: a replacement ends in a letter", "-a--a-", 0, "-a-", "x", FR_WHOLEWORD | FR_MATCHCASE},
        {"matching case: an empty replacement", "-a-a", 0, "-a", "", FR_WHOLEWORD | FR_MATCHCASE},
        {"matching case from a selection after a letter", "xab ab", 1, "ab", "c", FR_WHOLEWORD | FR_MATCHCASE},
        {"matching case, overlapping", "aaaaa", 0, "aa", "b", FR_MATCHCASE},
        // Other characters fold to ASCII letters ("K" is the Kelvin sign, "ſ" a long s): without
        // matching case they match.
        {"letters that fold to ASCII ones", "\xE2\x84\xAA \xC5\xBF k s", 0, "k", "x", 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        FindReplaceRecord record;
        record.findText = QString::fromUtf8(c.find);
        record.replaceText = QString::fromUtf8(c.replace);
        record.flags = qorv::FR_REPLACEALL | c.flags;
        const qsizetype start = text.first(c.selectionStart).size();

        FakeControl expected(text), actual(text);
        expected.selection = actual.selection = {start, start};
        // The reference loop runs on its own copy first; its count, text and last selection are
        // what the one-pass replace must reproduce.
        const int count = ReplaceOneByOne(expected, record);
        EXPECT_EQ(qorv::ReplaceAll(actual, record), count) << c.name;
        EXPECT_EQ(actual.text, expected.text) << c.name;
        if (count > 0) {
            EXPECT_EQ(actual.selection, expected.selection) << c.name; // after the last replacement
            // One undo step for the whole pass, where the reference made one per replacement.
            EXPECT_EQ(actual.undo.size(), 1u) << c.name;
        }

        // The same over UTF-8 bytes, as the text view holds its text.
        const qsizetype byteStart = qsizetype(QString::fromUtf8(c.text).first(c.selectionStart).toUtf8().size());
        // These are built from the raw bytes, so invalid sequences reach the search unchanged,
        // while the QString copies above hold replacement characters there.
        Utf8Control expectedBytes(c.text), actualBytes(c.text);
        expectedBytes.selection = actualBytes.selection = {byteStart, byteStart};
        // Both byte controls must replace as many matches as the UTF-16 run, so all four runs
        // agree on one count.
        EXPECT_EQ(ReplaceOneByOne(expectedBytes, record), count) << c.name;
        EXPECT_EQ(qorv::ReplaceAll(actualBytes, record), count) << c.name;
        EXPECT_EQ(actualBytes.bytes, expectedBytes.bytes) << c.name;
        if (count > 0) {
            EXPECT_EQ(actualBytes.selection, expectedBytes.selection) << c.name;
        }
    }
}

TEST(FindReplaceRecord, DialogsStoreTextsHistoriesAndFlags)
{
    FindReplaceRecord record;
    // A fresh record searches down with no other option set.
    EXPECT_EQ(record.flags, uint32_t(qorv::FR_DOWN));

    qorv::StoreFindCommand(record, u"alpha", true, false, false);
    // Each store sets the flags anew: a false direction leaves FR_DOWN clear, and the next call
    // keeps only what it is given.
    EXPECT_EQ(record.flags, uint32_t(qorv::FR_FINDNEXT | qorv::FR_WHOLEWORD));
    qorv::StoreFindCommand(record, u"beta", false, true, true);
    EXPECT_EQ(record.flags, uint32_t(qorv::FR_FINDNEXT | qorv::FR_MATCHCASE | qorv::FR_DOWN));
    qorv::StoreFindCommand(record, u"alpha", false, false, true);
    // The history keeps each text once, oldest first; storing an equal text moves it to the end,
    // and NewestFirst gives the list reversed.
    EXPECT_EQ(record.findHistory, (QStringList{"beta", "alpha"})); // the equal entry moved to the end
    EXPECT_EQ(qorv::NewestFirst(record.findHistory), (QStringList{"alpha", "beta"}));
    EXPECT_TRUE(record.replaceHistory.isEmpty());

    // The replace dialog always searches down; find next keeps the replace text as it was.
    qorv::StoreReplaceCommand(record, qorv::FR_FINDNEXT, u"gamma", u"ignored", false, false);
    // A find-next from the replace dialog stores neither the replace text nor a replace history
    // entry, as the empty text here and the single "delta" below show.
    EXPECT_EQ(record.flags, uint32_t(qorv::FR_FINDNEXT | qorv::FR_DOWN));
    EXPECT_TRUE(record.replaceText.isEmpty());
    qorv::StoreReplaceCommand(record, qorv::FR_REPLACEALL, u"gamma", u"delta", true, true);
    EXPECT_EQ(record.flags, uint32_t(qorv::FR_REPLACEALL | qorv::FR_WHOLEWORD | qorv::FR_MATCHCASE | qorv::FR_DOWN));
    EXPECT_EQ(record.replaceText, "delta");
    EXPECT_EQ(record.findHistory, (QStringList{"beta", "alpha", "gamma"}));
    EXPECT_EQ(record.replaceHistory, (QStringList{"delta"}));
    // Closing drops the command bit but keeps the options and the direction.
    qorv::MarkFindReplaceDialogClosed(record);
    EXPECT_EQ(record.flags, uint32_t(qorv::FR_WHOLEWORD | qorv::FR_MATCHCASE | qorv::FR_DOWN | qorv::FR_DIALOGTERM));

    // Texts keep 255 units, never half a character.
    EXPECT_EQ(qorv::LimitFindReplaceText(QString(300, u'x')).size(), 255);
    const QString pairAtTheLimit = QString(254, u'x') + QStringLiteral(u"𝐀");
    // Keeping 255 units would split the surrogate pair after 254 blanks, so the pair is dropped
    // whole and 254 units remain.
    EXPECT_EQ(qorv::LimitFindReplaceText(pairAtTheLimit), QString(254, u'x'));

    // Either text empty disables replacing in these calls; both filled enables it.
    EXPECT_FALSE(qorv::IsReplaceEnabled(u"a", u""));
    EXPECT_FALSE(qorv::IsReplaceEnabled(u"", u"b"));
    EXPECT_TRUE(qorv::IsReplaceEnabled(u"a", u"b"));
}

TEST(TextEditorLines, SelectLineBringsTheLineToTheTopUnlessTheTextEndsFirst)
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("line %1\n").arg(i, 2, 10, QChar(u'0'));
    // Each line "line NN\n" is 8 units, so line n, counted from 1, starts at (n - 1) * 8.
    text.chop(1); // 20 lines, the last without a break
    struct Case {
        int line;
        int firstVisibleBefore;
        qsizetype caret;
        int firstVisible;
    } cases[] = {
        {1, 7, 0, 0},
        {10, 0, 9 * 8, 9},
        {10, 12, 9 * 8, 9},
        {16, 0, 15 * 8, 15}, // exactly a page to the end
        {18, 0, 17 * 8, 15}, // the text's end at the bottom
        {20, 3, 19 * 8, 15},
        {0, 5, 0, 0},        // before the first line: the first
        {99, 0, 19 * 8, 15}, // past the last: the last
    };
    // Lines are counted from 1 and clamped into 1..20. The chosen line goes to the top unless that
    // would show past the text's end, so with the fake's page of 5 the top line never goes past
    // index 20 - 5 = 15.
    for (const Case& c : cases) {
        FakeControl view(text);
        view.firstVisible = c.firstVisibleBefore;
        qorv::SelectLine(view, c.line);
        EXPECT_EQ(view.selection, (TextRange{c.caret, c.caret})) << c.line;
        EXPECT_EQ(view.firstVisible, c.firstVisible) << c.line;
        // Each jump colors the visible range once.
        EXPECT_EQ(view.colorings, 1);
    }
}

TEST(TextEditorLines, ColumnScrollRangesAndWheel)
{
    FakeControl view(QStringLiteral("<a>\n    <b/>\n</a>"));
    struct Case {
        TextRange selection;
        int indent;
    } indents[] = {{{0, 0}, 0}, {{8, 8}, 4}, {{4, 4}, 0}, {{1, 10}, 6}, {{17, 17}, 4}};
    for (const Case& c : indents) {
        view.selection = c.selection;
        EXPECT_EQ(qorv::GetLineIndent(view), c.indent) << c.selection.start << "-" << c.selection.end;
    }

    struct Wheel {
        int delta, lines;
    } wheels[] = {{120, -2}, {-120, 2}, {240, -4}, {60, -1}, {-60, 1}, {-1, 1}, {359, -4}, {0, 0}};
    // A full notch of 120 scrolls two lines against the sign of the delta, and less than a notch
    // still moves one line; 359 scrolls as far as 240, so a part notch after a full one adds
    // nothing.
    for (const Wheel& w : wheels)
        EXPECT_EQ(qorv::WheelScrollLines(w.delta), w.lines) << w.delta;
}

TEST(TextEditorKeys, TabInsertsFourBlanksAtTheCaretAsOneUndoStep)
{
    FakeControl view(QStringLiteral("<a>x</a>"));
    qorv::TextEditorAutocomplete autocomplete(view, false);
    view.selection = {3, 3};
    // Tab is taken and puts four blanks at the caret; in these calls a letter and a line break are
    // not handled and return false.
    EXPECT_TRUE(autocomplete.OnChar(u'\t'));
    EXPECT_EQ(view.text, "<a>    x</a>");
    EXPECT_EQ(view.selection, (TextRange{7, 7}));
    EXPECT_FALSE(autocomplete.OnChar(u'a'));
    EXPECT_FALSE(autocomplete.OnChar(u'\n'));
    // A single snapshot shows the tab's insertion was the only change to the text.
    ASSERT_EQ(view.undo.size(), 1u);
    view.Undo();
    EXPECT_EQ(view.text, "<a>x</a>");

    // With a selection, the blanks go in at the caret and the selected text stays.
    view.selection = {0, 3};
    EXPECT_TRUE(autocomplete.OnChar(u'\t'));
    EXPECT_EQ(view.text, "<a>    x</a>");
}

TEST(TextEditorKeys, PasteOverAnEmptySelectionReplacesTheNextCharacter)
{
    FakeControl view(QStringLiteral("abc"));
    view.selection = {0, 0};
    // An empty selection is widened to the next position, so pasting "xy" at 0 overwrites only
    // "a".
    qorv::PrepareOverwritePaste(view);
    view.ReplaceSelection(u"xy");
    EXPECT_EQ(view.text, "xybc");

    view.selection = {4, 4}; // at the end: a plain insertion
    qorv::PrepareOverwritePaste(view);
    EXPECT_EQ(view.selection, (TextRange{4, 4}));

    view.selection = {1, 3}; // a selection is replaced as it is
    qorv::PrepareOverwritePaste(view);
    EXPECT_EQ(view.selection, (TextRange{1, 3}));
}

TEST(TextEditorTemplates, TemplatesAreIndentedToTheCaretsColumn)
{
    const QString tag = QStringLiteral("<DefineSprite SpriteId=\"0\">\n    <ShowFrame/>\n</DefineSprite>\n");
    // Indenting by 0 changes nothing, and a one-line template stays as it is, since only the lines
    // after the first get the indent.
    EXPECT_EQ(qorv::IndentTemplate(tag, 0), tag);
    EXPECT_EQ(qorv::IndentTemplate(u"<ShowFrame/>", 4), "<ShowFrame/>");

    FakeControl view(QStringLiteral("<Movie>\n    \n</Movie>"));
    view.selection = {12, 12}; // column 4 of the empty line
    // The caret at 12 is column 4, so every later template line gains four blanks, while the first
    // starts at the caret and the empty tail after the last break stays empty. The insertion is
    // one undo step and one coloring.
    ASSERT_TRUE(qorv::InsertTemplate(view, tag));
    EXPECT_EQ(view.text, "<Movie>\n    <DefineSprite SpriteId=\"0\">\n        <ShowFrame/>\n    </DefineSprite>\n\n</Movie>");
    EXPECT_EQ(view.colorings, 1);
    ASSERT_EQ(view.undo.size(), 1u);
    view.Undo();
    EXPECT_EQ(view.text, "<Movie>\n    \n</Movie>");
}

TEST(TextEditorColors, ThePreviewMovieHasTheSelectionAsItsBackground)
{
    FakeControl view(QStringLiteral("Color=\"ff8000ff\""));
    EXPECT_FALSE(qorv::MakeColorPreviewRequest(view)); // nothing selected: no preview

    view.selection = {7, 15};
    const auto request = qorv::MakeColorPreviewRequest(view);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->title, "ff8000ff");
    EXPECT_EQ(request->width, 225);
    EXPECT_EQ(request->height, 200);
    EXPECT_TRUE(request->movieXml.contains(QStringLiteral("                 <SetBackgroundColor Color=\"ff8000ff\"/>")));

    // The text reads as a movie; a selection with markup in it stays inside the attribute.
    for (const QString& color : {QStringLiteral("ff8000ff"), QStringLiteral("1\"/><DoAction/><X a=\"")}) {
        QByteArray xml = qorv::ColorPreviewMovieText(color).toUtf8();
        std::shared_ptr<libswf::SwfMovieSafe> movie;
        xml2swf::XmlErrorInfo error;
        xml2swf::Xml2SwfContext ctx;
        // Both texts must convert into a movie with the same three tags, so the markup in the
        // second selection adds no tag of its own.
        ASSERT_TRUE(xml2swf::ConvertXmlToMovie(movie, error, ctx, xml.data(), nullptr)) << error.message;
        EXPECT_EQ(movie->tags.GetCount(), 3u) << color.toStdString();
    }
}

} // namespace

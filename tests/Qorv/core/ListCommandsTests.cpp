// The tag list's commands, its clipboard text and the controller's undo history.

#include <gtest/gtest.h>

#include <QStringList>

#include "EditorFakes.h"
#include "EditorUtils.h"
#include "ListCommands.h"
#include "SwfFormatFactory.h"

namespace qorv {
namespace {

using test::FakeListWindow;

// Builds a FrameLabel row from its XML text. If parsing fails, the failed expectation names the
// label, but a wrapper is still returned.
std::shared_ptr<SwfTagWrapper> Label(const QString& name)
{
    libswf::SwfTagPtr tag = XmlTextToTag(QStringLiteral("<FrameLabel Name=\"%1\" IsAnchor=\"false\"/>").arg(name));
    EXPECT_TRUE(tag) << name.toStdString();
    return std::make_shared<SwfTagWrapper>(std::move(tag));
}

// Rows are named t0, t1, … up to count − 1, in order. The later name checks rely on these names; a
// count of zero gives an empty document.
std::shared_ptr<Document> LabelledDocument(int count)
{
    auto document = std::make_shared<Document>();
    for (int i = 0; i < count; ++i)
        document->AppendTag(Label(QStringLiteral("t%1").arg(i)));
    return document;
}

// The label names of the document's rows, in order.
QStringList Names(const Document& document)
{
    QStringList names;
    for (const auto& wrapper : document.tags) {
        QString name, attributes, xml;
        TagToXmlText(*wrapper->GetTag(), xml);
        // The 6 is the length of `Name="`. The name runs from there up to the next quote, so it is
        // read from each row's XML rather than from the tag's fields.
        const qsizetype start = xml.indexOf(QStringLiteral("Name=\"")) + 6;
        names << xml.mid(start, xml.indexOf(u'"', start) - start);
    }
    return names;
}

// The clipboard text for a single wrapper, which is a count in braces followed by that tag's XML.
QString PieceOf(const std::shared_ptr<SwfTagWrapper>& wrapper)
{
    QString text;
    EXPECT_TRUE(MakeTagClipboardText({wrapper}, text));
    return text;
}

// The count in front of each piece is the QString size of its XML, so it counts UTF-16 units. In
// the second label, each é is one unit and the emoji is two, so a byte or code-point count would
// not match.
TEST(TagClipboardText, PiecesCountUtf16UnitsAndReadBackInOrder)
{
    const TagWrappers wrappers = {Label(QStringLiteral("one")), Label(QStringLiteral("\u00e9t\u00e9 \U0001F600"))};
    QString text;
    ASSERT_TRUE(MakeTagClipboardText(wrappers, text));
    QString second;
    TagToXmlText(*wrappers[1]->GetTag(), second);
    EXPECT_TRUE(text.endsWith(QStringLiteral("{%1}").arg(second.size()) + second));

    TagWrappers read;
    ReadTagClipboardText(text, read);
    ASSERT_EQ(read.size(), 2u);
    auto document = std::make_shared<Document>();
    for (auto& wrapper : read)
        document->AppendTag(wrapper);
    EXPECT_EQ(Names(*document), (QStringList{"one", QStringLiteral("\u00e9t\u00e9 \U0001F600")}));
}

TEST(TagClipboardText, MalformedTextsNeverReadPastTheEnd)
{
    // The bare element, with the leading `{n}` cut off, so each case below can put its own count
    // in front of it.
    const QString label = PieceOf(Label(QStringLiteral("x")));         // "{n}<FrameLabel .../>"
    const QString xml = label.mid(label.indexOf(u'}') + 1);
    struct Case {
        const char* what;
        QString text;
        int tags;
    };
    // Each count is read as a whole number and then taken as that many UTF-16 units. A count that
    // is too short cuts the element so it no longer parses. A count that is too long is clipped to
    // the end of the text. A non-positive count is passed over. A piece that fails to parse ends
    // the walk, so the label after `{5}<a/>xx` is never read.
    const Case cases[] = {
        {"empty", QString(), 0},
        {"count that is not a number", QStringLiteral("{abc}") + xml, 0},
        {"count too short for the element", QStringLiteral("{3}") + xml, 0},
        {"count beyond the text takes the rest", QStringLiteral("{9999}") + xml, 1},
        {"zero and negative counts are skipped", QStringLiteral("{0}{-4}") + label, 1},
        {"opening brace without a closing one", QStringLiteral("{12"), 0},
        {"brace at the very end", label + u'{', 1},
        {"count with trailing characters", QStringLiteral("{12x}") + xml, 0},
        {"count out of range", QStringLiteral("{99999999999}") + xml, 0},
        {"text between pieces is searched for the next piece", label + QStringLiteral("junk") + label, 2},
        {"a bad piece stops the walk but keeps what was read", label + QStringLiteral("{5}<a/>xx") + label, 1},
    };
    for (const Case& c : cases) {
        TagWrappers read;
        ReadTagClipboardText(c.text, read);
        EXPECT_EQ(static_cast<int>(read.size()), c.tags) << c.what;
    }
}

TEST(TagClipboardText, ParseIntReadsOnlyWholeNumbers)
{
    // Leading spaces and a sign are accepted, but anything after the digits and any value outside
    // int give 0. The minimum is written as −2147483647 − 1 because the literal 2147483648 does
    // not fit in an int.
    const std::pair<const char*, int> cases[] = {
        {"31", 31}, {"  7", 7}, {"+5", 5}, {"-3", -3}, {"", 0}, {"abc", 0}, {"12 ", 0},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", 0}, {"-", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseInt(QString::fromLatin1(text)), value) << text;
}

// Rows 1 and 3 of the source are copied and pasted after target row 0, so they land between t0 and
// t1. Copy changes only the clipboard, so the source has nothing to undo. A single undo of the
// paste takes out both pasted rows.
TEST(ListCommands, CopyOfRowsOneAndThreePastesAfterTheSelectedRowOfAnotherDocument)
{
    auto source = LabelledDocument(4);
    auto target = LabelledDocument(2);
    FakeListWindow sourceWindow, targetWindow;
    ListViewController sourceList(sourceWindow, source), targetList(targetWindow, target);

    sourceWindow.selected = {1, 3};
    sourceList.Copy();
    EXPECT_FALSE(sourceList.CanUndo());
    targetWindow.selected = {0};
    targetList.Paste();
    EXPECT_EQ(Names(*target), (QStringList{"t0", "t1", "t3", "t1"}));
    targetList.Undo();
    EXPECT_EQ(Names(*target), (QStringList{"t0", "t1"}));
}

TEST(ListCommands, CutPutsTheTextOfCopyOnTheClipboardAndUndoRestoresTheOriginalTags)
{
    auto document = LabelledDocument(8);
    const TagWrappers before = document->tags;
    FakeListWindow window;
    ListViewController list(window, document);

    window.selected = {2, 7};
    list.Copy();
    QString copied;
    ASSERT_TRUE(GetClipboardText(copied));
    // Overwriting the clipboard here makes the following check prove that Cut writes the text
    // itself instead of leaving Copy's text in place.
    SetClipboardText(QStringLiteral("other"));

    list.Cut();
    QString cut;
    ASSERT_TRUE(GetClipboardText(cut));
    EXPECT_EQ(cut, copied);
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t3", "t4", "t5", "t6"}));

    list.Undo();
    // Comparing the vectors compares the shared pointers, so undo must reinsert the wrappers that
    // Cut removed, not new copies of them.
    EXPECT_EQ(document->tags, before); // the same wrapper objects at the same rows
    list.Redo();
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t3", "t4", "t5", "t6"}));
}

// Deletion clears the selection. Undo moves the command onto the redo stack, which leaves nothing
// to undo.
TEST(ListCommands, DeleteUndoRedoAndTheRedoStackRules)
{
    auto document = LabelledDocument(6);
    const TagWrappers before = document->tags;
    FakeListWindow window;
    ListViewController list(window, document);

    window.selected = {2, 5};
    list.Clear();
    EXPECT_TRUE(window.selected.empty());
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t3", "t4"}));
    EXPECT_TRUE(list.CanUndo());

    list.Undo();
    EXPECT_EQ(document->tags, before);
    EXPECT_FALSE(list.CanUndo());
    EXPECT_TRUE(list.CanRedo());

    window.selected = {0};
    list.Copy(); // not recorded, the redo stack stays
    EXPECT_TRUE(list.CanRedo());
    list.Cut(); // a new command empties the redo stack
    EXPECT_FALSE(list.CanRedo());
    // Only the Cut is on the undo stack; the undone delete was dropped with the redo stack.
    EXPECT_EQ(list.UndoDepth(), 1u);
    EXPECT_EQ(window.depth, 0); // every change released the window's drawing
}

TEST(ListCommands, PasteIntoEmptyListAndAfterASelectedRowIsUndoneExactly)
{
    auto source = LabelledDocument(2);
    FakeListWindow sourceWindow;
    ListViewController sourceList(sourceWindow, source);
    sourceWindow.selected = {0, 1};
    sourceList.Copy();

    auto empty = std::make_shared<Document>();
    FakeListWindow emptyWindow;
    ListViewController emptyList(emptyWindow, empty);
    // With no row selected, the paste goes to the start of the list; here the list is empty, so
    // that is row 0.
    emptyList.Paste();
    EXPECT_EQ(Names(*empty), (QStringList{"t0", "t1"}));
    emptyList.Undo();
    EXPECT_TRUE(empty->tags.empty());

    auto document = LabelledDocument(7);
    FakeListWindow window;
    ListViewController list(window, document);
    // With row 5 selected, the two copied rows go to rows 6 and 7, ahead of t6.
    window.selected = {5};
    list.Paste();
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t2", "t3", "t4", "t5", "t0", "t1", "t6"}));
    list.Undo();
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t2", "t3", "t4", "t5", "t6"}));

    SetClipboardText(QStringLiteral("no tags here"));
    list.Paste();
    EXPECT_FALSE(list.CanUndo()); // a paste without tags is not recorded
    EXPECT_FALSE(list.CanRedo());
}

TEST(ListCommands, InsertGoesAfterTheFirstSelectedRowOrToTheStart)
{
    auto document = LabelledDocument(6);
    FakeListWindow window;
    ListViewController list(window, document);
    // InsertTag takes a tag code; code 1 makes a ShowFrame row.
    const int showFrame = 1;

    window.selected = {4};
    ASSERT_TRUE(list.InsertTag(showFrame));
    // Inserting after selected row 4 puts the new row at row 5.
    EXPECT_EQ(list.CellText(5, 0), QStringLiteral("ShowFrame"));
    window.selected.clear();
    ASSERT_TRUE(list.InsertTag(showFrame));
    EXPECT_EQ(list.CellText(0, 0), QStringLiteral("ShowFrame"));
    // Six labels plus the two inserted ShowFrame rows.
    EXPECT_EQ(list.RowCount(), 8);
    list.Undo();
    list.Undo();
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t2", "t3", "t4", "t5"}));
    EXPECT_FALSE(list.InsertTag(3)); // code 3 has no tag class
}

// After every edit, undo and redo the list selects the rows the edit concerns: the pasted rows
// (so a second paste follows them), the rows an undo put back, nothing once rows are deleted.
TEST(ListCommands, EditsSelectTheRowsTheyConcern)
{
    auto document = LabelledDocument(5);
    FakeListWindow window;
    ListViewController list(window, document);
    window.selected = {0, 1};
    list.Copy();

    window.selected = {2};
    list.Paste();
    // The pasted rows become the selection, so the second paste goes after row 4 instead of after
    // row 2.
    EXPECT_EQ(window.selected, (std::vector<int>{3, 4}));
    list.Paste(); // after the rows pasted first, not inside them
    EXPECT_EQ(window.selected, (std::vector<int>{5, 6}));
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t2", "t0", "t1", "t0", "t1", "t3", "t4"}));

    struct Step {
        const char* what;
        void (ListViewController::*run)();
        std::vector<int> selected;
    };
    // Before each step the selection is set to row 8, so any other result must come from the
    // command. Undoing a paste selects the row the paste followed. Redoing it selects the pasted
    // rows again.
    const Step steps[] = {
        {"undo of the second paste", &ListViewController::Undo, {4}},
        {"undo of the first paste", &ListViewController::Undo, {2}},
        {"redo of the first paste", &ListViewController::Redo, {3, 4}},
        {"redo of the second paste", &ListViewController::Redo, {5, 6}},
    };
    for (const Step& step : steps) {
        window.selected = {8};
        (list.*step.run)();
        EXPECT_EQ(window.selected, step.selected) << step.what;
    }

    window.selected = {1, 3};
    list.Clear();
    EXPECT_TRUE(window.selected.empty());
    list.Undo();
    // Undoing the delete selects the rows it put back, which are the rows that were selected
    // before the delete.
    EXPECT_EQ(window.selected, (std::vector<int>{1, 3}));
    list.Redo();
    EXPECT_TRUE(window.selected.empty());

    window.selected = {2};
    ASSERT_TRUE(list.InsertTag(1));
    // The inserted row, one after selected row 2, becomes the selection. Undo returns the
    // selection to row 2, the row the insert followed.
    EXPECT_EQ(window.selected, (std::vector<int>{3}));
    list.Undo();
    EXPECT_EQ(window.selected, (std::vector<int>{2}));
    EXPECT_EQ(window.depth, 0);
}

// A redo of a paste puts back the tags that were pasted, not what the clipboard holds by then.
TEST(ListCommands, RedoOfAPastePastesWhatWasPasted)
{
    auto document = LabelledDocument(3);
    FakeListWindow window;
    ListViewController list(window, document);
    window.selected = {1};
    list.Copy();
    window.selected = {2};
    list.Paste();
    // Row 3 holds the pasted copy of t1. It is kept so that the redo can be checked to return this
    // same wrapper.
    const std::shared_ptr<SwfTagWrapper> pasted = document->tags[3];
    list.Undo();
    window.selected = {0};
    list.Copy(); // the clipboard now holds t0
    // The redo ignores the clipboard, which now holds t0, and puts back the wrapper it took out.
    list.Redo();
    EXPECT_EQ(Names(*document), (QStringList{"t0", "t1", "t2", "t1"}));
    EXPECT_EQ(document->tags[3], pasted); // the very wrapper the undo took out
}

// The tag editor's edit is an undoable step of the list: undo puts back the very tag object
// and texts the row held, redo the edited one; a row whose wrapper has gone is left alone.
TEST(ListCommands, ATagEditIsUndoneToTheVeryTagItReplaced)
{
    auto document = LabelledDocument(3);
    FakeListWindow window;
    ListViewController list(window, document);
    const std::shared_ptr<SwfTagWrapper> wrapper = document->tags[1];
    list.CellText(1, 1); // the row's texts are made
    // Copies of the wrapper before and after SetXml hold the old and new tags. EditTagCmd swaps
    // between them inside the same wrapper object.
    const SwfTagWrapper before = *wrapper;
    ASSERT_TRUE(wrapper->SetXml(QStringLiteral("<FrameLabel Name=\"edited\" IsAnchor=\"false\"/>")));
    const SwfTagWrapper after = *wrapper;

    list.Execute(std::make_unique<guicommand::documentviewlist::EditTagCmd>(*document, 1, wrapper, before, after));
    EXPECT_TRUE(list.CanUndo());
    EXPECT_EQ(window.selected, (std::vector<int>{1}));
    // Column 1 shows the edited attributes. So the row texts that CellText built earlier are
    // remade once the command runs.
    EXPECT_EQ(list.CellText(1, 1), QStringLiteral("Name=\"edited\" IsAnchor=\"false\""));

    list.Undo();
    EXPECT_EQ(document->tags[1], wrapper);
    EXPECT_EQ(wrapper->GetTag(), before.GetTag());
    EXPECT_EQ(list.CellText(1, 1), QStringLiteral("Name=\"t1\" IsAnchor=\"false\""));
    list.Redo();
    EXPECT_EQ(wrapper->GetTag(), after.GetTag());

    // Row 0 holds a different wrapper, so the undo refuses and the tag stays as edited. Row 3 is
    // past the last of the three rows.
    guicommand::documentviewlist::EditTagCmd elsewhere(*document, 0, wrapper, before, after);
    EXPECT_FALSE(elsewhere.Undo());
    EXPECT_EQ(wrapper->GetTag(), after.GetTag());
    guicommand::documentviewlist::EditTagCmd outside(*document, 3, wrapper, before, after);
    EXPECT_FALSE(outside.Undo());
}

TEST(ListCommands, RowsOutsideTheListMakeNoCommand)
{
    auto document = LabelledDocument(3);
    // Row 3 is past the end of a three-row list. The rows must also be given in ascending order,
    // so {2, 1} is refused. Either failure leaves every row in place.
    guicommand::documentviewlist::DeleteCmd outside({1, 3}, *document);
    EXPECT_FALSE(outside.Execute());
    guicommand::documentviewlist::DeleteCmd unordered({2, 1}, *document);
    EXPECT_FALSE(unordered.Execute());
    EXPECT_EQ(document->tags.size(), 3u);
}

TEST(ListViewController, CellsShowNameAndAttributes)
{
    // Column 0 is the tag name and column 1 is the attribute text without the element name. A row
    // or column outside the table gives an empty string.
    auto document = LabelledDocument(1);
    FakeListWindow window;
    ListViewController list(window, document);
    EXPECT_EQ(list.CellText(0, 0), QStringLiteral("FrameLabel"));
    EXPECT_EQ(list.CellText(0, 1), QStringLiteral("Name=\"t0\" IsAnchor=\"false\""));
    EXPECT_EQ(list.CellText(1, 0), QString());
    EXPECT_EQ(list.CellText(0, 2), QString());
}

} // namespace
} // namespace qorv

// The state of the commands per active view, and the texts made from the view and document.

#include <gtest/gtest.h>

#include "Commands.h"
#include "DialogChecks.h"
#include "EditorFakes.h"

namespace qorv {
namespace {

using test::FakeView;

TEST(DocumentState, QueriesFollowTheKindOfTheActiveView)
{
    auto document = std::make_shared<Document>(QStringLiteral("/m/a.swf"));
    // Both fake views share one document, so the path query gives the same answer whichever view
    // is active.
    FakeView list(kViewList, document), text(kViewText, document);
    list.canUndo = true;
    text.canCut = true;
    text.status = QStringLiteral("Line: 1 Column: 1");

    struct Row {
        const char* query;
        bool (DocumentState::*get)() const;
        bool none, onList, onText;
    };
    const Row rows[] = {
        {"CanSave", &DocumentState::CanSave, false, true, true},
        {"CanSaveAs", &DocumentState::CanSaveAs, false, true, true},
        {"CanPlay", &DocumentState::CanPlay, false, true, true},
        {"CanUndo", &DocumentState::CanUndo, false, true, false},
        {"CanRedo", &DocumentState::CanRedo, false, false, false},
        {"CanCut", &DocumentState::CanCut, false, false, true},
        {"CanFind", &DocumentState::CanFind, false, false, true},
        {"CanFindNext", &DocumentState::CanFindNext, false, false, true},
        {"CanReplace", &DocumentState::CanReplace, false, false, true},
        {"CanGoToLine", &DocumentState::CanGoToLine, false, false, true},
        {"IsListView", &DocumentState::IsListView, false, true, false},
        {"IsTextView", &DocumentState::IsTextView, false, false, true},
        {"CanCheckXml", &DocumentState::CanCheckXml, false, false, true},
        {"CanInsertTemplate", &DocumentState::CanInsertTemplate, false, false, true},
        {"CanClose", &DocumentState::CanClose, false, true, true},
        {"CanCloseAll", &DocumentState::CanCloseAll, false, true, true},
        {"CanEditMovieSettings", &DocumentState::CanEditMovieSettings, false, true, false},
        {"IsXmlTextChecked", &DocumentState::IsXmlTextChecked, false, false, true},
        {"IsTagListChecked", &DocumentState::IsTagListChecked, false, true, false},
    };
    // A null active view answers false to every query; for a view the answers follow its kind and
    // its fake's flags, so undo is on only for the list and cut only for the text, each being the
    // only fake with that flag set.
    const DocumentState none(nullptr), onList(&list), onText(&text);
    for (const Row& row : rows) {
        EXPECT_EQ((none.*row.get)(), row.none) << row.query << " without a page";
        EXPECT_EQ((onList.*row.get)(), row.onList) << row.query << " on a list";
        EXPECT_EQ((onText.*row.get)(), row.onText) << row.query << " on a text";
    }
    // Without a view the kind is -1; the text view reports 1.
    EXPECT_EQ(none.GetActiveViewKind(), -1);
    EXPECT_EQ(onText.GetActiveViewKind(), 1);
    EXPECT_EQ(none.GetDocumentPath(), QString());
    EXPECT_EQ(onList.GetDocumentPath(), QStringLiteral("/m/a.swf"));
    EXPECT_EQ(onText.GetStatusText(), QStringLiteral("Line: 1 Column: 1"));
    // The list view's status was never set, so its status text is empty.
    EXPECT_EQ(onList.GetStatusText(), QString());
}

TEST(DocumentView, ModifiedWhileItCanUndoOrItsFlagIsSet)
{
    FakeView view(kViewList, nullptr);
    EXPECT_FALSE(view.IsModified());
    // Undo history alone makes the view modified.
    view.canUndo = true;
    EXPECT_TRUE(view.IsModified());
    view.canUndo = false;
    // The modified flag alone does too, and MarkSaved clears it.
    view.SetModified(true);
    EXPECT_TRUE(view.IsModified());
    view.MarkSaved();
    EXPECT_FALSE(view.IsModified());
    // A view made without a document reports an empty path.
    EXPECT_EQ(view.GetPath(), QString());
}

TEST(Titles, CaptionPageTitleAndSaveName)
{
    // Without a path the caption is the program name alone; with one the path follows in brackets,
    // spaces kept.
    EXPECT_EQ(MakeCaption(QString()), QStringLiteral("Qorv"));
    EXPECT_EQ(MakeCaption(QStringLiteral("/m/a b.swf")), QStringLiteral("Qorv [/m/a b.swf]"));

    struct Case {
        const char* title;
        bool viewModified, activeModified;
        const char* path;
        const char* expected;
    };
    // A leading '*' is added when both modified flags are true, never doubled, and removed when
    // both are false; the rest of the title becomes the file name of the path, so "*old.swf" with
    // "/m/new.qorv" gives "new.qorv".
    const Case cases[] = {
        {"a.swf", true, true, "/m/a.swf", "*a.swf"},
        {"*a.swf", true, true, "/m/a.swf", "*a.swf"},
        {"*a.swf", false, false, "/m/a.swf", "a.swf"},
        {"*Untitled.swf", false, false, "Untitled.swf", "Untitled.swf"},
        {"a.swf", false, false, "/m/a.swf", "a.swf"},
        {"*old.swf", false, false, "/m/new.qorv", "new.qorv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdatedPageTitle(QString::fromUtf8(c.title), c.viewModified, c.activeModified, QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.expected))
            << c.title;

    // The initial name drops a leading '*' and only the last extension: "a.b.swf" gives "a.b", and
    // a name without a dot is kept whole.
    EXPECT_EQ(SaveAsInitialName(QStringLiteral("*movie.xml")), QStringLiteral("movie"));
    EXPECT_EQ(SaveAsInitialName(QStringLiteral("Untitled.swf")), QStringLiteral("Untitled"));
    EXPECT_EQ(SaveAsInitialName(QStringLiteral("a.b.swf")), QStringLiteral("a.b"));
    EXPECT_EQ(SaveAsInitialName(QStringLiteral("noext")), QStringLiteral("noext"));
}

TEST(Summary, MovieSummaryAndItsPaneTitle)
{
    struct Case {
        DocumentHeader header;
        const char* summary;
    };
    // In these cases the rate shows with at most four significant digits: 23.976 as 23.98, 25 and
    // 12.5 unchanged, and 120000 below as 1.2e+05.
    const Case cases[] = {
        {{10, 550, 400, 25.0f, true}, "[ SWF version: 10  Width: 550  Height: 400  Frame rate: 25  Compressed: Yes ]"},
        {{6, 800, 600, 12.5f, false}, "[ SWF version: 6  Width: 800  Height: 600  Frame rate: 12.5  Compressed: No ]"},
        {{10, 1920, 1080, 23.976f, true},
         "[ SWF version: 10  Width: 1920  Height: 1080  Frame rate: 23.98  Compressed: Yes ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMovieSummary(c.header), QString::fromUtf8(c.summary));
    // The full summary of the third case is 82 characters; the pane title cuts it to 79, dropping
    // the final "s ]".
    EXPECT_EQ(FormatMovieSummary(cases[2].header).size(), 82);
    EXPECT_TRUE(FormatMovieSummaryTitle(cases[2].header).endsWith(QStringLiteral("Compressed: Ye")));
    EXPECT_EQ(FormatMovieSummaryTitle(cases[2].header).size(), 79);
    EXPECT_EQ(FormatFrameRate(29.97f), QStringLiteral("29.97"));
    EXPECT_EQ(FormatFrameRate(120000.0f), QStringLiteral("1.2e+05"));
    EXPECT_EQ(FormatTextStatus(3, 14), QStringLiteral("Line: 3 Column: 14"));
}

TEST(MovieSettings, FieldsAreCheckedInOrderAndNothingChangesUntilAllAreGood)
{
    struct Case {
        const char* version;
        const char* width;
        const char* height;
        const char* frameRate;
        int badControl;
    };
    // Version must be 1 to 10; width may be 0 but not -1; an empty height fails; for the rate a
    // comma decimal, "inf", two points or an empty text fail while surrounding whitespace passes;
    // 99999999999 fails as a width, being past the range of an int.
    const Case cases[] = {
        {"10", "550", "400", "25", 0},
        {"0", "550", "400", "25", kControlVersion},
        {"11", "550", "400", "25", kControlVersion},
        {"x", "550", "400", "25", kControlVersion},
        {"1", "0", "400", "25", 0},
        {"1", "-1", "400", "25", kControlWidth},
        {"1", "5", "", "25", kControlHeight},
        {"1", "5", "4", "abc", kControlFrameRate},
        {"1", "5", "4", "0", 0},
        {"1", "5", "4", " \t12.5 ", 0},
        {"1", "5", "4", "12,5", kControlFrameRate},
        {"1", "5", "4", "-3e1", 0},
        {"1", "5", "4", "inf", kControlFrameRate},
        {"1", "5", "4", "1.5.2", kControlFrameRate},
        {"1", "5", "4", "", kControlFrameRate},
        {"1", "99999999999", "4", "1", kControlWidth},
    };
    for (const Case& c : cases) {
        DocumentHeader header{7, 1, 2, 3.0f, false};
        const MovieSettingsTexts texts{QString::fromUtf8(c.version), QString::fromUtf8(c.width),
                                       QString::fromUtf8(c.height), QString::fromUtf8(c.frameRate), true};
        // The result is 0 when every field passes and otherwise the id of the failing control.
        EXPECT_EQ(CheckMovieSettings(texts, header), c.badControl) << c.version << " " << c.width << " " << c.height
                                                                   << " " << c.frameRate;
        // On failure the header keeps its version 7; on success compressed is copied from the
        // texts, true in every case here.
        if (c.badControl != 0) {
            EXPECT_EQ(header.version, 7) << "a refused dialog leaves the header as it was";
        } else {
            EXPECT_TRUE(header.compressed);
        }
    }
    DocumentHeader header;
    // The braced texts are version, width, height, rate and compression; the blanks around the
    // rate are ignored.
    ASSERT_EQ(CheckMovieSettings({"6", "800", "600", " 12.5 ", false}, header), 0);
    EXPECT_EQ(header.version, 6);
    EXPECT_EQ(header.width, 800);
    EXPECT_FLOAT_EQ(header.frameRate, 12.5f);
    EXPECT_FALSE(header.compressed);

    // A header turns into dialog texts with the rate rounded for display.
    const MovieSettingsTexts start = MovieSettingsFromHeader({10, 1920, 1080, 23.976f, true});
    EXPECT_EQ(start.frameRate, QStringLiteral("23.98"));
    EXPECT_EQ(start.width, QStringLiteral("1920"));
}

// The dialog shows rounded texts (23.9765625 as 23.98); a field left as shown keeps the
// movie's value exactly, and the movie's own version passes even past the range.
TEST(MovieSettings, FieldsLeftAsShownKeepTheMovieValues)
{
    // 23.9765625 is 23 + 250/256, which a float holds exactly, so the exact comparisons below are
    // meaningful; the dialog shows it as "23.98".
    const DocumentHeader movie{11, 1920, 1080, 23.9765625f, true};
    const MovieSettingsTexts shown = MovieSettingsFromHeader(movie);
    ASSERT_EQ(shown.frameRate, QStringLiteral("23.98"));

    struct Case {
        const char* what;
        MovieSettingsTexts texts;
        int badControl;
        DocumentHeader expected;
    };
    // Copies the shown texts and applies one change, so each case differs from the dialog as first
    // filled in only by that change.
    auto with = [&](auto change) {
        MovieSettingsTexts texts = shown;
        change(texts);
        return texts;
    };
    // Version 11 passes only because it equals the movie's own version, blanks around it included,
    // while 12 is refused; a retyped rate takes the typed 23.98, and a bad rate keeps even the
    // good new height from being applied.
    const Case cases[] = {
        {"nothing changed", shown, 0, movie},
        {"only the size", with([](auto& t) { t.width = QStringLiteral("800"); }), 0, {11, 800, 1080, 23.9765625f, true}},
        {"the own version with blanks", with([](auto& t) { t.version = QStringLiteral(" 11 "); }), 0, movie},
        {"another version past the range", with([](auto& t) { t.version = QStringLiteral("12"); }), kControlVersion, movie},
        {"a version in the range", with([](auto& t) { t.version = QStringLiteral("9"); }), 0, {9, 1920, 1080, 23.9765625f, true}},
        {"the rate retyped as shown", with([](auto& t) { t.frameRate = QStringLiteral("23.98 "); }), 0,
         {11, 1920, 1080, 23.98f, true}},
        {"a bad rate after a good size",
         with([](auto& t) {
             t.height = QStringLiteral("600");
             t.frameRate = QStringLiteral("fast");
         }),
         kControlFrameRate, movie},
        {"compression off", with([](auto& t) { t.compressed = false; }), 0, {11, 1920, 1080, 23.9765625f, false}},
    };
    for (const Case& c : cases) {
        DocumentHeader header = movie;
        EXPECT_EQ(CheckMovieSettings(c.texts, header), c.badControl) << c.what;
        EXPECT_EQ(header.version, c.expected.version) << c.what;
        EXPECT_EQ(header.width, c.expected.width) << c.what;
        EXPECT_EQ(header.height, c.expected.height) << c.what;
        EXPECT_EQ(header.frameRate, c.expected.frameRate) << c.what; // exactly, not nearly
        EXPECT_EQ(header.compressed, c.expected.compressed) << c.what;
    }
}

TEST(MacroCommand, RunsInOrderStopsAtAFailureAndUndoesLastFirst)
{
    // Step logs its id when executed and the negated id when undone, and returns its fixed answer
    // from both.
    struct Step : guicommand::ICommand {
        Step(std::vector<int>& log, int id, bool ok) : log(log), id(id), ok(ok) {}
        bool Execute() override
        {
            log.push_back(id);
            return ok;
        }
        bool Undo() override
        {
            log.push_back(-id);
            return ok;
        }
        std::vector<int>& log;
        int id;
        bool ok;
    };
    std::vector<int> log;
    guicommand::MacroCommand macro;
    macro.Add(std::make_shared<Step>(log, 1, true));
    macro.Add(std::make_shared<Step>(log, 2, false));
    auto third = std::make_shared<Step>(log, 3, true);
    macro.Add(third);
    // Execution stops at the second step's false, so the third step never runs.
    EXPECT_FALSE(macro.Execute());
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    log.clear();
    EXPECT_TRUE(macro.Undo()); // the first command's answer
    // Undo walks every command from last to first, including the third that never ran, and does
    // not stop at the second's false.
    EXPECT_EQ(log, (std::vector<int>{-3, -2, -1}));

    // Removing the third command takes it out of every later undo.
    macro.Remove(third);
    log.clear();
    macro.Undo();
    EXPECT_EQ(log, (std::vector<int>{-2, -1}));

    guicommand::MacroCommand empty;
    // An empty macro succeeds at both execute and undo.
    EXPECT_TRUE(empty.Execute());
    EXPECT_TRUE(empty.Undo());
}

} // namespace
} // namespace qorv

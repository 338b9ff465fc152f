// Loading, saving and playing through the commands, with their messages and real outcomes; and
// a real movie edited in the tag list and saved in the three forms.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include "CoreTestSupport.h"
#include "EditorFakes.h"
#include "Exceptions.h"
#include "FileCommands.h"
#include "FileUtils.h"
#include "ListCommands.h"
#include "SwfFormatFactory.h"
#include "TestSupport.h"
#include "Workers.h"
#include "XmlCheck.h"
#include "ZipFixtures.h"

namespace qorv {
namespace {

using guicommand::documentview::LoadFromFileCmd;
using guicommand::documentview::SaveAsFileCmd;
using guicommand::documentview::SaveToFileCmd;
using test::FakeListWindow;
using test::FakeView;
using test::ScriptedPrompts;

// Serialises the whole document to UTF-8 XML, so two documents, or one document before and after
// an edit, can be compared as plain strings.
std::string XmlOf(const Document& document)
{
    std::string xml;
    DocumentToXmlUtf8(xml, document, nullptr);
    return xml;
}

// Builds a two-tag document (a frame label, then a ShowFrame) from XML text, kept only in memory
// under the given path; nothing is written until a save command runs.
std::shared_ptr<Document> SmallDocument(const QString& path)
{
    auto document = std::make_shared<Document>(path);
    document->AppendTag(std::make_shared<SwfTagWrapper>(XmlTextToTag(QStringLiteral("<FrameLabel Name=\"a\" IsAnchor=\"false\"/>"))));
    document->AppendTag(std::make_shared<SwfTagWrapper>(XmlTextToTag(QStringLiteral("<ShowFrame/>"))));
    return document;
}

// Each failing load must end with no document and exactly one prompt that names the path. A
// missing file is captioned "Information" and a malformed one "XML error".
TEST(FileCommands, LoadReportsAMissingFileAndAnXmlErrorAndGivesNoDocument)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.xml"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The ShowFrame element is never closed, so the text is not well-formed XML.
    file.write("<Movie><ShowFrame></Movie>");
    file.close();

    struct Case {
        QString path;
        const char* caption;
    };
    const Case cases[] = {{dir.filePath(QStringLiteral("gone.swf")), "Information"}, {bad, "XML error"}};
    for (const Case& c : cases) {
        // Built inside the loop, so each case registers a fresh ScriptedPrompts with an empty
        // shown list, and the destructor unregisters it before the next case.
        ScriptedPrompts prompts;
        LoadFromFileCmd load(c.path);
        EXPECT_FALSE(load.Execute());
        EXPECT_FALSE(load.GetDocument());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(prompts.shown[0].text.contains(c.path));
    }
}

// Pins the exact message for each kind of unreadable file, covering plain XML and archives whose
// entries are damaged, empty or out of order.
TEST(FileCommands, LoadFailuresShowThePathTheLineAndTheReason)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("bad.xml"));
    qorvtest::WriteAll(xml, "<Movie>\n  <ShowFrame>\n</Movie>");
    const QString empty = dir.filePath(QStringLiteral("empty.xml"));
    qorvtest::WriteAll(empty, "");
    const std::string movie = "<Movie SwfVersion=\"10\">\n    <ShowFrame />\n</Movie>";
    const QString longer = dir.filePath(QStringLiteral("longer.qorv"));
    // The entry gets the number 9 and the checksum of only the first 9 bytes of the longer movie
    // text; the expected message reports this as more data than declared.
    qorvtest::WriteAll(longer, qorvtest::BuildZip({{"data.xml", movie, 9, qorvtest::Crc32Of(movie, 9), 0, true}}));
    const QString folderFirst = dir.filePath(QStringLiteral("folder.qorv"));
    // A folder entry comes first, ahead of data.xml, which the expected message refuses.
    qorvtest::WriteAll(folderFirst, qorvtest::BuildZip({{"docs/", ""}, {"data.xml", movie}}));
    const QString emptyEntry = dir.filePath(QStringLiteral("empty.qorv"));
    qorvtest::WriteAll(emptyEntry, qorvtest::BuildZip({{"data.xml", ""}}));
    const QString badEntry = dir.filePath(QStringLiteral("bad.qorv"));
    qorvtest::WriteAll(badEntry, qorvtest::BuildZip({{"data.xml", "<Movie>\n\n<ShowFrame>"}}));

    struct Case {
        QString path;
        QString text;
    };
    // An XML file that does not read: its path, the line and the check's message.
    auto xmlError = [](const QString& path, const std::string& text) {
        std::string copy = text;
        XmlErrorInfo error;
        EXPECT_FALSE(CheckXmlTextUtf8(copy.data(), copy.size(), error));
        return QStringLiteral("%1\nLine: %2\nDescription: %3").arg(path).arg(error.line).arg(QString::fromStdString(error.message));
    };
    const Case cases[] = {
        {xml, xmlError(xml, "<Movie>\n  <ShowFrame>\n</Movie>")},
        {badEntry, xmlError(badEntry, "<Movie>\n\n<ShowFrame>")},
        {empty, QStringLiteral("Cannot open %1: the file is empty.").arg(empty)},
        {dir.filePath(QStringLiteral("gone.xml")),
         QStringLiteral("Cannot open %1: No such file or directory.").arg(dir.filePath(QStringLiteral("gone.xml")))},
        {longer, QStringLiteral("Cannot open %1: the entry data.xml holds more data than it declares, so the archive "
                                "is damaged.")
                     .arg(longer)},
        {folderFirst,
         QStringLiteral("Cannot open %1: the archive's first entry, docs/, is a folder, not a file.").arg(folderFirst)},
        {emptyEntry, QStringLiteral("Cannot open %1: the movie's XML, data.xml, is empty.").arg(emptyEntry)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ScriptedPrompts prompts;
        // A private temporary folder for this case only, so the two checks below can see whether a
        // load leaks a temporary path into its message or leaves files behind.
        qorvtest::PrivateTempFolder temp;
        LoadFromFileCmd load(c.path);
        EXPECT_FALSE(load.Execute());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_FALSE(prompts.shown[0].text.contains(temp.Path())); // never a temporary path
        // Nothing the load unpacked or staged is left in the temporary folder, even when it fails.
        EXPECT_EQ(temp.Entries(), QStringList());
    }
}

// The XML text that does not read into the document, and the XML check, say the line as a file
// that does not load does: "Line: <n>" on a line of its own, when there is a line, and then the
// reader's words.
TEST(FileCommands, XmlErrorsOfTheTextGiveTheLineAsTheLoadDoes)
{
    // A line of 3 gives a "Line: 3" row; -1 and 0 both mean there is no line, so only the
    // description shows. The third case shows that markup in the description is passed through as
    // it is.
    struct Case {
        int line;
        QString description;
        QString text;
    };
    const Case cases[] = {
        {3, QStringLiteral("the entity &foo; is not defined"), QStringLiteral("Line: 3\nDescription: the entity &foo; is not defined")},
        {-1, QStringLiteral("no Movie element"), QStringLiteral("Description: no Movie element")},
        {0, QStringLiteral("<b>x</b>"), QStringLiteral("Description: <b>x</b>")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlErrorText(c.line, c.description), c.text);
        ScriptedPrompts prompts;
        // The same error reaches the user in two ways, as a thrown XmlException and as a direct
        // call, and both must give the same warning.
        ShowDocumentUpdateFailure(std::make_exception_ptr(XmlException(c.line, c.description)));
        ShowXmlError(c.line, c.description);
        ASSERT_EQ(prompts.shown.size(), 2u);
        for (const ScriptedPrompts::Shown& shown : prompts.shown) {
            EXPECT_EQ(shown.kind, PromptKind::Warning);
            EXPECT_EQ(shown.text, c.text);
            EXPECT_EQ(shown.caption, QStringLiteral("XML error"));
        }
    }
}

// Covers both commands. A plain save that fails keeps the view modified and never calls MarkSaved,
// and a save-as that fails keeps the document's path.
TEST(FileCommands, AFailedSaveIsReportedAndNeverMarksTheViewSaved)
{
    // A folder stands where the file should be written: no user can write the file there.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.xml"));
    ASSERT_TRUE(QDir().mkdir(path));
    auto document = SmallDocument(path);

    ScriptedPrompts prompts;
    FakeView view(kViewList, document);
    // SetModified and IsModified come from IDocumentView, not from FakeView; MarkSaved is what
    // clears the flag and counts a save.
    view.SetModified(true);
    SaveToFileCmd save(view);
    EXPECT_FALSE(save.Execute());
    EXPECT_TRUE(view.IsModified());
    EXPECT_EQ(view.saves, 0);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QStringLiteral("The file cannot be saved.\n%1 is a folder.").arg(path));

    // The target folder does not exist, so the save-as fails with a second prompt. The document
    // must not take on the new path.
    SaveAsFileCmd saveAs(*document, dir.filePath(QStringLiteral("no/such/folder/n.swf")), false);
    EXPECT_FALSE(saveAs.Execute());
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(document->path, path);
}

// The file's parent is an ordinary file. For each of the three forms the message must name both
// the target and the file in the way, and the file must stay unchanged.
TEST(FileCommands, ASaveIntoAFolderThatCannotTakeTheFileNamesTheFolderAndKeepsTheViewModified)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    qorvtest::WriteAll(plain, "a file, not a folder");
    for (const char* name : {"m.xml", "m.swf", "m.qorv"}) {
        SCOPED_TRACE(name);
        const QString path = plain + u'/' + QString::fromLatin1(name);
        auto document = SmallDocument(path);
        FakeView view(kViewList, document);
        view.SetModified(true);
        ScriptedPrompts prompts;
        EXPECT_FALSE(SaveToFileCmd(view).Execute());
        EXPECT_TRUE(view.IsModified());
        EXPECT_EQ(view.saves, 0);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  QStringLiteral("The file cannot be saved.\n%1: %2 is not a folder, so it cannot hold the file.")
                      .arg(path, plain));
    }
    EXPECT_EQ(qorvtest::ReadAll(plain), "a file, not a folder");
}

// When CommitToDocument answers false the save stops before writing, and the command itself shows
// nothing. The check at the end covers both runs.
TEST(FileCommands, SaveStopsWhenTheCommitFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.xml"));
    auto document = SmallDocument(path);
    FakeView view(kViewText, document);
    view.SetModified(true);
    view.commitResult = false;
    ScriptedPrompts prompts;
    EXPECT_FALSE(SaveToFileCmd(view).Execute());
    EXPECT_FALSE(QFile::exists(path)); // nothing written
    EXPECT_TRUE(view.IsModified());

    // The same view saves once its commit succeeds: the file appears and the modified flag is
    // cleared.
    view.commitResult = true;
    EXPECT_TRUE(SaveToFileCmd(view).Execute());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(view.IsModified());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(FileCommands, PlayWithoutAPlayerSaysSoAndLeavesNoFile)
{
    QTemporaryDir dir;
    auto document = SmallDocument(dir.filePath(QStringLiteral("m.swf")));
    FakeView view(kViewList, document);
    ScriptedPrompts prompts;
    QString played;
    // The player gets the document's path as its title, a size of 550 by 400, and a temporary
    // movie that already exists in the document's own folder.
    SetPlayFunction([&](const QString& title, const QString& moviePath, int width, int height) {
        played = moviePath;
        EXPECT_EQ(title, document->path);
        EXPECT_EQ(width, 550);
        EXPECT_EQ(height, 400);
        EXPECT_TRUE(QFile::exists(moviePath));
        EXPECT_TRUE(moviePath.startsWith(dir.path()));
        return true;
    });
    EXPECT_TRUE(PlayDocumentView(view));
    EXPECT_FALSE(played.isEmpty());
    // Playing writes a temporary copy; the document is never re-pointed at it.
    EXPECT_EQ(document->path, dir.filePath(QStringLiteral("m.swf"))); // the document keeps its path

    // With no player installed, PlayDocumentView still returns true but explains itself in one
    // prompt.
    SetPlayFunction(nullptr);
    EXPECT_TRUE(PlayDocumentView(view));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Movie player not installed"));

    // A failed commit makes the play fail. By this point the temporary movie from the first play
    // is gone as well.
    view.commitResult = false;
    EXPECT_FALSE(PlayDocumentView(view));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()); // no temporary file left
}

// Skipped when the corpus is not there. Edits a real movie through ListViewController, then saves
// and reloads it as swf, xml and qorv.
TEST(FileCommands, RealMovieEditedInTheListSavesAndReopensInEveryForm)
{
    std::filesystem::path movie;
    for (const auto& path : qorvtest::CorpusMovies())
        if (path.filename() == "from_gnash__actionscript.all__Inheritance-v5__test.swf")
            movie = path;
    if (movie.empty())
        GTEST_SKIP() << "no corpus";
    ScriptedPrompts prompts;
    LoadFromFileCmd load(QString::fromStdString(movie.string()));
    ASSERT_TRUE(load.Execute());
    std::shared_ptr<Document> document = load.GetDocument();
    ASSERT_GT(document->tags.size(), 4u);
    const std::string original = XmlOf(*document);

    FakeListWindow window;
    ListViewController list(window, document);
    // Clearing with row 2 selected must change the XML, and Undo must restore it byte for byte.
    window.selected = {2};
    list.Clear();
    EXPECT_NE(XmlOf(*document), original);
    list.Undo();
    EXPECT_EQ(XmlOf(*document), original);
    // Copies row 1 and pastes with row 3 selected. The list's row count must then still match the
    // document's tag count.
    window.selected = {1};
    list.Copy();
    window.selected = {3};
    list.Paste();
    ASSERT_EQ(list.RowCount(), static_cast<int>(document->tags.size()));
    const std::string edited = XmlOf(*document);

    QTemporaryDir dir;
    for (const char* name : {"out.swf", "out.xml", "out.qorv"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Each saved form, loaded again, must give exactly the edited XML, so no form loses or
        // changes the edit.
        ASSERT_TRUE(SaveAsFileCmd(*document, path, false).Execute()) << name;
        LoadFromFileCmd reopen(path);
        ASSERT_TRUE(reopen.Execute()) << name;
        EXPECT_EQ(XmlOf(*reopen.GetDocument()), edited) << name;
    }
    // The whole run, loads included, raises no prompt.
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
} // namespace qorv

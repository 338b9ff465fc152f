// The Document: file types, untitled names, load and save of the three file types, the
// conversions to and from movie XML, and the ranges of wrapper inserts and erases.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

#include <unistd.h>

#include "CoreTestSupport.h"
#include "Document.h"
#include "FileUtils.h"
#include "ProjectArchive.h"
#include "SwfFormatFactory.h"
#include "SwfTags.h"
#include "ZipFixtures.h"
#include "XmlCheck.h"

namespace {

using namespace qorv;
using namespace libswf;
namespace fs = std::filesystem;

const char* const kTwoTags =
    "<Movie SwfVersion=\"9\" Width=\"320\" Height=\"240\" FrameRate=\"29.97\" IsCompressed=\"false\">"
    "\n    <SetBackgroundColor Color=\"ff000000\" />\n    <ShowFrame />\n</Movie>";

// Serialises the whole document, header and tags, into one UTF-8 string, so tests compare
// documents by their text rather than field by field.
std::string XmlOf(const Document& document)
{
    std::string text;
    DocumentToXmlUtf8(text, document, nullptr);
    return text;
}

// Builds a document from XML text without touching the disk; /nowhere.xml is the path the save
// tests check stays on the document after a save told not to take the new path.
std::unique_ptr<Document> DocumentOf(const char* xml)
{
    auto document = std::make_unique<Document>(QStringLiteral("/nowhere.xml"));
    XmlToDocument(nullptr, *document, QString::fromUtf8(xml));
    return document;
}

// The type comes from the extension of the last path part only, in any letter case: "/a.swf/file"
// and "x.swf.bak" give none, while ".swf", a name that is all extension, counts as a movie.
TEST(DocumentFileType, ByExtensionInAnyCase)
{
    struct Case {
        const char16_t* path;
        int type;
    } cases[] = {
        {u"MOVIE.SWF", kFileTypeSwf}, {u"/a/a.Xml", kFileTypeXml}, {u"b.QORV", kFileTypeProject},
        {u"archive.zip", kFileTypeNone}, {u"/a.swf/file", kFileTypeNone}, {u"noextension", kFileTypeNone},
        {u"", kFileTypeNone}, {u"x.swf.bak", kFileTypeNone}, {u".swf", kFileTypeSwf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDocumentFileType(QString::fromUtf16(c.path)), c.type) << QString::fromUtf16(c.path).toStdString();
}

// The untitled counter lives on across tests, so the test reads the current number from the first
// name: "Untitled-" is 9 characters and ".swf" 4, so "Untitled-3.swf" gives n = 3 and the next two
// names end in 4 and 5; a bare "Untitled.swf" counts as 0.
TEST(Document, UntitledNamesCountUpAndOtherFilesOpenAsNewDocuments)
{
    const QString first = MakeUntitledName();
    ASSERT_TRUE(first == u"Untitled.swf" || first.startsWith(u"Untitled-"));
    const int n = first == u"Untitled.swf" ? 0 : first.mid(9).chopped(4).toInt();
    EXPECT_EQ(NewDocument()->path, QStringLiteral("Untitled-%1.swf").arg(n + 1));
    // A path with no known type does not fail: it opens a new empty untitled document, which takes
    // the next number and the default header checked below.
    auto other = LoadDocument(QStringLiteral("notes.txt"), nullptr);
    EXPECT_EQ(other->path, QStringLiteral("Untitled-%1.swf").arg(n + 2));
    EXPECT_TRUE(other->tags.empty());
    EXPECT_EQ(other->header.version, 10);
    EXPECT_EQ(other->header.width, 550);
    EXPECT_EQ(other->header.height, 400);
    EXPECT_EQ(other->header.frameRate, 25.0f);
    EXPECT_TRUE(other->header.compressed);
}

// The header holds pixels as the twip extent divided by 20 with the fraction dropped toward zero:
// 11000 / 20 = 550, 30 / 20 = 1, -30 / 20 = -1, and 139 - 100 = 39 gives 1.
TEST(Document, SwfHeaderInPixels)
{
    QTemporaryDir dir;
    struct Case {
        int32_t xmin, xmax, ymin, ymax;
        int width, height;
    } cases[] = {{0, 11000, 0, 8000, 550, 400}, {0, 30, 0, -30, 1, -1}, {-20, 19, 100, 139, 1, 1}};
    for (const Case& c : cases) {
        SwfMovieSafe movie(8, 0, 0, 12.5f, false);
        movie.frameSize = SwfRect{c.xmin, c.ymin, c.xmax, c.ymax};
        movie.tags.AddTag(std::make_shared<SwfShowFrame>(), false);
        const QString path = dir.filePath(QStringLiteral("m.swf"));
        movie.SaveToFile(path.toStdString(), 0);
        auto document = LoadDocument(path, nullptr);
        EXPECT_EQ(document->header.width, c.width);
        EXPECT_EQ(document->header.height, c.height);
        EXPECT_EQ(document->header.version, 8);
        EXPECT_EQ(document->header.frameRate, 12.5f);
        EXPECT_FALSE(document->header.compressed);
        ASSERT_EQ(document->tags.size(), 1u);
        EXPECT_EQ(document->tags[0]->GetTag()->GetCode(), SwfTag::ShowFrame);
    }
}

// Missing or empty files and a movie with a bad body throw FileLoadException; XML that does not
// parse throws FileXmlException carrying the file's path, the line and a description.
TEST(Document, LoadFailuresThrowTheirExceptions)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const std::string& text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        qorvtest::WriteAll(path, text);
        return path;
    };
    EXPECT_THROW(LoadDocument(write("empty.xml", ""), nullptr), FileLoadException);
    EXPECT_THROW(LoadDocument(dir.filePath(QStringLiteral("missing.xml")), nullptr), FileLoadException);
    EXPECT_THROW(LoadDocument(write("bad.swf", "FWS junk"), nullptr), FileLoadException);
    EXPECT_THROW(LoadDocument(dir.filePath(QStringLiteral("missing.swf")), nullptr), FileLoadException);
    try {
        LoadDocument(write("unclosed.xml", "<Movie>"), nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const FileXmlException& e) {
        EXPECT_EQ(e.GetPath(), dir.filePath(QStringLiteral("unclosed.xml")));
        EXPECT_EQ(e.GetLine(), 1);
        EXPECT_FALSE(e.GetDescription().isEmpty());
    }
    try {
        LoadDocument(write("nomovie.xml", "<ShowFrame/>"), nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const FileXmlException& e) {
        EXPECT_EQ(e.GetLine(), 1); // the element that stands in the Movie's place
        EXPECT_TRUE(e.GetDescription().contains(QStringLiteral("not <Movie>"))) << e.GetDescription().toStdString();
    }
}

TEST(Document, XmlOfADocumentWithoutTags)
{
    Document document;
    // A default document has version 10, 550 by 400, rate 25 and compression; with no tags only
    // the opening element, a newline and the closing element are written.
    EXPECT_EQ(XmlOf(document),
              "<Movie SwfVersion=\"10\" Width=\"550\" Height=\"400\" FrameRate=\"25\" IsCompressed=\"true\">\n</Movie>");
    QString text;
    DocumentToXml(text, document, nullptr);
    EXPECT_EQ(text.toStdString(), XmlOf(document));
    // MakeMovieHeader formats whatever it is given, a negative width and a zero rate included,
    // without checking any range.
    EXPECT_EQ(MakeMovieHeader(10, -5, 400, 0, false),
              u"<Movie SwfVersion=\"10\" Width=\"-5\" Height=\"400\" FrameRate=\"0\" IsCompressed=\"false\">");
}

TEST(ConversionTargets, TextTargetAndReplaceAll)
{
    // The text target collects what the tag-list writer hands it and ends with the footer.
    auto document = DocumentOf(kTwoTags);
    // Turning the document's wrappers into a movie lets the tag-list writer produce the body that
    // follows a header made by hand.
    libswf::SwfMovieSafe movie;
    AppendTagsToMovie(movie, document->tags, nullptr);
    QString text = MakeMovieHeader(9, 320, 240, 29.97f, false);
    {
        // The inner block destroys the target before text is compared, so anything it adds when it
        // goes out of scope is part of the result.
        Swf2XmlConversionTarget target(&text);
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteTagListXml(nullptr, &target, ctx, movie, 1);
    }
    QString expected;
    DocumentToXml(expected, *document, nullptr);
    EXPECT_EQ(text, expected);

    QString indented = QStringLiteral("<a><b/><c/></a>");
    // Starting at index 1 skips the opening '<' at index 0, so each later '<' gains two spaces:
    // "<a><b/><c/></a>" becomes "<a>  <b/>  <c/>  </a>", and true reports that something changed.
    EXPECT_TRUE(ReplaceAll(1, indented, u"<", u"  <"));
    EXPECT_EQ(indented, u"<a>  <b/>  <c/>  </a>");
    EXPECT_FALSE(ReplaceAll(0, indented, u"", u"x")); // an empty pattern would never end
    // A start past the end (100 against 21 characters) replaces nothing and returns false, leaving
    // the text unchanged.
    EXPECT_FALSE(ReplaceAll(100, indented, u"a", u"x"));
    EXPECT_EQ(indented, u"<a>  <b/>  <c/>  </a>");
}

TEST(Document, FrameRateKeepsItsValueThroughXmlAndGoesToTheSwfInFixedPoint)
{
    auto document = DocumentOf(kTwoTags);
    EXPECT_EQ(document->header.frameRate, 29.97f);
    // The float rate survives being written to XML and read back exactly, so the text form must
    // carry enough digits for 29.97.
    auto again = DocumentOf(XmlOf(*document).c_str());
    EXPECT_EQ(again->header.frameRate, 29.97f); // not 29

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rate.swf"));
    // The .swf keeps the rate as little-endian 8.8 fixed point, the fraction byte before the
    // whole-number byte: 29.97 gives 29 and 0.97 * 256 = 248.32, stored as 248.
    SaveSwfDocument(*document, path, nullptr);
    const std::string bytes = qorvtest::ReadAll(path);
    // Guards the two indexes read below against a file shorter than the header.
    ASSERT_GT(bytes.size(), 20u);
    // FWS, version, length, the 5-bit rectangle of 4 x 15 bits (9 bytes), then the rate.
    EXPECT_EQ(uint8_t(bytes[17]), 29);
    EXPECT_EQ(uint8_t(bytes[16]), uint8_t(0.97 * 256));
}

TEST(Document, XmlToDocumentChangesNothingUnlessAllOfTheTextReads)
{
    auto document = DocumentOf(kTwoTags);
    const std::string before = XmlOf(*document);
    // Since held shares the wrapper pointers, comparing the two vectors of shared pointers checks
    // that the very same wrapper objects remain, not merely equal ones.
    auto held = document->tags; // a view's copy of the wrappers
    std::string deep = "<Movie SwfVersion=\"10\" Width=\"1\" Height=\"1\" FrameRate=\"1\" IsCompressed=\"true\">";
    // One more DefineSprite level than kMaxNestingDepth is still well-formed XML, so the failure
    // comes from a tag reader rather than the XML parser, which is why that case expects any
    // exception instead of XmlException.
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        deep += "<DefineSprite SpriteId=\"1\">";
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        deep += "</DefineSprite>";
    deep += "</Movie>";
    struct Case {
        const char* what;
        std::string text;
        bool xmlError;
    } cases[] = {
        {"not well-formed", "<Movie SwfVersion=\"3\"><ShowFrame>", true},
        {"no Movie element", "<Film SwfVersion=\"3\"><ShowFrame/></Film>", true},
        {"a tag reader fails", deep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.xmlError)
            EXPECT_THROW(XmlToDocument(nullptr, *document, QString::fromStdString(c.text)), XmlException);
        else
            EXPECT_ANY_THROW(XmlToDocument(nullptr, *document, QString::fromStdString(c.text)));
        EXPECT_EQ(XmlOf(*document), before);
        EXPECT_EQ(document->tags, held);
    }
    // An empty text is not an error: it removes every tag but keeps the header, so the version
    // stays 9 from kTwoTags.
    XmlToDocument(nullptr, *document, QString());
    EXPECT_TRUE(document->tags.empty());
    EXPECT_EQ(document->header.version, 9); // an empty text keeps the header

    std::string utf8 = kTwoTags;
    // The UTF-8 entry point reads the same text back into the document emptied above, restoring
    // its first XML.
    XmlToDocumentUtf8(nullptr, *document, utf8.data());
    EXPECT_EQ(XmlOf(*document), before);
}

TEST(Document, SavesLoadBackAndAFailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    auto document = DocumentOf(kTwoTags);
    document->header.frameRate = 24.0f; // a rate the .swf holds exactly
    // With 29.97 the .swf would come back as 29 + 248/256 = 29.96875 and its XML would differ from
    // this text.
    const std::string xml = XmlOf(*document);
    for (const char* name : {"m.xml", "m.swf", "m.qorv"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Passing false leaves the document's own path as it was, while the document loaded from
        // the file takes that file's path.
        SaveDocumentAs(*document, path, nullptr, false);
        EXPECT_EQ(document->path, u"/nowhere.xml");
        auto loaded = LoadDocument(path, nullptr);
        EXPECT_EQ(loaded->path, path);
        EXPECT_EQ(XmlOf(*loaded), xml);
    }
    EXPECT_EQ(qorvtest::ReadAll(dir.filePath(QStringLiteral("m.xml"))), xml); // no declaration, no BOM

    // A tag whose XML cannot be written, and a frame rate the file cannot hold.
    auto sound = std::make_shared<SwfDefineSound>();
    // A DefineSound with this format value gives its wrapper a text error in the wrapper test
    // below; here the XML and project saves of the document holding it are expected to throw.
    sound->Format.size = 7;
    auto unwritable = DocumentOf(kTwoTags);
    unwritable->AppendTag(std::make_shared<SwfTagWrapper>(sound));
    auto badRate = DocumentOf(kTwoTags);
    // 1000 is beyond what 8.8 fixed point can hold (just under 256), so only the .swf save of this
    // document fails.
    badRate->header.frameRate = 1000.0f;
    const std::vector<std::pair<Document*, const char*>> failing = {
        {unwritable.get(), "m.xml"}, {unwritable.get(), "m.qorv"}, {badRate.get(), "m.swf"}};
    for (auto [failingDocument, name] : failing) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        // old is the content written by the first loop, which each failed save must leave byte for
        // byte.
        const std::string old = qorvtest::ReadAll(path);
        failingDocument->path = path;
        // SaveDocument writes to the document's own path and any exception type is accepted;
        // SaveDocumentAs must throw FileSaveException.
        EXPECT_ANY_THROW(SaveDocument(*failingDocument, nullptr));
        EXPECT_EQ(qorvtest::ReadAll(path), old);
        EXPECT_THROW(SaveDocumentAs(*failingDocument, path, nullptr, true), FileSaveException);
        EXPECT_EQ(qorvtest::ReadAll(path), old);
    }
    // Nothing but the three files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{"m.qorv", "m.swf", "m.xml"}));
}

TEST(Document, SaveAsKeepsOrRestoresThePath)
{
    QTemporaryDir dir;
    Document document(QStringLiteral("/old.swf"));
    const QString target = dir.filePath(QStringLiteral("new.swf"));
    // The last argument decides whether the document takes the new path: true here, so the path
    // moves to target after the save.
    SaveDocumentAs(document, target, nullptr, true);
    EXPECT_EQ(document.path, target);
    const QString bad = dir.filePath(QStringLiteral("no/such/folder.swf"));
    // With false a failed save leaves the path as it was before the call.
    EXPECT_THROW(SaveDocumentAs(document, bad, nullptr, false), FileSaveException);
    EXPECT_EQ(document.path, target);
    try {
        SaveDocumentAs(document, bad, nullptr, true);
        ADD_FAILURE() << "no exception";
    } catch (const FileSaveException& e) {
        EXPECT_EQ(e.GetPath(), bad);
    }
    EXPECT_EQ(document.path, bad); // kept although the save failed
    // A .txt path has no file type, so saving to it throws.
    document.path = dir.filePath(QStringLiteral("x.txt"));
    EXPECT_THROW(SaveDocument(document, nullptr), FileSaveException);
}

TEST(Document, ProjectArchivesLoadTheirFirstEntryAndRefuseHostileOnes)
{
    QTemporaryDir dir;
    qorvtest::PrivateTempFolder temp;
    const std::string xml = XmlOf(*DocumentOf(kTwoTags));
    // Writes a real zip with the given entries in the given order and returns its path.
    auto archive = [&](const char* name, std::vector<std::pair<std::string, std::string>> entries) {
        std::vector<ZipMemoryEntry> zipEntries;
        for (auto& [entryName, data] : entries)
            zipEntries.push_back({entryName, data, QDateTime::currentDateTime()});
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteZipEntries(path, zipEntries));
        return path;
    };
    // A project loads from its first entry whatever that entry's name; the second entry is ignored
    // and the document takes the archive's path.
    auto other = LoadDocument(archive("other.qorv", {{"movie.xml", xml}, {"notes.txt", "x"}}), nullptr);
    EXPECT_EQ(XmlOf(*other), xml);
    EXPECT_EQ(other->path, dir.filePath(QStringLiteral("other.qorv")));
    // Only the first entry counts: a second one of the same name is never read.
    EXPECT_EQ(XmlOf(*LoadDocument(archive("twice.qorv", {{"data.xml", xml}, {"data.xml", "junk"}}), nullptr)), xml);
    // An entry name that climbs out with ".." makes the whole archive refused.
    EXPECT_THROW(LoadDocument(archive("unsafe.qorv", {{"../data.xml", xml}}), nullptr), FileLoadException);
    // A file that begins like a zip but holds nothing readable after that is refused as a load
    // failure.
    qorvtest::WriteAll(dir.filePath(QStringLiteral("junk.qorv")), "PK\x03\x04 not really");
    EXPECT_THROW(LoadDocument(dir.filePath(QStringLiteral("junk.qorv")), nullptr), FileLoadException);
    // Bad XML inside a good archive is reported as an XML failure, not an archive failure.
    EXPECT_THROW(LoadDocument(archive("bad.qorv", {{"data.xml", "<Movie>"}}), nullptr), FileXmlException);
    // Loads and saves of projects leave nothing in the temporary folder or beside the archive.
    Document saved(dir.filePath(QStringLiteral("saved.qorv")));
    // A fresh document is saved as a project; no file named data.xml may be left beside the
    // archive.
    SaveDocument(saved, nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("data.xml"))));
    EXPECT_EQ(temp.Entries(), QStringList());
}

TEST(Document, MovieLoadFailuresSayWhy)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason; // a word of the reason given
    } cases[] = {
        {"not a movie", "GIF89a and more", "FWS or CWS"},
        {"LZMA-compressed", std::string("ZWS\x0d\x20\x00\x00\x00", 8) + std::string(32, '\0'), "LZMA"},
        {"cut short", std::string("FWS\x08\x40\x00\x00\x00", 8), ""},
    };
    // The cut-short case gives an empty key word, which any reason contains, so that case checks
    // only that some reason is given; the LZMA case must name LZMA in its reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("m.swf"));
        qorvtest::WriteAll(path, c.bytes);
        try {
            LoadDocument(path, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const FileLoadException& e) {
            EXPECT_EQ(e.GetPath(), path);
            EXPECT_FALSE(e.GetReason().isEmpty());
            EXPECT_TRUE(e.GetReason().contains(QString::fromUtf8(c.reason))) << e.GetReason().toStdString();
        }
    }
}

TEST(Document, ProjectLoadFailuresNameTheProjectFileAndSayWhy)
{
    QTemporaryDir dir;
    // temp lists what the temporary folder holds; the last check expects it empty after every
    // failed load.
    qorvtest::PrivateTempFolder temp;
    const std::string xml = XmlOf(*DocumentOf(kTwoTags));
    // The bomb holds 4 << 20 = 4194304 spaces but its entry declares 1024 bytes with a CRC over
    // those 1024; like the entry longer than its declared 20 bytes, it must be reported as
    // damaged.
    const std::string bomb(4 << 20, ' ');
    struct Case {
        const char* what;
        std::string archive;
        const char* reason; // a word of the reason given
    } cases[] = {
        {"longer than declared", qorvtest::BuildZip({{"data.xml", xml, 20, qorvtest::Crc32Of(xml, 20), 0, true}}),
         "damaged"},
        {"bomb declaring 1 KB",
         qorvtest::BuildZip({{"data.xml", bomb, 1024, qorvtest::Crc32Of(bomb, 1024), 0, true}}), "damaged"},
        {"empty data.xml", qorvtest::BuildZip({{"data.xml", ""}}), "empty"},
        {"first entry a folder", qorvtest::BuildZip({{"docs/", ""}, {"data.xml", xml}}), "folder"},
        {"unsafe later name", qorvtest::BuildZip({{"data.xml", xml}, {"/etc/evil", "x"}}), "outside"},
        {"no archive", "not a zip", "zip"},
    };
    // An unsafe name in a later entry fails the load even though the first entry is good, so the
    // names of all entries are checked; each exception names the project file, not the entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("p.qorv"));
        qorvtest::WriteAll(path, c.archive);
        try {
            LoadDocument(path, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const FileLoadException& e) {
            EXPECT_EQ(e.GetPath(), path);
            EXPECT_TRUE(e.GetReason().contains(QString::fromUtf8(c.reason))) << e.GetReason().toStdString();
        }
    }
    // XML that does not read is reported with the project's path and the entry's line.
    qorvtest::WriteAll(dir.filePath(QStringLiteral("p.qorv")), qorvtest::BuildZip({{"data.xml", "<Movie>\n<ShowFrame>"}}));
    try {
        LoadDocument(dir.filePath(QStringLiteral("p.qorv")), nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const FileXmlException& e) {
        EXPECT_EQ(e.GetPath(), dir.filePath(QStringLiteral("p.qorv")));
        EXPECT_GT(e.GetLine(), 0);
    }
    EXPECT_EQ(temp.Entries(), QStringList()); // nothing unpacked anywhere
}

TEST(Document, SavingIntoAFolderThatCannotTakeANewFileSaysWhichAndWhy)
{
    QTemporaryDir dir;
    auto document = DocumentOf(kTwoTags);
    // A regular file stands where the folder should be: no user, root included, can write there.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    qorvtest::WriteAll(plain, "not a folder");
    for (const char* name : {"m.xml", "m.swf", "m.qorv"}) {
        SCOPED_TRACE(name);
        // Each of the three formats gets the same path check, and the reason names the plain file
        // that stands where the parent folder should be.
        const QString path = plain + u'/' + QString::fromLatin1(name);
        try {
            SaveDocumentAs(*document, path, nullptr, false);
            ADD_FAILURE() << "no exception";
        } catch (const FileSaveException& e) {
            EXPECT_EQ(e.GetPath(), path);
            EXPECT_EQ(e.GetReason(), plain + QStringLiteral(" is not a folder, so it cannot hold the file"));
        }
        // A parent that does not exist is reported as "the folder" and its path, followed by the
        // system's text for a missing file.
        const QString missing = dir.filePath(QStringLiteral("gone/") + QString::fromLatin1(name));
        try {
            SaveDocumentAs(*document, missing, nullptr, false);
            ADD_FAILURE() << "no exception";
        } catch (const FileSaveException& e) {
            EXPECT_TRUE(e.GetReason().startsWith(QStringLiteral("the folder ") + dir.filePath(QStringLiteral("gone"))))
                << e.GetReason().toStdString();
            EXPECT_TRUE(e.GetReason().contains(QStringLiteral("No such file or directory")));
        }
    }
    // No failed save may write into or replace the plain file.
    EXPECT_EQ(qorvtest::ReadAll(plain), "not a folder");
}

TEST(Document, SavingIntoAFolderWithoutWritePermissionLeavesTheWritableFileAsItWas)
{
    // Root ignores folder permissions, so the save would succeed and the test could not show the
    // refusal.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder";
    QTemporaryDir dir;
    auto document = DocumentOf(kTwoTags);
    // A folder without write permission, holding a file that is writable: a save writes a new
    // file beside the old one, so it cannot be made there.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    for (const char* name : {"m.xml", "m.swf", "m.qorv"}) {
        SCOPED_TRACE(name);
        const QString path = locked + u'/' + QString::fromLatin1(name);
        qorvtest::WriteAll(path, "old");
        // Write permission is taken away only after "old" is written, because the file could not
        // be created in the locked folder.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        try {
            SaveDocumentAs(*document, path, nullptr, true);
            ADD_FAILURE() << "no exception";
        } catch (const FileSaveException& e) {
            EXPECT_EQ(e.GetReason(), QStringLiteral("the folder %1 cannot take a new file: Permission denied").arg(locked));
        }
        // Write permission returns before the file is read and before the next name is written;
        // the temporary folder also needs it to remove its contents afterwards.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(qorvtest::ReadAll(path), "old");
    }
}

TEST(Document, TheRowOfALargeTagComesFromItsStartTag)
{
    // The row of a tag of 20 MB is that of the same tag with three bytes: its name and
    // attributes, without the payload.
    const std::vector<unsigned char> bytes(size_t(20) << 20, 0x41);
    auto small = std::make_shared<SwfDefineBinaryData>();
    small->characterId = 7;
    small->Data.Assign(bytes.data(), 3, kCopy);
    auto large = std::make_shared<SwfDefineBinaryData>();
    large->characterId = 7;
    large->Data.Assign(bytes.data(), uint32_t(bytes.size()), kCopy);
    SwfTagWrapper smallRow(small), largeRow(large);
    smallRow.UpdateTexts();
    // UpdateTexts fills the element name, the attribute text and the error flag read below.
    largeRow.UpdateTexts();
    EXPECT_EQ(largeRow.GetElementName(), u"DefineBinaryData");
    EXPECT_EQ(largeRow.GetElementName(), smallRow.GetElementName());
    EXPECT_EQ(largeRow.GetAttributeText(), smallRow.GetAttributeText());
    EXPECT_FALSE(largeRow.HasTextError());
    // The same texts as reading the whole XML gives.
    QString xml, name, attributes;
    // TagToXmlText writes the full element and ParseElementText splits it into name and
    // attributes; the row's texts must equal this split.
    TagToXmlText(*small, xml);
    ParseElementText(xml, name, attributes);
    EXPECT_EQ(smallRow.GetElementName(), name);
    EXPECT_EQ(smallRow.GetAttributeText(), attributes);
}

TEST(Document, WrapperTextsAndSetXml)
{
    auto document = DocumentOf(kTwoTags);
    SwfTagWrapper& background = *document->tags[0];
    background.UpdateTexts();
    EXPECT_EQ(background.GetElementName(), u"SetBackgroundColor");
    EXPECT_EQ(background.GetAttributeText(), u"Color=\"ff000000\"");
    EXPECT_FALSE(background.HasTextError());

    auto sound = std::make_shared<SwfDefineSound>();
    sound->Format.size = 7;
    SwfTagWrapper broken(sound);
    // A tag whose XML cannot be written sets the error flag, yet still gets its element name and a
    // non-empty attribute text.
    broken.UpdateTexts();
    EXPECT_TRUE(broken.HasTextError());
    EXPECT_EQ(broken.GetElementName(), u"DefineSound"); // the row still shows the tag
    EXPECT_FALSE(broken.GetAttributeText().isEmpty());

    const SwfTagPtr old = background.GetTag();
    // A rejected element leaves the wrapped tag object as it was; an accepted one replaces it and
    // refreshes the attribute text without another UpdateTexts call.
    EXPECT_FALSE(background.SetXml(QStringLiteral("<NotATag/>")));
    EXPECT_EQ(background.GetTag(), old);
    ASSERT_TRUE(background.SetXml(QStringLiteral("<SetBackgroundColor Color=\"ff00\"/>")));
    EXPECT_NE(background.GetTag(), old);
    EXPECT_EQ(background.GetAttributeText(), u"Color=\"ff00\"");
}

TEST(Document, InsertAndEraseStayWithinTheTags)
{
    // Each wrapper holds a FrameLabel named by its number, so names() spells out the order of the
    // tags as a string.
    auto wrapper = [](uint16_t frame) {
        auto label = std::make_shared<SwfFrameLabel>();
        label->Name = SwfString(std::to_string(frame).c_str());
        return std::make_shared<SwfTagWrapper>(label);
    };
    auto names = [](const Document& d) {
        std::string s;
        for (const auto& w : d.tags)
            s += static_cast<SwfFrameLabel&>(*w->GetTag()).Name.GetText();
        return s;
    };
    Document document;
    std::vector<std::shared_ptr<SwfTagWrapper>> two{wrapper(1), wrapper(2)};
    EXPECT_TRUE(InsertTagWrappers(two, document, 7)); // into an empty document: appended
    EXPECT_EQ(names(document), "12");
    std::vector<std::shared_ptr<SwfTagWrapper>> one{wrapper(3)};
    // The index names the tag after which to insert, so -1 puts the new tag at the front: "12"
    // becomes "312".
    EXPECT_TRUE(InsertTagWrappers(one, document, -1));
    EXPECT_EQ(names(document), "312");
    // Index 2 inserts after the third tag, giving "3123"; the same wrapper object is now in the
    // document twice.
    EXPECT_TRUE(InsertTagWrappers(one, document, 2));
    EXPECT_EQ(names(document), "3123");
    // With four tags the valid indexes run from -1 to 3; any other returns false and inserts
    // nothing.
    for (int bad : {-2, 4, 100})
        EXPECT_FALSE(InsertTagWrappers(one, document, bad)) << bad;
    EXPECT_EQ(names(document), "3123");

    struct Erase {
        int index, count;
        bool ok;
    } erases[] = {{-1, 1, false}, {0, -1, false}, {3, 2, false}, {4, 0, true}, {5, 0, false}, {1, 2, true}};
    // Erase takes a start and a count: negative values and ranges past the end (3 + 2 > 4, start
    // 5) fail and change nothing, an empty range at the end (4, 0) succeeds, and (1, 2) removes
    // "12" from "3123", leaving "33".
    for (const Erase& e : erases)
        EXPECT_EQ(EraseTagWrappers(e.index, document, e.count), e.ok) << e.index << " " << e.count;
    EXPECT_EQ(names(document), "33");
}

} // namespace

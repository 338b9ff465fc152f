// The XML check of the editor's text and the split of a tag's XML for the tag list; and every
// way the editor reads XML refusing what is not well-formed with the check's line and message.

#include <gtest/gtest.h>

#include <tuple>

#include <QTemporaryDir>

#include "CoreTestSupport.h"
#include "Document.h"
#include "IndexBuildTask.h"
#include "IndexesXmlContext.h"
#include "ProjectArchive.h"
#include "SwfFormatFactory.h"
#include "WellFormedCases.h"
#include "XmlCheck.h"

namespace {

using namespace qorv;

TEST(XmlCheck, ErrorLinesAndMessages)
{
    struct Case {
        const char16_t* text;
        bool ok;
        int line;
    } cases[] = {
        {u"", true, -1},
        {u"  \r\n\t\n", true, -1}, // no element is no error
        {u"<Movie><ShowFrame/></Movie>", true, -1},
        {u"<Movie><ShowFrame></Movie>", false, 1},
        {u"<Movie>\r\n<ShowFrame/>\n<ShowFrame></Movie>", false, 3}, // CR LF counts once
        {u"<Movie>\r<a/>\r<b></Movie>", false, 3},
        {u"text", false, 1},
        {u"<<Movie>\n<ShowFrame/>\n</Movie>", false, 1}, // "<<" typed before the root
        {u"<Movie>\n<a>\n<b/>\n", false, 2},                // an element left open: where it opened
        {u"<Movie Name=\"\U0001F600\u00e9\"/>", true, -1}, // characters of any plane
        {u"<Movie\n\n\nName=\"a/>", false, 4},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        XmlErrorInfo error;
        error.line = 99;
        EXPECT_EQ(CheckXmlText(text, error), c.ok) << text.toStdString();
        EXPECT_EQ(error.line, c.line) << text.toStdString();
        EXPECT_EQ(error.message.empty(), c.ok) << text.toStdString();
    }
}

TEST(XmlCheck, DeepNestingIsAnErrorNotACrash)
{
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += u"<a>";
    XmlErrorInfo error;
    EXPECT_FALSE(CheckXmlText(text, error));
    EXPECT_EQ(error.line, 1);
    QString name, attributes;
    ParseElementText(text, name, attributes);
    EXPECT_TRUE(name.isEmpty());
}

TEST(XmlCheck, CountLineBreaks)
{
    const QString text = QStringLiteral("a\r\nb\nc\rd");
    const QChar* p = text.constData();
    EXPECT_EQ(CountLineBreaks(p, p), 1);
    EXPECT_EQ(CountLineBreaks(p, p + 1), 1);
    EXPECT_EQ(CountLineBreaks(p, p + 3), 2);
    EXPECT_EQ(CountLineBreaks(p, p + text.size()), 4);
    EXPECT_EQ(CountLineBreaks(nullptr, p), -1);
    EXPECT_EQ(CountLineBreaks(p, nullptr), -1);
}

TEST(ParseElementText, NameAndAttributesOfTheFirstElement)
{
    QString name = QStringLiteral("old"), attributes = QStringLiteral("old");
    ParseElementText(u"<PlaceObject2 Depth=\"1\" Name=\"a &amp; b\"><Matrix/></PlaceObject2>", name, attributes);
    EXPECT_EQ(name, u"PlaceObject2");
    EXPECT_EQ(attributes, u"Depth=\"1\" Name=\"a & b\"");
    ParseElementText(u"<ShowFrame />", name, attributes);
    EXPECT_EQ(name, u"ShowFrame");
    EXPECT_TRUE(attributes.isEmpty());
    for (const char16_t* bad : {u"not xml", u"<a", u""}) {
        ParseElementText(QString::fromUtf16(bad), name, attributes);
        EXPECT_TRUE(name.isEmpty());
        EXPECT_TRUE(attributes.isEmpty());
    }
}

// The same table of texts that are not well-formed drives the converter's tests: here each is
// refused by every reader of the editor, with the line and message of the check.
TEST(WellFormedInTheEditor, EveryReaderRefusesWithTheLineAndMessageOfTheCheck)
{
    QTemporaryDir dir;
    IndexParseOptions divided; // one child of the Movie at a time, on several threads
    divided.parallelAbove = 0;
    divided.runBytes = 1;
    divided.threads = 3;
    IndexParseOptions whole;
    whole.parallelAbove = SIZE_MAX;
    for (const qorvtest::NotWellFormedCase& c : qorvtest::NotWellFormedCases()) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        XmlErrorInfo checked;
        EXPECT_FALSE(CheckXmlTextUtf8(buffer.data(), buffer.size() - 1, checked));
        EXPECT_EQ(checked.line, c.line);
        EXPECT_NE(checked.message.find(c.message), std::string::npos) << checked.message;
        const QString message = QString::fromStdString(checked.message);

        // The text view's text is UTF-16: bytes that are not UTF-8 cannot reach it.
        const QString wide = QString::fromUtf8(c.text.data(), qsizetype(c.text.size()));
        const bool reachesTheView = wide.toUtf8() == QByteArray::fromStdString(c.text);
        if (reachesTheView) {
            XmlErrorInfo viewError;
            EXPECT_FALSE(CheckXmlText(wide, viewError));
            EXPECT_EQ(viewError.line, checked.line);
            EXPECT_EQ(viewError.message, checked.message);
        }

        // Committing the text view (also on switching to the tag list) leaves the document as it was.
        Document document(QStringLiteral("/m.xml"));
        document.AppendTag(std::make_shared<SwfTagWrapper>(XmlTextToTag(QStringLiteral("<ShowFrame/>"))));
        std::vector<char> commit = buffer;
        try {
            XmlToDocumentUtf8(nullptr, document, commit.data(), commit.size() - 1);
            ADD_FAILURE() << "no exception";
        } catch (const XmlException& e) {
            EXPECT_EQ(e.GetLine(), checked.line);
            EXPECT_EQ(e.GetDescription(), message);
        }
        if (reachesTheView) {
            EXPECT_THROW(XmlToDocument(nullptr, document, wide), XmlException);
        }
        EXPECT_EQ(document.tags.size(), 1u);

        // Opening it as an .xml file, and as the movie of a project.
        const QString xmlPath = dir.filePath(QStringLiteral("bad.xml"));
        qorvtest::WriteAll(xmlPath, c.text);
        const QString projectPath = dir.filePath(QStringLiteral("bad.qorv"));
        const ZipMemoryEntry entry{"data.xml", c.text, QDateTime::currentDateTime()};
        ASSERT_TRUE(WriteZipEntries(projectPath, std::span<const ZipMemoryEntry>(&entry, 1)));
        for (const QString& path : {xmlPath, projectPath}) {
            try {
                LoadDocument(path, nullptr);
                ADD_FAILURE() << "no exception";
            } catch (const FileXmlException& e) {
                EXPECT_EQ(e.GetPath(), path);
                EXPECT_EQ(e.GetLine(), checked.line);
                EXPECT_EQ(e.GetDescription(), message);
            }
        }

        // The tag editor's text read back as one tag, and the split for the tag list.
        EXPECT_FALSE(XmlTextToTagUtf8(c.text));
        if (reachesTheView) {
            QString name, attributes;
            ParseElementText(wide, name, attributes);
            EXPECT_TRUE(name.isEmpty());
        }

        // The index pane, parsed whole and a child at a time: the same place and message.
        for (const IndexParseOptions* options : {&whole, &divided}) {
            std::string text = c.text;
            IndexesXmlContext context;
            ASSERT_TRUE(context.Parse(text.data(), text.size(), *options));
            ASSERT_TRUE(context.HasError());
            EXPECT_EQ(context.ErrorPosition(), checked.offset);
            EXPECT_EQ(context.LineOfPosition(context.ErrorPosition()) + 1, checked.line);
            EXPECT_EQ(context.GetErrorText(), message);
            EXPECT_TRUE(context.Elements().empty());
            EXPECT_EQ(text, c.text); // the pane's parse leaves the text alone
        }
        const IndexBuildOutcome built = BuildIndexes(QByteArray::fromStdString(c.text));
        EXPECT_EQ(built.result.line + 1, checked.line);
        EXPECT_EQ(built.result.description, message);
    }
}

TEST(WellFormedInTheEditor, WhatXmlAllowsStillReads)
{
    for (const std::string& movie : qorvtest::WellFormedMovies()) {
        SCOPED_TRACE(movie);
        XmlErrorInfo error;
        std::string text = movie;
        EXPECT_TRUE(CheckXmlTextUtf8(text.data(), text.size(), error)) << error.line << ": " << error.message;
        EXPECT_TRUE(CheckXmlText(QString::fromStdString(movie), error)) << error.line << ": " << error.message;
        Document document;
        text = movie;
        EXPECT_NO_THROW(XmlToDocumentUtf8(nullptr, document, text.data(), text.size()));
        EXPECT_FALSE(document.tags.empty());
        // The index pane, parsed whole and a child at a time, finds the same elements.
        IndexParseOptions divided;
        divided.parallelAbove = 0;
        divided.runBytes = 1;
        divided.threads = 3;
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> found[2];
        for (int way = 0; way < 2; ++way) {
            text = movie;
            IndexesXmlContext context;
            ASSERT_TRUE(way == 0 ? context.Parse(text.data(), text.size()) : context.Parse(text.data(), text.size(), divided));
            EXPECT_FALSE(context.HasError()) << context.GetErrorText().toStdString();
            for (const IndexElement& e : context.Elements())
                found[way].emplace_back(e.offset, e.length, e.depth);
        }
        EXPECT_FALSE(found[0].empty());
        EXPECT_EQ(found[0], found[1]);
    }
}

} // namespace

namespace {

TEST(ParseRowTexts, OnlyTheStartTagIsReadAndALongAttributeTextIsCut)
{
    const std::string longValue(10000, 'v');
    struct Case {
        const char* name;
        std::string xml;
        const char16_t* element;
        QString attributes;
    } cases[] = {
        {"the writer's leading line break", "\n<PlaceObject2 Depth=\"1\" Name=\"a &amp; b\"><Matrix/></PlaceObject2>",
         u"PlaceObject2", QStringLiteral("Depth=\"1\" Name=\"a & b\"")},
        {"an empty element", "<ShowFrame />", u"ShowFrame", QString()},
        {"a \">\" inside a value", "<A t=\"x>y\" u='>'><B/></A>", u"A", QStringLiteral("t=\"x>y\" u=\">\"")},
        {"what follows the start tag is not read", "<A n=\"1\">\xFF<<not xml", u"A", QStringLiteral("n=\"1\"")},
        {"multi-byte text", "<A n=\"\xC3\xA9\xF0\x9F\x98\x80\"/>", u"A", QString::fromUtf8("n=\"\xC3\xA9\xF0\x9F\x98\x80\"")},
        {"a long attribute text is cut", "<A v=\"" + longValue + "\"/>", u"A",
         (QStringLiteral("v=\"") + QString::fromStdString(longValue)).first(qorv::kMaxRowAttributeText) + QStringLiteral("...")},
        {"no start tag", "just text", u"", QString()},
        {"a start tag that does not end", "<A n=\"1\"", u"", QString()},
        {"a start tag that does not read", "<A n=1>", u"", QString()},
        {"a declaration first", "<?xml version=\"1.0\"?><A/>", u"", QString()},
    };
    for (const Case& c : cases) {
        QString name = QStringLiteral("old"), attributes = QStringLiteral("old");
        qorv::ParseRowTexts(c.xml, name, attributes);
        EXPECT_EQ(name, QString::fromUtf16(c.element)) << c.name;
        EXPECT_EQ(attributes, c.attributes) << c.name;
    }
}

} // namespace

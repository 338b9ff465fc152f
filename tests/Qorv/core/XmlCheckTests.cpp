// The XML check of the editor's text and the split of a tag's XML for the tag list.

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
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

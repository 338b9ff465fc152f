// Layout of the elements the element writer produces.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "TextCodecs.h"
#include "XmlElementWriter.h"

using namespace xml2swf;

TEST(XmlElementWriter, EmptyAndEndTagForms)
{
    std::string out;
    {
        // The start tag is written at once, on a new line indented four blanks per level.
        XmlElementWriter w(out, 0, "ShowFrame");
        EXPECT_TRUE(w.IsOpen());
        w.CloseEmpty();
        EXPECT_FALSE(w.IsOpen());
        // Once the element is closed, the writer is no longer open, and its destructor adds
        // nothing.
        w.CloseEmpty(); // a second close changes nothing
    }
    EXPECT_EQ(out, "\n<ShowFrame />");

    out.clear();
    {
        XmlElementWriter w(out, 2, "Point");
        w.AddIntAttribute("X", -5);
        w.AddAttribute("Name", "b");
        w.CloseEmpty();
    }
    // Attributes appear in the order they were added, and their values are written in quotes.
    EXPECT_EQ(out, "\n        <Point X=\"-5\" Name=\"b\" />");

    out.clear();
    {
        XmlElementWriter w(out, 1, "Unknown");
        w.AddUInt16Attribute("TagType", 255);
    }
    // A writer that is destroyed without CloseEmpty ends its element with an end tag on its own
    // line, even when the element has no children.
    EXPECT_EQ(out, "\n    <Unknown TagType=\"255\">\n    </Unknown>");
}

TEST(XmlElementWriter, NestedElementsAndAttributesAddedAfterChildren)
{
    // The writer only appends to the string, so text that was already there stays in front of the
    // element.
    std::string out = "<Movie>";
    {
        XmlElementWriter tag(out, 1, "DefineSprite");
        tag.AddUInt16Attribute("Id", 3);
        {
            XmlElementWriter child(out, 2, "ShowFrame");
            // The depth and the output string passed to the constructor can be read back, so
            // nested writers can be built from them.
            EXPECT_EQ(child.GetDepth(), 2);
            EXPECT_EQ(&child.GetOutput(), &out);
            child.CloseEmpty();
        }
        // After a child the attribute is inserted into the start tag, behind the earlier ones.
        tag.AddUInt16Attribute("FrameCount", 1);
        tag.AddAttribute("Label", "a&b");
        {
            XmlElementWriter child(out, 2, "Data");
            // CDATA text sits one level below its element, and a writer closed by its destructor
            // ends with an end tag.
            child.AddCData("text");
        }
    }
    out += "\n</Movie>";
    EXPECT_EQ(out,
              "<Movie>\n"
              "    <DefineSprite Id=\"3\" FrameCount=\"1\" Label=\"a&amp;b\">\n"
              "        <ShowFrame />\n"
              "        <Data>\n"
              "            <![CDATA[text]]>\n"
              "        </Data>\n"
              "    </DefineSprite>\n"
              "</Movie>");
}

TEST(XmlElementWriter, ClosingAfterChildrenOrLateAttributesKeepsTheTextWellFormed)
{
    std::string out;
    {
        XmlElementWriter w(out, 0, "A");
        w.CloseEmpty();
        // An attribute added after CloseEmpty still goes into the start tag, in front of " />".
        w.AddIntAttribute("Late", 1); // still lands in the start tag
    }
    EXPECT_EQ(out, "\n<A Late=\"1\" />");

    out.clear();
    {
        XmlElementWriter w(out, 0, "A");
        { XmlElementWriter(out, 1, "B").CloseEmpty(); }
        w.CloseEmpty(); // children already follow: closed by the end tag instead
        EXPECT_FALSE(w.IsOpen());
    }
    EXPECT_EQ(out, "\n<A>\n    <B />\n</A>");
}

TEST(XmlElementWriter, TypedAttributes)
{
    std::string out;
    {
        XmlElementWriter w(out, 0, "T");
        w.AddIntAttribute("I", INT32_MIN);
        w.AddUInt16Attribute("S", 65535);
        w.AddUInt32Attribute("U", 4294967295u);
        w.AddFloatAttribute("F", 0.1f);
        // The float prints with nine significant digits. The hex attributes use FormatHex, so zero
        // comes out as "0" and upper digits are lowercase.
        w.AddDoubleAttribute("D", 1e17);
        w.AddBoolAttribute("Y", true);
        w.AddBoolAttribute("N", false);
        w.AddHexAttribute("C", 0xff000000u);
        w.AddHexAttribute("Z", 0);
        w.CloseEmpty();
    }
    EXPECT_EQ(out, "\n<T I=\"-2147483648\" S=\"65535\" U=\"4294967295\" F=\"0.100000001\" D=\"1e+017\""
                   " Y=\"true\" N=\"false\" C=\"ff000000\" Z=\"0\" />");
}

TEST(XmlElementWriter, EndTagIsWrittenWhenAnExceptionLeavesTheWriter)
{
    std::string out;
    // The writer's destructor also runs while the exception passes through it, so the start tag
    // still gets its end tag.
    EXPECT_THROW(
        {
            XmlElementWriter w(out, 0, "A");
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_EQ(out, "\n<A>\n</A>");
}

TEST(XmlElementWriter, CDataHoldingTheSectionEndIsSplit)
{
    struct Case {
        std::string text, written;
    } cases[] = {
        {"", "<![CDATA[]]>"},
        {"<a>&amp;</a>", "<![CDATA[<a>&amp;</a>]]>"},
        {"a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>"},
        {"]]>]]]>", "<![CDATA[]]]]><![CDATA[>]]]]]><![CDATA[>]]>"},
        {"]] >]>", "<![CDATA[]] >]>]]>"},
        // Bytes XML cannot carry become byte characters, also beside a split.
        {std::string("\0]]>\xFF\r\n", 7), "<![CDATA[\xF4\x8F\xBC\x80]]]]><![CDATA[>\xF4\x8F\xBF\xBF\r\n]]>"},
    };
    for (const auto& c : cases) {
        std::string out;
        {
            XmlElementWriter w(out, 0, "Metadata");
            w.AddCData(c.text);
        }
        EXPECT_EQ(out, "\n<Metadata>\n    " + c.written + "\n</Metadata>");
        // A reader joins the sections back into the text.
        rapidxml::xml_document<> doc;
        // With flags 0 each CDATA section is its own child node of Metadata, so joining their
        // values gives back the written text.
        doc.parse<0>(out.data());
        std::string joined;
        for (auto* n = doc.first_node()->first_node(); n != nullptr; n = n->next_sibling())
            joined.append(n->value(), n->value_size());
        EXPECT_TRUE(IsXmlCharacterText(joined));
        std::string bytes;
        AppendBytesOfText(bytes, joined);
        // Reading the byte characters back must give the original bytes, which shows the splitting
        // and the byte characters work together.
        EXPECT_EQ(bytes, c.text);
    }
}

TEST(XmlElementWriter, Base64DataIsTheLaidOutEncodedText)
{
    std::mt19937 random(3);
    for (int depth : {0, 1, 4}) {
        for (size_t n = 0; n < 200; ++n) {
            std::vector<unsigned char> bytes(n);
            for (auto& b : bytes)
                b = static_cast<unsigned char>(random());
            // The expected text is built by hand: encode the bytes, lay them out at the element's
            // depth, and write them as CDATA. AddBase64Data must give exactly that result.
            std::string expected = "head";
            std::string text = Base64Encode(bytes.data(), n);
            FormatBase64Block(text, depth);
            {
                XmlElementWriter w(expected, depth, "Data");
                w.AddCData(text);
            }
            std::string out = "head";
            {
                XmlElementWriter w(out, depth, "Data");
                w.AddBase64Data(bytes.data(), n);
            }
            ASSERT_EQ(out, expected) << n << " bytes at depth " << depth;
        }
    }
}

TEST(XmlElementWriter, Base64LinesAtEightyColumns)
{
    // 60 bytes give exactly one line of 80 characters, 61 bytes a second line.
    std::vector<unsigned char> bytes(61, 0);
    std::string one;
    {
        XmlElementWriter w(one, 1, "Data");
        w.AddBase64Data(bytes.data(), 60);
    }
    // 60 bytes encode to 60 / 3 * 4 = 80 characters, which fill one line. The lines sit two levels
    // deep at eight blanks, because Data is at depth 1.
    EXPECT_EQ(one, "\n    <Data>\n        <![CDATA[\n        " + std::string(80, 'A') +
                       "\n        ]]>\n    </Data>");
    std::string two;
    {
        XmlElementWriter w(two, 1, "Data");
        w.AddBase64Data(bytes.data(), 61);
    }
    EXPECT_EQ(two, "\n    <Data>\n        <![CDATA[\n        " + std::string(80, 'A') + "\n        AA==" +
                       "\n        ]]>\n    </Data>");
}

// The one-step writer of elements without children gives what the element writer gives,
// whatever the depth, the length of names and values and what the value must escape.
TEST(XmlElementWriter, EmptyElementsInOneStepMatchTheWriter)
{
    const std::string longName(150, 'N'), longValue(300, 'v');
    struct Case {
        int depth;
        std::string name, attribute, value;
    } cases[] = {
        {0, "Add2", "", ""},
        {3, "Constant8", "Value", "7"},
        {-1, "Negative", "Value", ""},
        {70, "Deep", "Name", "x"}, // more blanks than one piece of line start holds
        {2, "String", "Name", "a<b>&\"c'\r\n\t"},
        {1, longName, "Name", longValue},
        {1, "String", longName, longValue + "&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.attribute);
        std::string expected = "head", out = "head";
        {
            // The writer builds the expected text. The one-step form must give the same text,
            // including for a negative depth, a long name and a value that needs escaping.
            XmlElementWriter w(expected, c.depth, c.name.c_str());
            if (!c.attribute.empty())
                w.AddAttribute(c.attribute.c_str(), c.value);
            w.CloseEmpty();
        }
        if (c.attribute.empty())
            AppendEmptyElement(out, c.depth, c.name);
        else
            AppendEmptyElement(out, c.depth, c.name, c.attribute, c.value);
        EXPECT_EQ(out, expected);
    }
    // The 64-bit form must match the signed writer for negative values and the unsigned 32-bit
    // writer for all other values, covering the whole range from INT32_MIN to UINT32_MAX.
    for (int64_t value : {int64_t(INT32_MIN), int64_t(0), int64_t(65535), int64_t(UINT32_MAX)}) {
        std::string expected, out;
        {
            XmlElementWriter w(expected, 4, "Integer");
            if (value >= 0)
                w.AddUInt32Attribute("Value", uint32_t(value));
            else
                w.AddIntAttribute("Value", int32_t(value));
            w.CloseEmpty();
        }
        AppendEmptyElement(out, 4, "Integer", "Value", value);
        EXPECT_EQ(out, expected);
    }
}

TEST(XmlElementWriter, EmptyElementsWithIntegerAttributesMatchTheWriter)
{
    // No attribute, the usual few, and a long list of values of every width.
    const std::vector<std::vector<std::pair<std::string, int32_t>>> lists = {
        {},
        {{"DX", -20}, {"DY", 0}},
        {{"CDX", INT32_MIN}, {"CDY", INT32_MAX}, {"ADX", 7}, {"ADY", -1}},
        {{"A", 1}, {"B", -22}, {"C", 333}, {"D", -4444}, {"E", 55555}, {"F", -666666}, {"G", 7777777},
         {"H", -88888888}, {"I", 999999999}, {"J", INT32_MIN}},
        {{"A", 9}, {"B", 10}, {"C", -9}, {"D", -10}, {"E", 99}, {"F", 100}, {"G", -100}, {"H", 999999999},
         {"I", 1000000000}, {"J", -1000000000}},
    };
    // Depth 70 goes past the indentation that one piece of line start holds, as the case comment
    // above explains.
    for (int depth : {0, 2, 70}) {
        for (const auto& list : lists) {
            SCOPED_TRACE(std::to_string(depth) + " " + std::to_string(list.size()));
            std::string expected = "head", out = "head";
            {
                XmlElementWriter w(expected, depth, "Curve");
                for (const auto& [name, value] : list)
                    w.AddIntAttribute(name.c_str(), value);
                w.CloseEmpty();
            }
            // The list form, with the attributes spelt out as the writers give them.
            auto at = [&](size_t i) { return IntAttribute{list[i].first, list[i].second}; };
            // The lists have 0, 2, 4 or 10 entries, so the default branch serves both ten-entry
            // lists.
            switch (list.size()) {
            case 0: AppendEmptyElement(out, depth, "Curve", {}); break;
            case 2: AppendEmptyElement(out, depth, "Curve", {at(0), at(1)}); break;
            case 4: AppendEmptyElement(out, depth, "Curve", {at(0), at(1), at(2), at(3)}); break;
            default:
                AppendEmptyElement(out, depth, "Curve",
                                   {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9)});
                break;
            }
            EXPECT_EQ(out, expected);
        }
    }
}

TEST(XmlElementWriter, NamesAndValuesOfEveryShortLengthAreCopiedWhole)
{
    // Names and values are copied in pieces of fixed size up to 32 bytes: every length around
    // the piece sizes must come out whole, built here without the writer.
    for (size_t n = 1; n <= 40; ++n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += char('a' + i % 26);
        std::string out = "x";
        // The same text serves as element name, attribute name and value, so a piece copied short
        // or long in any one of them shows up in the output.
        AppendEmptyElement(out, 1, text, text, text);
        EXPECT_EQ(out, "x\n    <" + text + " " + text + "=\"" + text + "\" />") << n;
        std::string element;
        {
            XmlElementWriter w(element, 0, text.c_str());
            w.AddAttribute("A", text);
            { XmlElementWriter(element, 1, "B").CloseEmpty(); }
            w.AddAttribute("C", text); // inserted before the children
        }
        // The attribute inserted after the child must land whole, behind the first attribute and
        // in front of the start tag's ">".
        EXPECT_EQ(element, "\n<" + text + " A=\"" + text + "\" C=\"" + text + "\">\n    <B />\n</" + text + ">")
            << n;
    }
}

TEST(XmlElementWriter, LongAttributesInsertedAfterChildren)
{
    const std::string value(200, 'q');
    std::string out;
    {
        XmlElementWriter w(out, 0, "A");
        w.AddAttribute("First", value);
        { XmlElementWriter(out, 1, "B").CloseEmpty(); }
        // A value of 200 characters is longer than any copy piece. Its "<" is escaped on insertion
        // just as it would be for an attribute added before the children.
        w.AddAttribute("Second", value + "<");
    }
    EXPECT_EQ(out, "\n<A First=\"" + value + "\" Second=\"" + value + "&lt;\">\n    <B />\n</A>");
}

// Only well-formed XML is read: every way into the reader refuses the same texts with the
// same line and message, and what XML allows still reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwfTags.h"
#include "WellFormedCases.h"
#include "Xml2Swf.h"
#include "XmlWellFormed.h"

using namespace xml2swf;
using namespace libswf;
using qorvtest::NotWellFormedCases;
using qorvtest::WellFormedMovies;

namespace {

enum class Way { kOneThread, kThreads, kThreadsInPlace, kUnsizedOneThread };

const char* NameOf(Way way)
{
    switch (way) {
    case Way::kOneThread:
        return "one thread";
    case Way::kThreads:
        return "several threads";
    case Way::kThreadsInPlace:
        return "several threads, tags parsed in place";
    case Way::kUnsizedOneThread:
        return "one thread, text up to its NUL";
    }
    return "";
}

struct Read {
    bool ok = false;
    XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> movie;
};

// The threaded reading is forced on the smallest text: every tag a run of its own, and (when
// asked) every tag parsed where it stands in the text.
Read ReadMovie(const std::string& text, Way way)
{
    Read r;
    Xml2SwfContext ctx;
    XmlWarnings warnings;
    ctx.warnings = &warnings;
    ctx.readThreads = 1;
    if (way == Way::kThreads || way == Way::kThreadsInPlace) {
        ctx.parallelReadAbove = 0;
        ctx.readRunBytes = 1;
        ctx.readThreads = 3;
        if (way == Way::kThreadsInPlace)
            ctx.parseInPlaceFrom = 1;
    }
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    r.ok = way == Way::kUnsizedOneThread ? ConvertXmlToMovie(r.movie, r.error, ctx, buffer.data(), nullptr)
                                         : ConvertXmlToMovie(r.movie, r.error, ctx, buffer.data(), buffer.size() - 1,
                                                             nullptr);
    return r;
}

} // namespace

TEST(WellFormed, EachReaderRefusesWithTheLineOfThePlace)
{
    for (const qorvtest::NotWellFormedCase& c : NotWellFormedCases()) {
        SCOPED_TRACE(c.name);
        XmlErrorInfo checked;
        EXPECT_FALSE(CheckWellFormedXml(c.text.data(), c.text.size(), checked));
        EXPECT_EQ(checked.line, c.line);
        EXPECT_NE(checked.message.find(c.message), std::string::npos) << checked.message;
        // The offset is on the line named, in the text.
        ASSERT_GE(checked.offset, 0);
        ASSERT_LE(size_t(checked.offset), c.text.size());
        EXPECT_EQ(GetErrorLine(c.text.data(), c.text.data() + checked.offset), c.line);

        for (Way way : {Way::kOneThread, Way::kThreads, Way::kThreadsInPlace}) {
            SCOPED_TRACE(NameOf(way));
            const Read r = ReadMovie(c.text, way);
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.movie);
            EXPECT_EQ(r.error.line, checked.line);
            EXPECT_EQ(r.error.message, checked.message);
            EXPECT_EQ(r.error.offset, checked.offset);
        }

        // One tag's XML, and the parse that the editor's check uses.
        Xml2SwfContext ctx;
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        SwfTagPtr tag;
        XmlErrorInfo tagError;
        EXPECT_FALSE(ConvertXmlToTag(buffer.data(), buffer.size() - 1, tag, ctx, tagError));
        EXPECT_FALSE(tag);
        EXPECT_EQ(tagError.line, checked.line);
        EXPECT_EQ(tagError.message, checked.message);

        buffer.assign(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<char> document;
        XmlErrorInfo parseError;
        EXPECT_FALSE(ParseWellFormedXml(document, buffer.data(), buffer.size() - 1, parseError));
        EXPECT_EQ(parseError.line, checked.line);
        EXPECT_EQ(parseError.message, checked.message);
    }
}

TEST(WellFormed, WhatXmlAllowsStillReads)
{
    for (const std::string& text : WellFormedMovies()) {
        SCOPED_TRACE(text);
        XmlErrorInfo checked;
        EXPECT_TRUE(CheckWellFormedXml(text.data(), text.size(), checked)) << checked.line << ": " << checked.message;
        for (Way way : {Way::kOneThread, Way::kThreads, Way::kThreadsInPlace, Way::kUnsizedOneThread}) {
            SCOPED_TRACE(NameOf(way));
            const Read r = ReadMovie(text, way);
            ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
            EXPECT_EQ(r.error.line, -1);
            EXPECT_EQ(r.error.offset, -1);
        }
    }
    // The references name the characters they stand for, whatever their plane.
    const Read r = ReadMovie(WellFormedMovies().front(), Way::kThreads);
    ASSERT_TRUE(r.ok);
    auto label = std::dynamic_pointer_cast<SwfFrameLabel>(r.movie->tags.At(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(std::string(label->Name.View()), "&<>\"'\n\xF0\x9F\x98\x80\xC3\xA9");
    auto metadata = std::dynamic_pointer_cast<SwfMetadata>(r.movie->tags.At(1));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(std::string(metadata->Data.View()), "a & b < c &foo; ");
}

// A text without any element is well-formed as far as the check goes; the reader says why it
// gives no movie.
TEST(WellFormed, ATextWithoutElementsIsNoMovie)
{
    for (const std::string text : {"", "  \n", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n"}) {
        XmlErrorInfo checked;
        EXPECT_TRUE(CheckWellFormedXml(text.data(), text.size(), checked));
        const Read r = ReadMovie(text, Way::kOneThread);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.message.empty());
        EXPECT_FALSE(r.error.reason.empty());
    }
}

// An element with many attributes is checked for repeats in time proportional to its size,
// and a repeat far down the list is found.
TEST(WellFormed, ManyAttributesOnOneElement)
{
    std::string text = "<Movie>\n<Unknown";
    for (int i = 0; i < 20000; ++i)
        text += " a" + std::to_string(i) + "=\"1\"";
    std::string repeated = text + " a19999=\"2\"/>\n</Movie>";
    text += "/>\n</Movie>";
    XmlErrorInfo error;
    EXPECT_TRUE(CheckWellFormedXml(text.data(), text.size(), error)) << error.message;
    EXPECT_FALSE(CheckWellFormedXml(repeated.data(), repeated.size(), error));
    EXPECT_EQ(error.line, 2);
    EXPECT_NE(error.message.find("a19999"), std::string::npos);
}

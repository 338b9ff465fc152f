// A large document has its top-level tags read on several threads. Whatever the document
// holds, the outcome must be the one of reading it on one thread: the same tags in the same
// order, or the same error -- the earliest failing tag in document order decides, and a
// syntax error anywhere still wins over a tag that a reader refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwfBase.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;
using qorvtest::Repeat;

namespace {

struct Outcome {
    bool ok = false;
    int line = 0;
    std::string message; // the XML error, or the reader's exception
    int code = 0;        // of the reader's exception
    std::vector<unsigned char> bytes;
    std::vector<double> progress;
    std::vector<std::pair<int, std::string>> warnings;
    size_t warningCount = 0;
};

struct Progress : IProgressReporter {
    std::vector<double> calls;
    void OnProgress(double f) override { calls.push_back(f); }
};

Outcome Read(const std::string& text, bool parallel)
{
    Outcome o;
    Xml2SwfContext ctx;
    XmlWarnings warnings(20);
    ctx.warnings = &warnings;
    if (parallel) {
        // Every document goes parallel, one tag per run.
        ctx.parallelReadAbove = 0;
        ctx.readRunBytes = 1;
        ctx.readThreads = 4;
    } else {
        ctx.readThreads = 1;
    }
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> movie;
    Progress progress;
    try {
        o.ok = ConvertXmlToMovie(movie, error, ctx, buffer.data(), &progress);
    } catch (const SwfException& e) {
        o.message = e.what();
        o.code = e.GetCode();
        return o;
    }
    o.line = error.line;
    if (!o.ok) {
        o.message = error.message;
        return o;
    }
    o.progress = progress.calls;
    for (const XmlWarning& w : warnings.Kept())
        o.warnings.emplace_back(w.line, w.message);
    o.warningCount = warnings.Count();
    SwfMemorySink sink;
    EXPECT_EQ(movie->Write(sink, 0), 0);
    o.bytes = sink.bytes;
    EXPECT_EQ(ctx.nesting, 0);
    return o;
}

// Tags of several kinds, some with children, some large.
std::string Tags(int i)
{
    const std::string n = std::to_string(i);
    return "<DoAction><Actions><Push><Integer Value=\"" + n + "\"/><String Name=\"v" + n +
           "\"/></Push><SetVariable/><DefineFunction Name=\"f\"><Actions><Stop/></Actions></DefineFunction>" +
           Repeat("<Play/>", i % 50) + "</Actions></DoAction>\n" +
           "<DefineSprite Id=\"" + std::to_string(i + 1) + "\"><ShowFrame/><FrameLabel Name=\"s" + n +
           "\"/><ShowFrame/></DefineSprite>\n<FrameLabel Name=\"f" + n + "\"/>\n<ShowFrame/>\n";
}

// Sprites nested one level beyond the limit: the reader refuses them.
std::string TooDeepSprites()
{
    return Repeat("<DefineSprite>", kMaxNestingDepth + 1) + Repeat("</DefineSprite>", kMaxNestingDepth + 1);
}

// Function bodies nested beyond the limit: refused with another message.
std::string TooDeepFunctions()
{
    return "<DoAction><Actions>" + Repeat("<DefineFunction><Actions>", kMaxNestingDepth + 1) +
           Repeat("</Actions></DefineFunction>", kMaxNestingDepth + 1) + "</Actions></DoAction>";
}

std::string MovieOf(const std::vector<std::string>& tags)
{
    std::string text = "<?xml version=\"1.0\"?>\n<Movie SwfVersion=\"8\" Width=\"550\" Height=\"400\" FrameRate=\"24\">\n";
    for (const std::string& tag : tags)
        text += tag;
    return text + "<End/>\n</Movie>\n";
}

void ExpectSameOutcome(const std::string& text, const char* name)
{
    SCOPED_TRACE(name);
    Outcome one = Read(text, false);
    Outcome many = Read(text, true);
    EXPECT_EQ(many.ok, one.ok);
    EXPECT_EQ(many.line, one.line);
    EXPECT_EQ(many.message, one.message);
    EXPECT_EQ(many.code, one.code);
    EXPECT_TRUE(many.bytes == one.bytes);
    EXPECT_EQ(many.warnings, one.warnings);
    EXPECT_EQ(many.warningCount, one.warningCount);
    ASSERT_EQ(many.progress.size(), one.progress.size());
    for (size_t i = 1; i < many.progress.size(); ++i)
        EXPECT_LE(many.progress[i - 1], many.progress[i]);
    if (one.ok) {
        EXPECT_EQ(many.progress.back(), 1.0);
    }
}

} // namespace

TEST(ParallelReading, GivesTheTagsOfReadingOnOneThread)
{
    std::vector<std::string> tags;
    for (int i = 0; i < 300; ++i)
        tags.push_back(Tags(i));
    std::string text = MovieOf(tags);
    Outcome one = Read(text, false);
    ASSERT_TRUE(one.ok) << one.message;
    ExpectSameOutcome(text, "many tags");
    // Text and comments between the tags count for the progress, and hold no tag.
    ExpectSameOutcome(MovieOf({"text<!-- c -->", Tags(1), "<?pi x?>more", Tags(2), "<Unknown Code=\"300\"/>"}),
                      "text between the tags");
    // Warnings come in document order, the first ones kept as on one thread.
    std::vector<std::string> odd;
    for (int i = 0; i < 120; ++i)
        odd.push_back(Tags(i) + (i % 7 == 3 ? "<Bogus/>\n<RemoveObject2 Depth=\"-" + std::to_string(i) + "\"/>\n" : ""));
    const std::string warned = MovieOf(odd);
    ExpectSameOutcome(warned, "warnings");
    Outcome read = Read(warned, true);
    EXPECT_EQ(read.warningCount, 34u);
    EXPECT_EQ(read.warnings.size(), 20u);
    EXPECT_EQ(read.warnings.front().second, "<Bogus> is not a tag; skipped");
    EXPECT_EQ(read.warnings.back().second, "Depth=\"-66\" is negative for an unsigned 16-bit field; read as 65470");
    // The default threshold keeps a small document on one thread; it reads the same.
    Xml2SwfContext ctx;
    EXPECT_GT(ctx.parallelReadAbove, text.size() / 64);
}

TEST(ParallelReading, TheEarliestFailureDecides)
{
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(Tags(i));
    auto with = [&](std::vector<std::pair<size_t, std::string>> inserted) {
        std::vector<std::string> tags = many;
        for (auto it = inserted.rbegin(); it != inserted.rend(); ++it)
            tags.insert(tags.begin() + long(it->first), it->second);
        return MovieOf(tags);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* expected; // in the message
    } cases[] = {
        {"early and late reader failures", with({{3, TooDeepSprites()}, {90, TooDeepFunctions()}}), "containers"},
        {"late and early kinds swapped", with({{3, TooDeepFunctions()}, {90, TooDeepSprites()}}), "function bodies"},
        {"failure in the first tag", with({{0, TooDeepFunctions()}}), "function bodies"},
        {"failure in the last tag", with({{100, TooDeepSprites()}}), "containers"},
        {"a syntax error after a reader failure wins", with({{3, TooDeepSprites()}, {90, "<ShowFrame>\n"}}),
         "closing tag"},
        {"a syntax error before a reader failure", with({{3, "<FrameLabel Name=\"a\"\n/ >"}, {90, TooDeepSprites()}}),
         "expected"},
        {"a stray end tag", with({{50, "</DoAction>"}}), ""},
    };
    for (const Case& c : cases) {
        ExpectSameOutcome(c.text, c.name);
        Outcome many = Read(c.text, true);
        EXPECT_FALSE(many.ok) << c.name;
        EXPECT_NE(many.message.find(c.expected), std::string::npos) << c.name << ": " << many.message;
    }
}

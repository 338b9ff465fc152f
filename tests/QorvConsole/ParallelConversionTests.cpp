// Large movies are read from XML and written on several threads. The result must be the one
// of doing the work on one thread: the same bytes, or the same error. The tests force the
// parallel paths on small movies, with one tag per run, so that every tag is read, sized and
// written apart from the tags before it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QorvConsole.h"
#include "SwfControlTags.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "Xml2Swf.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Repeat;

namespace {

void ForceParallelWriting(SwfMovieSafe& movie)
{
    movie.parallelSizeAbove = 0;
    movie.parallelWriteAbove = 0;
    movie.writeRunBytes = 1;
    movie.writeThreads = 4;
}

void ForceOneThread(SwfMovieSafe& movie) { movie.writeThreads = 1; }

// How the XML text is written: as the size of the movie decides, with every tag in a run of
// its own on several threads, or with the actions of every list on several threads.
enum class TextThreads { kAsDecided, kTagRuns, kActionRuns };

std::string ToXml(const SwfMovieSafe& movie, TextThreads threads = TextThreads::kAsDecided)
{
    std::string xml;
    xml2swf::Swf2XmlContext ctx;
    if (threads == TextThreads::kTagRuns) {
        ctx.parallelTextAbove = 0;
        ctx.textWorkPerThread = 1;
        ctx.weighTextRuns = false;
    } else if (threads == TextThreads::kActionRuns) {
        ctx.parallelTextAbove = UINT64_MAX;
        ctx.parallelActionsAbove = 0;
        ctx.actionsPerThread = 1;
    }
    xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
    return xml;
}

std::shared_ptr<SwfMovieSafe> FromXml(const std::string& xml, bool parallel, xml2swf::XmlErrorInfo* refused = nullptr)
{
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    xml2swf::Xml2SwfContext ctx;
    if (parallel) {
        ctx.parallelReadAbove = 0;
        ctx.readRunBytes = 1;
        ctx.readThreads = 4;
    } else {
        ctx.readThreads = 1;
    }
    xml2swf::XmlErrorInfo error;
    std::shared_ptr<SwfMovieSafe> movie;
    const bool read = xml2swf::ConvertXmlToMovie(movie, error, ctx, buffer.data(), nullptr);
    if (refused)
        *refused = error;
    else
        EXPECT_TRUE(read) << error.message;
    return read ? movie : nullptr;
}

// What writing gives: the status and bytes, or the exception's code and message.
struct Written {
    int status = -1;
    int code = 0;
    std::string message;
    Bytes bytes;
    bool operator==(const Written&) const = default;
};

// A sink that takes `limit` bytes and refuses the rest.
struct LimitedSink : ISwfOutputSink {
    explicit LimitedSink(size_t limit) : limit(limit) {}
    bool Write(const unsigned char* data, size_t n) override
    {
        if (bytes.size() + n > limit)
            return false;
        bytes.insert(bytes.end(), data, data + n);
        return true;
    }
    size_t limit;
    Bytes bytes;
};

Written WriteMovie(SwfMovieSafe& movie, bool parallel, int level, size_t sinkLimit = SIZE_MAX)
{
    if (parallel)
        ForceParallelWriting(movie);
    else
        ForceOneThread(movie);
    Written w;
    LimitedSink sink(sinkLimit);
    try {
        w.status = movie.WriteOrThrow(sink, level);
    } catch (const SwfException& e) {
        w.code = e.GetCode();
        w.message = e.what();
        return w;
    }
    w.bytes = sink.bytes;
    return w;
}

void ExpectSameWriting(SwfMovieSafe& movie, const char* name, size_t sinkLimit = SIZE_MAX)
{
    SCOPED_TRACE(name);
    for (int level : {0, 9}) {
        Written one = WriteMovie(movie, false, level, sinkLimit);
        Written many = WriteMovie(movie, true, level, sinkLimit);
        EXPECT_EQ(many.status, one.status) << "level " << level;
        EXPECT_EQ(many.code, one.code) << "level " << level;
        EXPECT_EQ(many.message, one.message) << "level " << level;
        // What a sink took before it refused is cut at another place.
        if (one.status == 0) {
            EXPECT_TRUE(many.bytes == one.bytes) << "level " << level;
        }
    }
}

// A movie of tags that set different layouts of the writing context one after the other:
// shapes with and without alpha, texts, fonts, placements, scripts and sprites.
std::string MixedMovieXml(int copies)
{
    const std::string edges = "<Edges><StyleChange><Move DX=\"0\" DY=\"0\" /><SetFill0 Index=\"1\" /></StyleChange>"
                              "<Line DX=\"2000\" DY=\"0\" /><Line DX=\"0\" DY=\"2000\" /><Line DX=\"-2000\" DY=\"0\" />"
                              "</Edges>";
    const std::string bounds = "<Bounds MaxX=\"2000\" MaxY=\"2000\" MinX=\"0\" MinY=\"0\" />";
    const std::string tags =
        "<SetBackgroundColor Color=\"33669900\" />"
        "<DefineShape3 ShapeId=\"1\">" + bounds + "<FillStyles><SolidFillStyle Color=\"cc222280\" /></FillStyles>"
        "<LineStyles></LineStyles>" + edges + "</DefineShape3>"
        "<DefineShape ShapeId=\"2\">" + bounds + "<FillStyles><SolidFillStyle Color=\"cc222200\" /></FillStyles>"
        "<LineStyles></LineStyles>" + edges + "</DefineShape>"
        "<DefineFont3 FontId=\"3\" LanguageCode=\"1\" FontName=\"F\"><BitsField Bold=\"false\" Italic=\"false\" "
        "WideOffsets=\"false\" ANSI=\"false\" SmallText=\"false\" ShiftJIS=\"false\" /><Glyphs><Glyphs><StyleChange>"
        "<Move DX=\"100\" DY=\"0\" /><SetFill0 Index=\"1\" /></StyleChange><Line DX=\"-60\" DY=\"-260\" />"
        "<Line DX=\"60\" DY=\"260\" /></Glyphs></Glyphs><CodesTable><Code Value=\"300\" /></CodesTable></DefineFont3>"
        "<DefineText Id=\"4\">" + bounds + "<Matrix><Translate TranslateX=\"0\" TranslateY=\"0\" /></Matrix>"
        "<TextRecords><TextRecord XOffset=\"720\" YOffset=\"1940\" Color=\"ff00\" FontId=\"3\" Height=\"1800\" "
        "Type=\"true\"><GlyphEntries><GlyphEntry Index=\"0\" Advance=\"1134\" /></GlyphEntries></TextRecord>"
        "</TextRecords></DefineText>"
        "<PlaceObject2 Depth=\"1\" CharacterId=\"1\" Move=\"false\"><Matrix><Translate TranslateX=\"3000\" "
        "TranslateY=\"2000\" /><Scale ScaleX=\"0.5\" ScaleY=\"0.5\" /></Matrix></PlaceObject2>"
        "<DoAction><Actions><Push><String Name=\"a\"/><Integer Value=\"70000\"/></Push><SetVariable/></Actions>"
        "</DoAction>"
        "<DefineSprite Id=\"5\"><PlaceObject2 Depth=\"1\" CharacterId=\"2\" Move=\"false\"/><ShowFrame/></DefineSprite>"
        "<FrameLabel Name=\"start\" IsAnchor=\"false\" /><ShowFrame />";
    return "<?xml version=\"1.0\"?>\n<Movie SwfVersion=\"8\" Width=\"550\" Height=\"400\" FrameRate=\"24\">\n" +
           Repeat(tags, copies) + "<End/></Movie>\n";
}


} // namespace

TEST(ParallelWriting, GivesTheBytesOfWritingOnOneThread)
{
    auto movie = FromXml(MixedMovieXml(40), false);
    ASSERT_TRUE(movie);
    ASSERT_GT(movie->tags.GetCount(), 400u);
    ExpectSameWriting(*movie, "mixed tags");
    // A sink that refuses part way gives the same status.
    ExpectSameWriting(*movie, "refusing sink", 3000);
    ExpectSameWriting(*movie, "sink refusing the header", 4);
    // A tag object that appears twice is written twice, on one thread.
    movie->tags.AddTag(movie->tags.At(1));
    ExpectSameWriting(*movie, "shared tag object");
    // The defaults keep a small movie on one thread.
    SwfMovieSafe fresh;
    EXPECT_GE(fresh.parallelWriteAbove, 64u << 10);
}

TEST(ParallelWriting, TheErrorOfWritingOnOneThread)
{
    // Sizing refuses a Push whose payload does not fit its 16-bit length; writing refuses a
    // tag code beyond the record header's ten bits (sizing does not look at it).
    const std::string tooLongPush =
        "<DoAction><Actions><Push><String Name=\"" + std::string(70000, 'x') + "\"/></Push></Actions></DoAction>";
    auto movieWith = [&](std::vector<std::pair<size_t, std::string>> tags, bool wideCode) {
        std::string text = MixedMovieXml(20);
        size_t at = text.find("<SetBackgroundColor");
        std::vector<size_t> starts;
        for (size_t p = at; (p = text.find("<SetBackgroundColor", p)) != std::string::npos; ++p)
            starts.push_back(p);
        for (auto it = tags.rbegin(); it != tags.rend(); ++it)
            text.insert(starts[it->first], it->second);
        auto movie = FromXml(text, false);
        if (wideCode)
            movie->tags.GetTags().insert(movie->tags.GetTags().begin() + 5, std::make_shared<SwfUnknownTag>(1500));
        return movie;
    };
    struct Case {
        const char* name;
        std::shared_ptr<SwfMovieSafe> movie;
        const char* expected;
    } cases[] = {
        {"sizing fails late", movieWith({{18, tooLongPush}}, false), "Push"},
        {"writing fails early", movieWith({}, true), "tag code 1500"},
        {"sizing fails after a tag that writing refuses", movieWith({{18, tooLongPush}}, true), "Push"},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.movie);
        ExpectSameWriting(*c.movie, c.name);
        Written many = WriteMovie(*c.movie, true, 0);
        EXPECT_EQ(many.code, 2) << c.name;
        EXPECT_NE(many.message.find(c.expected), std::string::npos) << c.name << ": " << many.message;
    }
}

// Every movie of the corpus is written as XML on several threads as on one, and its XML
// reads back and writes the same on several threads as on one, each tag on its own.
TEST(ParallelConversion, EveryCorpusMovieAsOnOneThread)
{
    const std::vector<std::filesystem::path> files = qorvtest::CorpusMovies();
    if (files.empty())
        GTEST_SKIP() << "no corpus beside the project";
    int compared = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        std::vector<unsigned char> file = ReadWholeFile(path);
        SwfMovieSafe movie;
        try {
            movie.Parse(file.data(), file.size());
        } catch (const SwfException&) {
            continue;
        }
        std::string xml = ToXml(movie);
        if (libswf::HardwareThreads() > 1) {
            EXPECT_TRUE(ToXml(movie, TextThreads::kTagRuns) == xml);
            EXPECT_TRUE(ToXml(movie, TextThreads::kActionRuns) == xml);
        }
        // A text the reader refuses (one whose strings hold characters that XML cannot carry)
        // is refused the same way on several threads.
        xml2swf::XmlErrorInfo oneError, manyError;
        auto one = FromXml(xml, false, &oneError);
        auto many = FromXml(xml, true, &manyError);
        ASSERT_EQ(bool(one), bool(many));
        if (!one) {
            EXPECT_FALSE(oneError.message.empty());
            EXPECT_EQ(manyError.message, oneError.message);
            EXPECT_EQ(manyError.line, oneError.line);
            continue;
        }
        Written oneBytes = WriteMovie(*one, false, 0);
        Written manyBytes = WriteMovie(*many, true, 0);
        EXPECT_EQ(manyBytes.status, oneBytes.status);
        EXPECT_EQ(manyBytes.message, oneBytes.message);
        EXPECT_TRUE(manyBytes.bytes == oneBytes.bytes);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// The console converter: paths, options, result lines, exit status and the files it writes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QorvConsole.h"
#include "SwfControlTags.h"
#include "SwfDisplayListTags.h"
#include "SwfFilters.h"
#include "SwfParallel.h"
#include "TestSupport.h"

using namespace qorvconsole;
using namespace libswf;

namespace {

struct TempDir {
    TempDir()
    {
        path = std::filesystem::temp_directory_path() /
               ("qorv-console-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

struct Result {
    int status;
    std::string out;
};

Result RunConsole(std::vector<std::string> args, bool terminal = false)
{
    args.insert(args.begin(), "QorvConsole");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    Console console{out, terminal};
    int status = Run(int(argv.size()), argv.data(), console);
    return {status, out.str()};
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

} // namespace

TEST(ConsolePaths, StemAndExtension)
{
    struct Case {
        const char* path;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"movie.swf", "movie", "swf"},
        {"dir/movie.xml", "dir/movie", "xml"},
        {"dir.x/movie", "dir", "x/movie"},
        {"movie", "", ""},
        {"a.b.swf", "a.b", "swf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileStem(c.path), c.stem) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
    }
}

TEST(ConsoleOptions, HelpErrorsAndUnknownExtensions)
{
    Result help = RunConsole({"-h", "movie.swf"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Allowed options"), std::string::npos);
    EXPECT_NE(help.out.find("specify .swf or .xml file for conversion"), std::string::npos);
    EXPECT_EQ(RunConsole({}).status, 0);
    Result two = RunConsole({"a.swf", "b.swf"});
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(two.out.rfind("Error: ", 0), 0u);
    EXPECT_NE(two.out.find("Allowed options"), std::string::npos);
    EXPECT_EQ(RunConsole({"--bogus"}).status, 1);
    Result upper = RunConsole({"movie.SWF"});
    EXPECT_EQ(upper.status, 1); // nothing can be converted: a usage error
    EXPECT_NE(upper.out.find("Allowed options"), std::string::npos);
}

TEST(ConsoleConversion, SwfToXmlAndBack)
{
    TempDir dir;
    SwfMovieSafe movie;
    movie.frameRate = 29.96875f;
    movie.frameSize = SwfRect(0, 0, 1010, 8000);
    auto label = std::make_shared<SwfFrameLabel>();
    label->Name.Assign("line\nbreak\tand\rreturn");
    movie.tags.AddTag(label);
    movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    movie.tags.AddTag(std::make_shared<SwfEnd>());
    movie.SaveToFile(dir / "movie.swf", 0);

    Result toXml = RunConsole({dir / "movie.swf"});
    EXPECT_EQ(toXml.status, 0) << toXml.out;
    EXPECT_EQ(toXml.out, dir / "movie.xml" + " has been created.\n");
    std::string xml = ReadText(dir / "movie.xml");
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                   "<Movie SwfVersion=\"7\" Width=\"50\" Height=\"400\" FrameRate=\"29.96875\" IsCompressed=\"false\">\n"
                   "    <FrameLabel Name=\"line&#10;break&#9;and&#13;return\" IsAnchor=\"false\" />\n"
                   "    <ShowFrame />\n"
                   "    <End />\n"
                   "</Movie>");

    Result toSwf = RunConsole({dir / "movie.xml", "-o", dir / "back.swf"});
    EXPECT_EQ(toSwf.status, 0) << toSwf.out;
    SwfMovieSafe back;
    back.LoadFromFile(dir / "back.swf");
    EXPECT_FALSE(back.compressed); // written as the document's IsCompressed says
    ASSERT_EQ(back.tags.GetCount(), 3u);
    auto backLabel = std::dynamic_pointer_cast<SwfFrameLabel>(back.tags.At(0));
    ASSERT_TRUE(backLabel);
    EXPECT_EQ(backLabel->Name.View(), "line\nbreak\tand\rreturn");
}

TEST(ConsoleConversion, EmptyMovieAndTerminalProgress)
{
    TempDir dir;
    SwfMovieSafe movie;
    movie.SaveToFile(dir / "empty.swf", 9);
    Result r = RunConsole({dir / "empty.swf"}, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\r\033[2K" + dir / "empty.xml" + " has been created.\n");
    EXPECT_EQ(ReadText(dir / "empty.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                          "<Movie SwfVersion=\"7\" Width=\"550\" Height=\"400\" FrameRate=\"12\" "
                                          "IsCompressed=\"true\">\n</Movie>");
}

TEST(ConsoleConversion, FailuresPrintTheirLineExitNonZeroAndKeepExistingOutput)
{
    TempDir dir;
    WriteText(dir / "bad.swf", "not a movie");
    WriteText(dir / "bad.xml", "keep me");
    Result unreadable = RunConsole({dir / "bad.swf"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out.rfind("Unable to read " + dir / "bad.swf" + "\n", 0), 0u) << unreadable.out;
    EXPECT_EQ(ReadText(dir / "bad.xml"), "keep me");

    WriteText(dir / "broken.xml", "<Movie>\n<End");
    WriteText(dir / "broken.swf", "old");
    Result invalid = RunConsole({dir / "broken.xml"});
    EXPECT_EQ(invalid.status, 2);
    EXPECT_EQ(invalid.out.rfind("Invalid XML: ", 0), 0u);
    EXPECT_NE(invalid.out.find("(Line: 2)"), std::string::npos);
    EXPECT_EQ(ReadText(dir / "broken.swf"), "old");

    WriteText(dir / "nomovie.xml", "<movie/>");
    Result noMovie = RunConsole({dir / "nomovie.xml"});
    EXPECT_EQ(noMovie.status, 2);
    EXPECT_EQ(noMovie.out, "Invalid XML:  (Line: -1)\n");

    Result missing = RunConsole({dir / "missing.xml"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out.rfind("Unable to generate " + dir / "missing.swf" + "\n", 0), 0u);

    SwfMovieSafe movie;
    movie.SaveToFile(dir / "ok.swf", 0);
    Result unwritable = RunConsole({dir / "ok.swf", "-o", dir / "no/such/dir/ok.xml"});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.out.rfind("Unable to write ", 0), 0u) << unwritable.out;

    // A movie the model cannot write (a frame rate out of range) leaves no output behind.
    WriteText(dir / "rate.xml", "<Movie Width=\"100000000\"><End/></Movie>");
    Result overflow = RunConsole({dir / "rate.xml"});
    EXPECT_EQ(overflow.status, 2) << overflow.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "rate.swf"));
}

TEST(ConsoleProgress, PrintsOnlyAfterHalfAPercent)
{
    std::ostringstream out;
    Console console{out, true};
    ProgressRepoter reporter(console);
    for (double f : {0.004, 0.012, 0.014, 0.02, 1.0})
        reporter.OnProgress(f);
    EXPECT_EQ(out.str(), "\r1.2 %   \r2 %   \r100 %   ");
    std::ostringstream quiet;
    Console pipe{quiet, false};
    ProgressRepoter silent(pipe);
    silent.OnProgress(0.5);
    EXPECT_EQ(quiet.str(), "");
}

TEST(ConsoleConversion, TheShippedSampleComesBackAsItIs)
{
    TempDir dir;
    std::string sample = std::string(QORV_SOURCE_DIR) + "/samples/sample.xml";
    Result toSwf = RunConsole({sample, "-o", dir / "sample.swf"});
    ASSERT_EQ(toSwf.status, 0) << toSwf.out;
    Result toXml = RunConsole({dir / "sample.swf"});
    ASSERT_EQ(toXml.status, 0) << toXml.out;
    EXPECT_EQ(ReadText(dir / "sample.xml"), ReadText(sample));
}

namespace {

// A movie of many scripts (and a sprite with one), large enough for its text to be written
// on several threads.
qorvtest::Bytes ManyScriptsMovie()
{
    using qorvtest::Bytes;
    Bytes records;
    auto add = [&](const Bytes& record) { records.insert(records.end(), record.begin(), record.end()); };
    for (int i = 0; i < 600; ++i) {
        // Push "text..." and 1.5, then Add2, Pop and the end.
        Bytes body = {0x96};
        std::string text(40 + i % 200, char('a' + i % 26));
        const size_t length = 1 + text.size() + 1 + 1 + 8;
        body.push_back(uint8_t(length & 0xFF));
        body.push_back(uint8_t(length >> 8));
        body.push_back(0x00);
        body.insert(body.end(), text.begin(), text.end());
        body.push_back(0x00);
        body.insert(body.end(), {0x06, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00});
        body.insert(body.end(), {0x47, 0x17, 0x00});
        add(qorvtest::Record(SwfTag::DoAction, body));
        if (i == 300)
            add(qorvtest::Record(SwfTag::DefineSprite, qorvtest::Cat({qorvtest::Hex("07 00 01 00"),
                                                                      qorvtest::Record(SwfTag::DoAction, body),
                                                                      qorvtest::Hex("40 00 00 00")})));
        if (i % 100 == 0)
            add(qorvtest::Hex("40 00"));
    }
    return qorvtest::MovieBytes(records);
}

// The text of the movie's tags written one after another, as the document holds them.
std::string TagsInOrder(const qorvtest::Bytes& bytes, const SwfMovieSafe& movie)
{
    SwfMovieSafe header;
    header.Parse(bytes.data(), bytes.size(), true);
    xml2swf::Swf2XmlContext ctx;
    std::string empty;
    xml2swf::WriteMovieXml(nullptr, 0, ctx, empty, header);
    const std::string end = "\n</Movie>";
    std::string text = empty.substr(0, empty.size() - end.size());
    for (const SwfTagPtr& tag : movie.tags.GetTags())
        xml2swf::WriteTagXml(text, *tag, 1, ctx);
    return text + end;
}

std::shared_ptr<SwfPlaceObject3> PlaceWithFilter(uint8_t filterId)
{
    auto place = std::make_shared<SwfPlaceObject3>();
    place->ExtendedValue = SwfPlaceObject3::FlagHasFilterList;
    auto filter = std::make_shared<SwfFilter>();
    filter->FilterId = filterId;
    place->Filters.Filters.push_back(filter);
    return place;
}

std::string WriteError(const SwfMovieSafe& movie)
{
    try {
        std::string xml;
        xml2swf::Swf2XmlContext ctx;
        xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
    } catch (const SwfException& e) {
        return std::to_string(e.GetCode()) + " " + e.what();
    }
    return "none";
}

} // namespace

TEST(ConsoleConversion, TextWrittenOnThreadsIsTheTextOfTheTagsInOrder)
{
    const qorvtest::Bytes bytes = ManyScriptsMovie();
    SwfMovieSafe movie;
    movie.Parse(bytes.data(), bytes.size());
    const std::string expected = TagsInOrder(bytes, movie);

    xml2swf::Swf2XmlContext ctx;
    std::string xml = "left from before";
    xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
    EXPECT_TRUE(xml == expected);
    EXPECT_EQ(ctx.nesting, 0);

    std::vector<std::string> pieces;
    xml2swf::WriteMovieXmlPieces(nullptr, 0, ctx, pieces, movie);
    if (libswf::HardwareThreads() > 1) {
        EXPECT_GT(pieces.size(), 1u);
    }
    std::string joined;
    for (const std::string& piece : pieces)
        joined += piece;
    EXPECT_TRUE(joined == expected);

    TempDir dir;
    std::ofstream(dir / "many.swf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    for (bool terminal : {false, true}) {
        Result r = RunConsole({"-i", dir / "many.swf", "-o", dir / "many.xml"}, terminal);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(ReadText(dir / "many.xml") == expected) << terminal;
    }
}

TEST(ConsoleConversion, TextWrittenOnThreadsFailsWithTheEarliestTagsError)
{
    const qorvtest::Bytes bytes = ManyScriptsMovie();
    struct Case {
        const char* name;
        std::vector<std::pair<size_t, uint8_t>> bad; // position from the start (or the end when above 1000), filter id
        const char* error;
    } cases[] = {
        {"an early and a late tag fail", {{3, 200}, {1005, 201}}, "3 filter id 200 has no name"},
        {"only a late tag fails", {{1005, 201}}, "3 filter id 201 has no name"},
        {"two late tags fail", {{1020, 202}, {1004, 203}}, "3 filter id 202 has no name"},
    };
    for (const Case& c : cases) {
        SwfMovieSafe movie;
        movie.Parse(bytes.data(), bytes.size());
        SwfTagList::Tags& tags = movie.tags.GetTags();
        for (const auto& [where, id] : c.bad) {
            const size_t at = where > 1000 ? tags.size() - (where - 1000) : where;
            tags.insert(tags.begin() + long(at), PlaceWithFilter(id));
        }
        // The error of the first tag in order that fails, as writing one tag after another gives.
        std::string inOrder = "none";
        try {
            TagsInOrder(bytes, movie);
        } catch (const SwfException& e) {
            inOrder = std::to_string(e.GetCode()) + " " + e.what();
        }
        EXPECT_EQ(inOrder, c.error) << c.name;
        EXPECT_EQ(WriteError(movie), c.error) << c.name;
    }
}

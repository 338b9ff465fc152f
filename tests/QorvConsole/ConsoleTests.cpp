// The console converter: paths, options, result lines, exit status and the files it writes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QorvConsole.h"
#include "SwfControlTags.h"
#include "SwfDisplayListTags.h"
#include "SwfFilters.h"
#include "SwfAssetTags.h"
#include "SwfParallel.h"
#include "TestSupport.h"

using namespace qorvconsole;
using namespace libswf;

namespace {

// Each test gets an empty directory of its own, named by process id and test name, so copies of
// the test binary run side by side and tests within one run never share files; remove_all before
// create_directories clears anything left under the same name, and the destructor removes the
// whole tree.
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
    // Joins a file name onto the directory and returns a string, so a test can write dir /
    // "movie.swf", pass it straight to functions taking std::string, or extend it with +.
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// What one run of the console leaves behind: the exit status and everything written to its two
// streams.
struct Result {
    int status;
    std::string out; // the result line
    std::string err; // errors, warnings, the progress line
};

// Builds a C-style argument vector for Run with the program name put first as argv[0]; the
// pointers borrow the strings of args, which stay alive until Run returns. terminal goes to the
// Console, and the progress tests show it decides whether progress is drawn.
Result RunConsole(std::vector<std::string> args, bool terminal = false)
{
    args.insert(args.begin(), "QorvConsole");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    Console console{out, err, terminal};
    int status = Run(int(argv.size()), argv.data(), console);
    return {status, out.str(), err.str()};
}

// A file that cannot be opened gives a failed stream from which the iterators read nothing, so it
// reads as an empty string instead of throwing.
std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Replaces the file's contents; used to plant inputs and earlier outputs whose survival the tests
// then check.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// A small movie saved as a file.
void SaveMovie(const std::string& path)
{
    // Holds one ShowFrame and End; the output tests compare against the converter's own XML of it
    // rather than a literal.
    SwfMovieSafe movie;
    movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    movie.tags.AddTag(std::make_shared<SwfEnd>());
    movie.SaveToFile(path, 0);
}

} // namespace

// The split point is the last dot of the whole path, not of its file name: "dir.x/movie" gives
// stem "dir" and extension "x/movie", and a path with no dot gives two empty strings.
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

// Help goes to standard output with status 0 even when a file is also named, and a run with no
// arguments shows it too; each status is searched for as "  N  " so that a digit elsewhere in the
// text cannot match.
TEST(ConsoleOptions, HelpGoesToTheOutputAndStatesTheExitStatuses)
{
    Result help = RunConsole({"-h", "movie.swf"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("Allowed options"), std::string::npos);
    EXPECT_NE(help.out.find("specify .swf or .xml file for conversion"), std::string::npos);
    for (const char* status : {"  0  ", "  1  ", "  2  "})
        EXPECT_NE(help.out.find(status), std::string::npos) << status;
    Result none = RunConsole({});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("Allowed options"), std::string::npos);
}

// Each rejected input exits with status 1, writes nothing to standard output, and starts standard
// error with "Error: " (rfind at position 0 matches only a prefix), followed by its reason and the
// usage text. The extension check is case-sensitive, and "dir.x/movie" is reported as having no
// extension although GetFileExtension returns "x/movie" for it.
TEST(ConsoleOptions, ErrorsGoToStandardErrorWithTheirReason)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        std::string input;
        std::string reason;
    } cases[] = {
        {"movie.SWF", "the extension .SWF is not taken; the converter takes .swf and .xml in lower case"},
        {"movie", "movie has no extension"},
        {"dir.x/movie", "dir.x/movie has no extension"},
        {"notes.txt", "the extension .txt is not taken; the converter takes a .swf file (into XML) or a .xml file"},
        {dir / "folder", dir / "folder" + " is a folder"},
    };
    for (const Case& c : cases) {
        Result r = RunConsole({c.input});
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.out, "") << c.input;
        EXPECT_EQ(r.err.rfind("Error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Allowed options"), std::string::npos) << c.input;
    }
    // Two input paths are refused like a bad one, and an unknown option also exits with status 1.
    Result two = RunConsole({"a.swf", "b.swf"});
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(two.out, "");
    EXPECT_EQ(two.err.rfind("Error: ", 0), 0u);
    EXPECT_NE(two.err.find("Allowed options"), std::string::npos);
    EXPECT_EQ(RunConsole({"--bogus"}).status, 1);
}

TEST(ConsoleConversion, SwfToXmlAndBack)
{
    TempDir dir;
    SwfMovieSafe movie;
    // 1010 and 8000 come out below as Width 50 and Height 400: each is divided by 20, and the half
    // left over from 1010 is dropped.
    movie.frameRate = 29.96875f;
    movie.frameSize = SwfRect(0, 0, 1010, 8000);
    auto label = std::make_shared<SwfFrameLabel>();
    // Line feed, tab and carriage return must survive the round trip; the XML holds them as &#10;,
    // &#9; and &#13;, since an XML reader turns those characters into spaces when they appear
    // literally in an attribute.
    label->Name.Assign("line\nbreak\tand\rreturn");
    movie.tags.AddTag(label);
    movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    movie.tags.AddTag(std::make_shared<SwfEnd>());
    movie.SaveToFile(dir / "movie.swf", 0);

    // With no -o the output keeps the input's stem and takes the other extension, and the result
    // line names that path.
    Result toXml = RunConsole({dir / "movie.swf"});
    EXPECT_EQ(toXml.status, 0) << toXml.err;
    EXPECT_EQ(toXml.out, dir / "movie.xml" + " has been created.\n");
    EXPECT_EQ(toXml.err, "");
    std::string xml = ReadText(dir / "movie.xml");
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                   "<Movie SwfVersion=\"7\" Width=\"50\" Height=\"400\" FrameRate=\"29.96875\" IsCompressed=\"false\">\n"
                   "    <FrameLabel Name=\"line&#10;break&#9;and&#13;return\" IsAnchor=\"false\" />\n"
                   "    <ShowFrame />\n"
                   "    <End />\n"
                   "</Movie>");

    // -o names the output; the reloaded movie must hold FrameLabel, ShowFrame and End, three tags,
    // with the label first.
    Result toSwf = RunConsole({dir / "movie.xml", "-o", dir / "back.swf"});
    EXPECT_EQ(toSwf.status, 0) << toSwf.err;
    EXPECT_EQ(toSwf.err, "");
    SwfMovieSafe back;
    back.LoadFromFile(dir / "back.swf");
    EXPECT_FALSE(back.compressed); // written as the document's IsCompressed says
    ASSERT_EQ(back.tags.GetCount(), 3u);
    auto backLabel = std::dynamic_pointer_cast<SwfFrameLabel>(back.tags.At(0));
    ASSERT_TRUE(backLabel);
    EXPECT_EQ(backLabel->Name.View(), "line\nbreak\tand\rreturn");
}

TEST(ConsoleConversion, EmptyMovieOnATerminal)
{
    TempDir dir;
    SwfMovieSafe movie;
    movie.SaveToFile(dir / "empty.swf", 9);
    // The empty movie is expected back with Width 550, Height 400, FrameRate 12 and IsCompressed
    // true. On a terminal standard error ends with a carriage return and ESC [2K, the five
    // characters the substr below takes.
    Result r = RunConsole({dir / "empty.swf"}, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dir / "empty.xml" + " has been created.\n");
    // The progress line, if any, is erased before the result line.
    EXPECT_EQ(r.err.substr(r.err.size() - 5), "\r\033[2K");
    EXPECT_EQ(ReadText(dir / "empty.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                          "<Movie SwfVersion=\"7\" Width=\"550\" Height=\"400\" FrameRate=\"12\" "
                                          "IsCompressed=\"true\">\n</Movie>");
}

// Status 2 marks a failure during conversion, as against 1 for bad arguments; the first two cases
// also check that a file already at the default output path keeps its old contents.
TEST(ConsoleConversion, FailuresPrintTheirLineOnStandardErrorAndKeepExistingOutput)
{
    TempDir dir;
    WriteText(dir / "bad.swf", "not a movie");
    WriteText(dir / "bad.xml", "keep me");
    // bad.swf cannot be read, so bad.xml, its default output, must still hold "keep me"
    // afterwards.
    Result unreadable = RunConsole({dir / "bad.swf"});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err.rfind("Unable to read " + dir / "bad.swf" + "\n", 0), 0u) << unreadable.err;
    EXPECT_EQ(ReadText(dir / "bad.xml"), "keep me");

    // The element cut off on the second line is reported with "(Line: 2)", and broken.swf, the
    // default output, keeps "old".
    WriteText(dir / "broken.xml", "<Movie>\n<End");
    WriteText(dir / "broken.swf", "old");
    Result invalid = RunConsole({dir / "broken.xml"});
    EXPECT_EQ(invalid.status, 2);
    EXPECT_EQ(invalid.err.rfind("Invalid XML: ", 0), 0u);
    EXPECT_NE(invalid.err.find("(Line: 2)"), std::string::npos);
    EXPECT_EQ(ReadText(dir / "broken.swf"), "old");

    // A document without a Movie root says what it holds instead.
    struct NoMovie {
        const char* text;
        const char* line;
    } noMovies[] = {
        {"", "Invalid XML: the document holds no element; a movie is a <Movie> element\n"},
        {"<?xml version=\"1.0\"?>\n<!-- nothing -->\n", "Invalid XML: the document holds no element; a movie is a <Movie> element\n"},
        {"<?xml version=\"1.0\"?>\n\n<movie/>", "Invalid XML: the root element is <movie>, not <Movie> (names are case-sensitive) (Line: 3)\n"},
        {"<Film>\n<Movie/>\n</Film>", "Invalid XML: the root element is <Film>, not <Movie> (Line: 1)\n"},
    };
    for (const NoMovie& c : noMovies) {
        WriteText(dir / "nomovie.xml", c.text);
        Result r = RunConsole({dir / "nomovie.xml"});
        EXPECT_EQ(r.status, 2) << c.text;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.line);
    }

    // A missing XML input is reported as being unable to generate its default output, missing.swf.
    Result missing = RunConsole({dir / "missing.xml"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err.rfind("Unable to generate " + dir / "missing.swf" + "\n", 0), 0u);

    SwfMovieSafe movie;
    movie.SaveToFile(dir / "ok.swf", 0);
    // The output's folder does not exist, so writing the XML fails with status 2.
    Result unwritable = RunConsole({dir / "ok.swf", "-o", dir / "no/such/dir/ok.xml"});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err.rfind("Unable to write ", 0), 0u) << unwritable.err;

    // A movie the model cannot write (a frame rate out of range) leaves no output behind.
    WriteText(dir / "rate.xml", "<Movie Width=\"100000000\"><End/></Movie>");
    // The oversized Width is expected to fail the conversion with status 2, and no rate.swf may
    // appear, not even an empty or partial one.
    Result overflow = RunConsole({dir / "rate.xml"});
    EXPECT_EQ(overflow.status, 2) << overflow.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "rate.swf"));
}

// Outputs that are not a plain new file: the kind of file is kept, and the input is never
// written over.
TEST(ConsoleOutput, KeepsModeFollowsLinksWritesPipesAndRefusesTheInput)
{
    TempDir dir;
    SaveMovie(dir / "movie.swf");
    // The reference text is a plain conversion to a new file, so the later cases compare against
    // what the converter itself writes.
    const std::string expected = [&] {
        EXPECT_EQ(RunConsole({dir / "movie.swf", "-o", dir / "plain.xml"}).status, 0);
        return ReadText(dir / "plain.xml");
    }();

    // An existing output of mode 600 stays 600.
    WriteText(dir / "private.xml", "old");
    // The mode is set before the run, so the converter replaces a file that already has mode 600;
    // the check masks the status down to the permission bits.
    std::filesystem::permissions(dir / "private.xml", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(RunConsole({dir / "movie.swf", "-o", dir / "private.xml"}).status, 0);
    EXPECT_EQ(ReadText(dir / "private.xml"), expected);
    EXPECT_EQ(std::filesystem::status(dir / "private.xml").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A link stays a link; the file it names is replaced.
    std::filesystem::create_directories(dir / "real");
    WriteText(dir / "real/target.xml", "old");
    // The link's target is relative and resolves from the folder holding link.xml; a count of one
    // entry in real afterwards shows no temporary file was left beside the target.
    std::filesystem::create_symlink("real/target.xml", dir / "link.xml");
    Result linked = RunConsole({dir / "movie.swf", "-o", dir / "link.xml"});
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xml"));
    EXPECT_EQ(ReadText(dir / "real/target.xml"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "real"), {}), 1); // no temporary left

    // A pipe takes the text as it comes, and stays a pipe. The reading end is opened first
    // (without waiting for a writer), so that a converter that wrote elsewhere leaves it
    // empty instead of blocking; the text is far below the pipe's capacity.
    ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    // Opening the read end with O_NONBLOCK returns at once although no writer exists yet, and with
    // a reader present the converter's open for writing can complete. The read loop ends at the
    // first call returning 0 or -1, so it cannot hang.
    const int pipe = ::open((dir / "pipe.xml").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_NE(pipe, -1);
    Result toPipe = RunConsole({dir / "movie.swf", "-o", dir / "pipe.xml"});
    std::string piped;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe, buffer, sizeof buffer)) > 0;)
        piped.append(buffer, size_t(n));
    ::close(pipe);
    EXPECT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_EQ(piped, expected);
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.xml"));

    // The input as its own output, by its name or through a link, is refused before
    // anything is written.
    const std::string before = ReadText(dir / "movie.swf");
    // same.xml links to movie.swf and "./doc.xml" spells doc.xml another way, so refusing all
    // three cases needs the files themselves compared, not the path strings.
    std::filesystem::create_symlink("movie.swf", dir / "same.xml");
    WriteText(dir / "doc.xml", expected);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{dir / "movie.swf", "-o", dir / "movie.swf"},
          std::vector<std::string>{dir / "movie.swf", "-o", dir / "same.xml"},
          std::vector<std::string>{dir / "doc.xml", "-o", dir / "./doc.xml"}}) {
        // args[2] is the output path in each case; the unchanged contents checked after the loop
        // show nothing was written.
        Result same = RunConsole(args);
        EXPECT_EQ(same.status, 2) << args[2];
        EXPECT_EQ(same.out, "");
        EXPECT_EQ(same.err.rfind("Error: the output ", 0), 0u) << same.err;
        EXPECT_NE(same.err.find("is the input file"), std::string::npos) << same.err;
    }
    EXPECT_EQ(ReadText(dir / "movie.swf"), before);
    EXPECT_EQ(ReadText(dir / "doc.xml"), expected);
}

TEST(ConsoleWarnings, ValuesTheReaderCannotTakeAreWarnedWithTheirLine)
{
    TempDir dir;
    // Lines count from the declaration: Color is on 3, CharacterId on 4, the bad base64 character
    // on 6 inside the CDATA begun on 5, and Shape on 8. 70000 is above 65535, the largest unsigned
    // 16-bit value.
    WriteText(dir / "odd.xml", "<?xml version=\"1.0\"?>\n"
                               "<Movie SwfVersion=\"8\" Width=\"550\" Height=\"400\" FrameRate=\"12\" IsCompressed=\"false\">\n"
                               "  <SetBackgroundColor Color=\"red\"/>\n"
                               "  <DefineBinaryData CharacterId=\"70000\">\n"
                               "    <Data><![CDATA[QUJD\n"
                               "    QU*D]]></Data>\n"
                               "  </DefineBinaryData>\n"
                               "  <Shape/>\n"
                               "  <ShowFrame/>\n"
                               "</Movie>");
    // Each warning reads "file:line: warning: ..." for a value the reader replaces or skips, and
    // the run still succeeds with status 0 after all four.
    Result r = RunConsole({dir / "odd.xml"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dir / "odd.swf" + " has been created.\n");
    const std::string file = dir / "odd.xml";
    EXPECT_EQ(r.err, file + ":3: warning: Color=\"red\" is not a colour; read as 0\n" +
                         file + ":4: warning: CharacterId=\"70000\" does not fit an unsigned 16-bit field; read as 0\n" +
                         file + ":6: warning: base64 data of <Data> stops at \"*\"; the 4 bytes before it are read\n" +
                         file + ":8: warning: <Shape> is not a tag; skipped\n");
    // The movie is what the reader makes of the text: the bytes before the stop are kept.
    SwfMovieSafe movie;
    movie.LoadFromFile(dir / "odd.swf");
    // SetBackgroundColor, DefineBinaryData and ShowFrame remain with Shape skipped, so the binary
    // data is tag 1, and its bytes must be the four the warning said were read.
    ASSERT_EQ(movie.tags.GetCount(), 3u);
    auto data = std::dynamic_pointer_cast<SwfDefineBinaryData>(movie.tags.At(1));
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->Data.GetItems()), data->Data.GetCount()), "ABCA");

    // The first hundred are printed, then how many more there were.
    std::string many = "<Movie>\n";
    for (int i = 0; i < 150; ++i)
        many += "<ShowFrame Frame=\"" + std::to_string(i) + "\"/>\n";
    WriteText(dir / "many.xml", many + "</Movie>");
    Result lots = RunConsole({dir / "many.xml"});
    EXPECT_EQ(lots.status, 0);
    EXPECT_EQ(std::count(lots.err.begin(), lots.err.end(), '\n'), 101);
    EXPECT_NE(lots.err.find(":101: warning: unknown attribute Frame of <ShowFrame>; ignored\n"), std::string::npos);
    EXPECT_EQ(lots.err.find(":102: warning:"), std::string::npos);
    EXPECT_TRUE(lots.err.ends_with(dir / "many.xml" + ": 50 more warnings\n")) << lots.err;
}

// The lambda given to Console is the clock, so now sets the time of each update. A stage maps a
// fraction into part of the whole: in stage 0.0 to 0.5, 0.0246 becomes 1.23 %, shown as 1.2, and
// 0.5 becomes 25 %. An update less than a tenth of a second after the last shown one is dropped,
// as is one that repeats or lowers the shown value.
TEST(ConsoleProgress, OneDecimalAtMostTenTimesASecondAndNeverBack)
{
    std::ostringstream out, err;
    double now = 0.0;
    Console console{out, err, true, [&] { return now; }};
    ProgressRepoter reporter(console);
    reporter.SetStage(0.0, 0.5);
    reporter.OnProgress(0.0246); // 1.23 %
    now = 0.05;
    reporter.OnProgress(0.5); // too soon
    now = 0.15;
    reporter.OnProgress(0.5); // 25 %
    now = 0.3;
    reporter.OnProgress(0.5); // no change
    // In stage 0.5 to 1.0, 0.2 maps to 0.5 + 0.2 × 0.5 = 0.6, shown as 60.0 %.
    reporter.SetStage(0.5, 1.0);
    now = 0.45;
    reporter.OnProgress(0.2); // 60 %
    now = 0.6;
    // The wider stage maps 0.1 to 10 %, below the 60 % already shown, so nothing is printed; 1.0
    // then reaches 100 %.
    reporter.SetStage(0.0, 1.0);
    reporter.OnProgress(0.1); // would go back
    now = 0.75;
    reporter.OnProgress(1.0);
    EXPECT_EQ(err.str(), "\r1.2 %\r25.0 %\r60.0 %\r100.0 %");
    EXPECT_EQ(out.str(), "");

    // A console that is not a terminal writes no progress at all.
    std::ostringstream quiet;
    Console pipe{out, quiet, false};
    ProgressRepoter silent(pipe);
    silent.OnProgress(0.5);
    EXPECT_EQ(quiet.str(), "");
}

TEST(ConsoleProgress, CoversReadingConvertingAndWriting)
{
    // The progress of each direction reaches the writing of the file: the last update
    // before the result line is beyond what reading alone reports.
    TempDir dir;
    SwfMovieSafe movie;
    // 200 labels of 2000 characters each make a sizeable movie; the XML from the first pass is the
    // input of the second.
    for (int i = 0; i < 200; ++i) {
        auto label = std::make_shared<SwfFrameLabel>();
        const std::string name(2000, char('a' + i % 26));
        label->Name.Assign(name.data(), uint32_t(name.size()));
        movie.tags.AddTag(label);
        movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    }
    movie.SaveToFile(dir / "labels.swf", 9);
    // The order matters: the first pass writes back.xml from labels.swf, and that file is copied
    // to labels.xml for the second pass, from XML to SWF.
    for (const std::string& input : {dir / "labels.swf", dir / "labels.xml"}) {
        std::ostringstream out, err;
        double now = 0.0;
        // Each read of the clock moves it a full second ahead, so no update is dropped as too
        // soon.
        Console console{out, err, true, [&] { return now += 1.0; }}; // every update is due
        const std::string output = dir / (input.ends_with(".swf") ? "back.xml" : "back.swf");
        std::vector<std::string> args = {"QorvConsole", input, "-o", output};
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        ASSERT_EQ(qorvconsole::Run(int(argv.size()), argv.data(), console), 0) << err.str();
        const std::string text = err.str();
        // Standard error ends with the five-character erase; starting the reverse search six
        // characters from the end skips that erase's carriage return and finds the one before the
        // last percentage, which stod reads up to the " %".
        const size_t last = text.rfind("\r", text.size() - 6);
        ASSERT_NE(last, std::string::npos) << text;
        const double shown = std::stod(text.substr(last + 1));
        EXPECT_GT(shown, 90.0) << input << ": " << text;
        if (input.ends_with(".swf"))
            std::filesystem::copy_file(output, dir / "labels.xml");
    }
}

// The sample must come back byte for byte after XML to SWF to XML, with no warning on the way; its
// path starts from the macro QORV_SOURCE_DIR.
TEST(ConsoleConversion, TheShippedSampleComesBackAsItIs)
{
    TempDir dir;
    std::string sample = std::string(QORV_SOURCE_DIR) + "/samples/sample.xml";
    Result toSwf = RunConsole({sample, "-o", dir / "sample.swf"});
    ASSERT_EQ(toSwf.status, 0) << toSwf.err;
    EXPECT_EQ(toSwf.err, ""); // the writer's own text gives no warning
    Result toXml = RunConsole({dir / "sample.swf"});
    ASSERT_EQ(toXml.status, 0) << toXml.err;
    EXPECT_EQ(ReadText(dir / "sample.xml"), ReadText(sample));
}

namespace {

// A movie of many scripts (and a sprite with one), large enough for its text to be written
// on several threads.
qorvtest::Bytes ManyScriptsMovie()
{
    using qorvtest::Bytes;
    // Builds 600 DoAction records whose texts run from 40 to 239 characters; a DefineSprite
    // holding a copy of record 300 follows that record, and the bytes 40 00 are added after
    // records 0, 100, ..., 500, six times in all.
    Bytes records;
    auto add = [&](const Bytes& record) { records.insert(records.end(), record.begin(), record.end()); };
    for (int i = 0; i < 600; ++i) {
        // Push "text..." and 1.5, then Add2, Pop and the end.
        Bytes body = {0x96};
        std::string text(40 + i % 200, char('a' + i % 26));
        // The length covers what follows its own two bytes: the 0x00 before the text, the text,
        // its closing zero and the nine bytes starting 0x06. For i = 0 the text has 40 characters,
        // giving 51; the longest text, 239 characters at i = 199, gives 250, so the high byte is
        // zero for every record here.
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
    // header, parsed from the same bytes with true passed, is written as the document's opening,
    // and the closing "\n</Movie>" is cut from the end of its text so that the tags can go before
    // it.
    SwfMovieSafe header;
    header.Parse(bytes.data(), bytes.size(), true);
    xml2swf::Swf2XmlContext ctx;
    std::string empty;
    xml2swf::WriteMovieXml(nullptr, 0, ctx, empty, header);
    const std::string end = "\n</Movie>";
    std::string text = empty.substr(0, empty.size() - end.size());
    // Each tag is written at nesting 1 with one shared context, one after another on this thread,
    // giving the order the threaded writer must match.
    for (const SwfTagPtr& tag : movie.tags.GetTags())
        xml2swf::WriteTagXml(text, *tag, 1, ctx);
    return text + end;
}

std::shared_ptr<SwfPlaceObject3> PlaceWithFilter(uint8_t filterId)
{
    // A PlaceObject3 with the filter-list flag and one filter of the given id; the threaded tests
    // expect writing it to fail with code 3 and "filter id N has no name" for the ids they use.
    auto place = std::make_shared<SwfPlaceObject3>();
    place->ExtendedValue = SwfPlaceObject3::FlagHasFilterList;
    auto filter = std::make_shared<SwfFilter>();
    filter->FilterId = filterId;
    place->Filters.Filters.push_back(filter);
    return place;
}

std::string WriteError(const SwfMovieSafe& movie)
{
    // Gives the error of writing the whole movie as "code message", or "none" when writing
    // succeeds, so it compares directly with the string built from the sequential writer's
    // exception.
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
    // The string starts with other text, so equality with expected shows that the writer replaces
    // its contents instead of appending.
    std::string xml = "left from before";
    xml2swf::WriteMovieXml(nullptr, 0, ctx, xml, movie);
    EXPECT_TRUE(xml == expected);
    // The shared context's nesting must be back at 0 once the movie is written.
    EXPECT_EQ(ctx.nesting, 0);

    std::vector<std::string> pieces;
    xml2swf::WriteMovieXmlPieces(nullptr, 0, ctx, pieces, movie);
    // More than one piece is required only when the machine has more than one hardware thread; on
    // any machine the pieces joined in order must equal the sequential text.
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
        // -i names the input here; the written file must match both on a terminal and off one.
        Result r = RunConsole({"-i", dir / "many.swf", "-o", dir / "many.xml"}, terminal);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(ReadText(dir / "many.xml") == expected) << terminal;
    }
}

TEST(ConsoleConversion, TextWrittenOnThreadsFailsWithTheEarliestTagsError)
{
    const qorvtest::Bytes bytes = ManyScriptsMovie();
    // Every case expects error code 3 from the tag that comes first in list order, whatever the
    // order in which the failing tags were inserted.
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
            // A position above 1000 counts back from the end of the list as it stands at that
            // insertion, tags inserted before it included. In the third case 202 goes 20 from the
            // end, then 203 goes 4 from the end of the longer list, so 202 comes first and its
            // error is expected.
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
        // The whole-movie writer, which may work on several threads, must report the same first
        // error as the one-tag-after-another writer above.
        EXPECT_EQ(WriteError(movie), c.error) << c.name;
    }
}

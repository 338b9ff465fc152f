// The movie: header, compression, loading and saving files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SwfControlTags.h"
#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {
// Returns the code of a thrown SwfException, or 0 when the call returns normally. Exceptions of
// any other type pass through to the test.
int CodeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

struct TempDir {
    TempDir()
    {
        // The process id and the test's name make the folder unique per run and per test. Anything
        // left from an earlier run under the same name is removed first, and the whole folder goes
        // away in the destructor.
        path = std::filesystem::temp_directory_path() / ("qorv-test-" + std::to_string(::getpid()) + "-" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

Bytes ReadFile(const std::filesystem::path& p)
{
    // Reads the whole file as bytes. A file that cannot be opened gives an empty result.
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}
} // namespace

TEST(SwfMovieSafe, DefaultMovieSavedUncompressed)
{
    SwfMovieSafe movie;
    SwfMemorySink sink;
    // Level 0 writes an uncompressed "FWS" movie. The stated length 0x15 equals the 21 bytes
    // written. After the frame rectangle come the frame rate "00 0C", which is 12.0 in 8.8 fixed
    // point with the fraction byte first, and a frame count of 0.
    ASSERT_EQ(movie.Write(sink, 0), 0);
    EXPECT_EQ(qorvtest::ToHex(sink.bytes), "46 57 53 07 15 00 00 00 78 00 05 5F 00 00 0F A0 00 00 0C 00 00");
}

TEST(SwfMovieSafe, FrameRateAndFrameCount)
{
    SwfMovieSafe movie;
    movie.frameRate = 29.97f;
    movie.frameCount = 99; // the writer counts ShowFrame tags instead
    movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    movie.tags.AddTag(std::make_shared<SwfEnd>());
    SwfMemorySink sink;
    ASSERT_EQ(movie.Write(sink, 0), 0);
    // Bytes 17 to 20 follow the 8-byte header and the 9-byte rectangle. 29.97 is stored as 0x1DF8:
    // 29 plus 0xF8/256 = 0.96875. That is why 29.96875 is read back. The frame count "02 00" comes
    // from the two ShowFrame tags, not from the 99 set above.
    EXPECT_EQ(qorvtest::ToHex(Bytes(sink.bytes.begin() + 17, sink.bytes.begin() + 21)), "F8 1D 02 00");
    SwfMovieSafe back;
    back.Parse(sink.bytes.data(), sink.bytes.size());
    EXPECT_EQ(back.frameRate, 29.96875f);
    EXPECT_EQ(back.frameCount, 2);
    EXPECT_EQ(back.tags.GetCount(), 3u);

    // 256 does not fit the 8.8 integer byte, so Write reports a model error instead of writing.
    movie.frameRate = 256.0f;
    SwfMemorySink refused;
    EXPECT_EQ(movie.Write(refused, 0), SwfMovieSafe::kModelError);
}

TEST(SwfMovieSafe, CompressedRoundTrip)
{
    SwfMovieSafe movie;
    for (int i = 0; i < 100; ++i)
        movie.tags.AddTag(std::make_shared<SwfShowFrame>());
    SwfMemorySink packed;
    // A non-zero level writes a zlib-compressed "CWS" movie. Writing the parsed movie again at
    // level 0 gives "FWS", with exactly the length GetFileLength reports.
    ASSERT_EQ(movie.Write(packed, 9), 0);
    EXPECT_EQ(packed.bytes[0], 'C');
    SwfMovieSafe back;
    back.Parse(packed.bytes.data(), packed.bytes.size());
    EXPECT_TRUE(back.compressed);
    EXPECT_EQ(back.tags.GetCount(), 100u);
    SwfMemorySink plain;
    ASSERT_EQ(back.Write(plain, 0), 0);
    EXPECT_EQ(plain.bytes[0], 'F');
    EXPECT_EQ(plain.bytes.size(), back.GetFileLength());
}

TEST(SwfMovieSafe, BadHeadersFailWithTheirCodes)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int code;
    } cases[] = {
        {"empty file", {}, 3},
        {"wrong third letter", Hex("46 57 58 07 08 00 00 00"), 5},
        {"not a movie", Hex("3C 3F 78 6D 6C"), 5},
        {"LZMA movie", Hex("5A 57 53 0D 20 00 00 00 01 02 03"), 5},
        {"header cut short", Hex("46 57 53 07 20"), 3},
        {"rectangle cut short", Hex("46 57 53 07 0A 00 00 00 78 00"), 3},
        {"compressed body of another length", Hex("43 57 53 07 20 00 00 00 78 9C 03 00 00 00 00 01"), 3},
        {"compressed length below the header", Hex("43 57 53 07 04 00 00 00 78 9C 03 00 00 00 00 01"), 3},
        {"compressed garbage", Hex("43 57 53 07 20 00 00 00 01 02 03 04"), 3},
        // Nine bytes of stream cannot expand to ten thousand.
        {"compressed length beyond what the stream can hold", Hex("43 57 53 07 18 27 00 00 78 9C 03 00 00 00 00 01 00"), 3},
    };
    // The stated length "18 27 00 00" is 10008 bytes, more than nine bytes of deflate stream can
    // expand to. "04 00 00 00" is smaller than the header itself.
    for (const Case& c : cases) {
        SwfMovieSafe movie;
        EXPECT_EQ(CodeOf([&] { movie.Parse(c.bytes.data(), c.bytes.size()); }), c.code) << c.name;
    }
}

TEST(SwfMovieSafe, HeaderOnlyLoad)
{
    Bytes bytes = qorvtest::MovieBytes(Hex("40 00"), 9);
    SwfMovieSafe movie;
    // The third argument stops after the header: version, rectangle, rate and count are filled in,
    // and no tags are read.
    movie.Parse(bytes.data(), bytes.size(), true);
    EXPECT_EQ(movie.version, 9);
    EXPECT_FALSE(movie.compressed);
    EXPECT_EQ(movie.frameSize.Xmax, 11000);
    EXPECT_EQ(movie.frameRate, 12.0f);
    EXPECT_EQ(movie.frameCount, 1);
    EXPECT_EQ(movie.tags.GetCount(), 0u);
}

TEST(SwfMovieSafe, SaveReplacesTheTargetOnlyWhenComplete)
{
    TempDir dir;
    std::filesystem::path target = dir.path / "movie.swf";
    {
        std::ofstream old(target, std::ios::binary);
        old << "old";
    }
    SwfMovieSafe movie;
    movie.tags.AddTag(std::make_shared<SwfEnd>());
    movie.SaveToFile(target, 9);
    SwfMovieSafe back;
    back.LoadFromFile(target);
    EXPECT_EQ(back.tags.GetCount(), 1u);
    // After a successful save the folder holds only the target. Any temporary used while writing
    // must be gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1); // no temporary left

    // A movie that cannot be written leaves the old file untouched and no temporary.
    Bytes before = ReadFile(target);
    // A negative frame rate makes the write fail, and the file written earlier must stay byte for
    // byte as it was.
    movie.frameRate = -1.0f;
    EXPECT_THROW(movie.SaveToFile(target, 9), SwfException);
    EXPECT_EQ(ReadFile(target), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);

    // A folder that does not exist fails with a file error.
    EXPECT_EQ(CodeOf([&] { movie.frameRate = 12; movie.SaveToFile(dir.path / "missing" / "x.swf", 0); }), kErrorFileWrite);
}

TEST(SwfMovieSafe, SaveThroughLinksReplacesTheFileTheyName)
{
    TempDir dir;
    SwfMovieSafe movie;
    movie.tags.AddTag(std::make_shared<SwfEnd>());
    SwfMemorySink expected;
    ASSERT_EQ(movie.Write(expected, 0), 0);
    std::filesystem::create_directories(dir.path / "a" / "b");
    // A chain of relative links: each is read from the folder of its link.
    std::filesystem::create_symlink("b/target.swf", dir.path / "a" / "inner.swf");
    std::filesystem::create_symlink("a/inner.swf", dir.path / "outer.swf");
    {
        std::ofstream old(dir.path / "a" / "b" / "target.swf", std::ios::binary);
        old << "old";
    }
    std::filesystem::permissions(dir.path / "a" / "b" / "target.swf", std::filesystem::perms(0640));
    // The save must replace the file at the end of the chain. Both links must stay links, the
    // target's 0640 permissions must be kept, and nothing extra may be left in folder a/b.
    movie.SaveToFile(dir.path / "outer.swf", 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "outer.swf"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "a" / "inner.swf"));
    EXPECT_EQ(ReadFile(dir.path / "a" / "b" / "target.swf"), expected.bytes);
    EXPECT_EQ(std::filesystem::status(dir.path / "a" / "b" / "target.swf").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "a" / "b"), {}), 1);

    // A link to a file not there yet: the file is created where it points.
    std::filesystem::create_symlink("a/b/new.swf", dir.path / "dangling.swf");
    // The dangling link's target does not exist yet. It is created at a/b/new.swf, and the link
    // itself is kept.
    movie.SaveToFile(dir.path / "dangling.swf", 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "dangling.swf"));
    EXPECT_EQ(ReadFile(dir.path / "a" / "b" / "new.swf"), expected.bytes);

    // A folder is not replaced, and a loop of links is an error.
    EXPECT_EQ(CodeOf([&] { movie.SaveToFile(dir.path / "a", 0); }), kErrorFileWrite);
    // The failed save must leave the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "a"));
    // Two links naming each other never reach a file, so the save fails with a file write error.
    std::filesystem::create_symlink("loop2.swf", dir.path / "loop1.swf");
    std::filesystem::create_symlink("loop1.swf", dir.path / "loop2.swf");
    EXPECT_EQ(CodeOf([&] { movie.SaveToFile(dir.path / "loop1.swf", 0); }), kErrorFileWrite);
}

TEST(SwfMovieSafe, LoadingMissingFileAndFolder)
{
    TempDir dir;
    SwfMovieSafe movie;
    EXPECT_EQ(CodeOf([&] { movie.LoadFromFile(dir.path / "none.swf"); }), kErrorFileOpen);
    // A folder can be opened but not read as a file, so it fails with an I/O error rather than an
    // open error.
    EXPECT_EQ(CodeOf([&] { movie.LoadFromFile(dir.path); }), kErrorFileIo);
}

// An uncompressed movie is read as stored: a header that states more bytes than the file
// holds (players play such files) or fewer changes nothing; the tags are those the file has.
TEST(SwfMovieSafe, UncompressedMovieIgnoresItsStatedLength)
{
    const Bytes movie = qorvtest::MovieBytes(Hex("43 02 FF 00 00 40 00 40 00"));
    struct Case {
        const char* name;
        uint32_t stated;
        size_t cut; // bytes cut from the end of the file
        size_t tags;
    } cases[] = {
        {"as stored", uint32_t(movie.size()), 0, 4},
        {"stated far above", 0xFFFFFFF0u, 0, 4},
        {"stated below, even below the header", 3, 0, 4},
        {"cut after the first tag, stated as before", uint32_t(movie.size()), 6, 1},
    };
    for (const Case& c : cases) {
        Bytes bytes(movie.begin(), movie.end() - long(c.cut));
        // Overwrites the little-endian stated length at bytes 4 to 7 of the header.
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = uint8_t(c.stated >> (8 * i));
        SwfMovieSafe loaded;
        Bytes saved = qorvtest::LoadAndSave(bytes, &loaded);
        EXPECT_EQ(loaded.tags.GetCount(), c.tags) << c.name;
        // Only uncut files are compared. The save writes the real length, so the stated value does
        // not survive into the output.
        if (c.cut == 0) {
            EXPECT_EQ(saved, movie) << c.name; // written with the length it really has
        }
    }
}

// A large file that does not start with a movie's signature is refused after its first
// bytes: this one (sparse, a terabyte long) could not be read whole.
TEST(SwfMovieSafe, SignatureIsCheckedBeforeTheFileIsRead)
{
    TempDir dir;
    const std::filesystem::path path = dir.path / "zeros.swf";
    // One zero byte, then a sparse resize to 2^40 bytes. The test is skipped where the file system
    // refuses that size.
    std::ofstream(path, std::ios::binary).put('\0');
    std::error_code error;
    std::filesystem::resize_file(path, uint64_t(1) << 40, error);
    if (error)
        GTEST_SKIP() << "no sparse file of a terabyte here: " << error.message();
    SwfMovieSafe movie;
    EXPECT_EQ(CodeOf([&] { movie.LoadFromFile(path); }), kErrorSignature);

    // A file shorter than a header fails as its bytes do.
    struct Case {
        const char* name;
        Bytes bytes;
        int code;
    } cases[] = {
        {"empty", {}, 3}, {"F", Hex("46"), 5}, {"FW", Hex("46 57"), 5}, {"FWS", Hex("46 57 53"), 3}, {"ZWS", Hex("5A 57 53"), 5},
    };
    // Each case truncates and rewrites the same file. "FWS" alone fails as a short header with 3,
    // while "F", "FW" and "ZWS" already fail on the signature with 5.
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        EXPECT_EQ(CodeOf([&] { movie.LoadFromFile(path); }), c.code) << c.name;
    }
}

TEST(ReadTextFile, TheFileAndOneZeroByteInOneBuffer)
{
    TempDir dir;
    const std::filesystem::path path = dir.path / "movie.xml";
    for (const std::string& text : {std::string(), std::string("<Movie />"), std::string(100000, 'x')}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        TextBuffer buffer = ReadTextFile(path);
        // The buffer holds the text plus one terminating zero byte. Its capacity equals that size,
        // which holds for the empty file and for 100000 bytes alike.
        ASSERT_EQ(buffer.size(), text.size() + 1);
        EXPECT_EQ(buffer.capacity(), text.size() + 1); // never grown, so never copied
        EXPECT_EQ(std::string(buffer.data()), text);
    }
    EXPECT_EQ(CodeOf([&] { ReadTextFile(dir.path / "none.xml"); }), kErrorFileOpen);
    EXPECT_EQ(CodeOf([&] { ReadTextFile(dir.path); }), kErrorFileIo);
}

// Bad input a user could plausibly hit: each gives its clear error line and a non-zero exit
// status, and no partial output replaces a file that was there.

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "QorvConsole.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "WellFormedCases.h"

using namespace qorvconsole;
using qorvtest::Bytes;
using qorvtest::Hex;

namespace {

// Gives each test its own scratch directory, named from the process id and the current test's
// name, and deletes it with everything in it when the test ends.
struct TempDir {
    TempDir()
    {
        path = std::filesystem::temp_directory_path() /
               ("qorv-bad-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears a leftover directory of the same name first, so the file counts below start from
        // an empty directory.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // any caller reads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A compressed movie of the given body.
Bytes Compressed(const Bytes& plain)
{
    // compressBound gives the worst-case size; compress2 then lowers n to the real length, and the
    // resize trims the buffer to that length.
    uLongf n = compressBound(uLong(plain.size()));
    Bytes z(n);
    // Only the bytes after the 8-byte header are deflated, at level 9, since the header stays
    // uncompressed.
    compress2(z.data(), &n, plain.data() + 8, uLong(plain.size() - 8), 9);
    z.resize(n);
    // Header bytes 1 to 7 are kept, so the stated length is still the uncompressed size; only the
    // signature byte changes, to the zlib form.
    Bytes movie(plain.begin(), plain.begin() + 8);
    movie[0] = 'C';
    movie.insert(movie.end(), z.begin(), z.end());
    return movie;
}

// Sprites nested n deep, each holding the next: DefineSprite(id, frames 0, child, End).
Bytes NestedSprites(int n)
{
    Bytes inner = {0x40, 0x00}; // a ShowFrame at the bottom
    for (int i = 0; i < n; ++i) {
        // Sprite id i+1 as a little-endian 16-bit value, then a frame count of 0; ids stay within
        // one byte for n up to 255.
        Bytes body = {uint8_t(i + 1), 0x00, 0x00, 0x00};
        body.insert(body.end(), inner.begin(), inner.end());
        // An End tag closes each sprite after the child it holds.
        body.insert(body.end(), {0x00, 0x00});
        uint32_t size = uint32_t(body.size());
        // Tag code 39 with length field 0x3F forces the long form: 39<<6|0x3F = 0x09FF, written FF
        // 09, then a 32-bit length. For n = 1 the body is 8 bytes and the result is 14 bytes.
        inner = {uint8_t((39 << 6 | 0x3F) & 0xFF), uint8_t((39 << 6 | 0x3F) >> 8), uint8_t(size), uint8_t(size >> 8),
                 uint8_t(size >> 16), uint8_t(size >> 24)};
        inner.insert(inner.end(), body.begin(), body.end());
    }
    return inner;
}

} // namespace

TEST(BadInput, EachFailsWithItsLineAndKeepsTheExistingOutput)
{
    TempDir dir;
    Bytes movie = qorvtest::MovieBytes(Hex("43 02 FF 00 00 40 00 40 00"));
    Bytes compressed = Compressed(movie);
    // Keeps the first half of the zlib stream, so inflating runs out of input.
    Bytes cutCompressed(compressed.begin(), compressed.begin() + long(compressed.size() / 2));
    Bytes corrupt = compressed;
    // Flips bits in every third byte from offset 10 onward, leaving the 8-byte header readable so
    // the failure comes from inflating.
    for (size_t i = 10; i < corrupt.size(); i += 3)
        corrupt[i] ^= 0x5A;
    // 200 levels of DefineSprite, all with the same id: well-formed XML that the generator is
    // expected to refuse.
    std::string deep = "<Movie>";
    for (int i = 0; i < 200; ++i)
        deep += "<DefineSprite Id=\"1\">";
    for (int i = 0; i < 200; ++i)
        deep += "</DefineSprite>";
    deep += "</Movie>";
    // 100000 unclosed elements, expected to fail in the XML parser itself rather than in
    // generation.
    std::string deeper = "<Movie>";
    for (int i = 0; i < 100000; ++i)
        deeper += "<a>";
    struct Case {
        const char* name;
        const char* file;
        std::string content;
        const char* firstLine; // the start of the first line printed
    } cases[] = {
        {"empty file", "empty.swf", "", "Unable to read "},
        {"a header only", "header.swf", std::string(movie.begin(), movie.begin() + 8), "Unable to read "},
        {"truncated in the rectangle", "cut1.swf", std::string(movie.begin(), movie.begin() + 12), "Unable to read "},
        {"wrong signature", "sig.swf", "GIF89a" + std::string(20, '\0'), "Unable to read "},
        {"LZMA movie", "lzma.swf", "ZWS\x0d" + std::string(40, '\1'), "Unable to read "},
        {"compressed stream cut", "zcut.swf", std::string(cutCompressed.begin(), cutCompressed.end()), "Unable to read "},
        {"compressed stream corrupt", "zbad.swf", std::string(corrupt.begin(), corrupt.end()), "Unable to read "},
        {"not XML", "text.xml", "this is not XML at all", "Invalid XML: "},
        {"no Movie root", "root.xml", "<?xml version=\"1.0\"?><Film/>", "Invalid XML: "},
        {"XML cut in a tag", "cut.xml", "<Movie><ShowFrame", "Invalid XML: "},
        {"deeply nested sprites in XML", "deep.xml", deep, "Unable to generate "},
        {"elements nested beyond what the parser takes", "deeper.xml", deeper, "Invalid XML: "},
        {"huge numbers", "huge.xml", "<Movie SwfVersion=\"7\" Width=\"99999999\" Height=\"5\"><ShowFrame/></Movie>",
         "Unable to generate "},
    };
    for (const Case& c : cases) {
        std::string input = dir / c.file;
        std::ofstream(input, std::ios::binary) << c.content;
        // The output takes the opposite extension: .swf input goes to .xml, anything else to .swf.
        std::string extension = std::filesystem::path(c.file).extension() == ".swf" ? ".xml" : ".swf";
        std::string output = dir / (std::string(c.file) + ".out" + extension);
        // A file already in place at the output path; it must still hold this text after the
        // failed run.
        std::ofstream(output, std::ios::binary) << "precious";
        const char* args[] = {"QorvConsole", input.c_str(), "-o", output.c_str()};
        std::ostringstream out, err;
        Console console{out, err, false};
        int status = qorvconsole::Run(4, args, console);
        EXPECT_NE(status, 0) << c.name;
        EXPECT_EQ(out.str(), "") << c.name;
        // rfind with position 0 only matches at the start, so this checks that the error begins
        // with the expected prefix.
        EXPECT_EQ(err.str().rfind(c.firstLine, 0), 0u) << c.name << ": " << err.str();
        EXPECT_EQ(ReadText(output), "precious") << c.name;
        // Counted before cleanup: only the input and the output may be present, so any extra entry
        // is an intermediate file the run did not remove.
        size_t files = size_t(std::distance(std::filesystem::directory_iterator(dir.path), {}));
        std::filesystem::remove(input);
        std::filesystem::remove(output);
        EXPECT_EQ(files, 2u) << c.name << ": a temporary file was left behind";
    }
}

// Text that is not well-formed XML fails as any bad XML does: the status for a failed
// conversion, the line and the message, and nothing written. What XML allows converts.
TEST(BadInput, XmlThatIsNotWellFormedIsRefusedWithItsLine)
{
    TempDir dir;
    const std::string input = dir / "movie.xml", output = dir / "movie.swf";
    for (const qorvtest::NotWellFormedCase& c : qorvtest::NotWellFormedCases()) {
        SCOPED_TRACE(c.name);
        std::ofstream(input, std::ios::binary) << c.text;
        // Removed so the existence check below reflects only this run.
        std::filesystem::remove(output);
        // With no -o, the output path is derived from the input, here movie.swf beside it.
        const char* args[] = {"QorvConsole", input.c_str()};
        std::ostringstream out, err;
        Console console{out, err, false};
        EXPECT_EQ(qorvconsole::Run(2, args, console), kExitFailed);
        EXPECT_EQ(out.str(), "");
        const std::string printed = err.str();
        EXPECT_EQ(printed.rfind("Invalid XML: ", 0), 0u) << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        // The message must end with the line number of the error in the form (Line: N) followed by
        // a newline.
        EXPECT_NE(printed.find("(Line: " + std::to_string(c.line) + ")\n"), std::string::npos) << printed;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    // Input that XML allows must still convert, with status kExitOk.
    for (const std::string& text : qorvtest::WellFormedMovies()) {
        std::ofstream(input, std::ios::binary) << text;
        const char* args[] = {"QorvConsole", input.c_str()};
        std::ostringstream out, err;
        Console console{out, err, false};
        EXPECT_EQ(qorvconsole::Run(2, args, console), kExitOk) << text << "\n" << err.str();
        EXPECT_TRUE(std::filesystem::exists(output));
    }
}

TEST(BadInput, DeeplyNestedSpritesInAMovieAreKeptWhole)
{
    TempDir dir;
    // Sprites nested beyond the model's limit: the outermost is kept as its bytes, and the
    // movie still converts both ways unchanged.
    Bytes movie = qorvtest::MovieBytes(NestedSprites(200));
    WriteBytes(dir / "deep.swf", movie);
    // The nullptr ends the list after argv[1]; with no -o, the XML is written to deep.xml, which
    // the second run reads.
    const char* toXml[] = {"QorvConsole", "", nullptr};
    std::string in = dir / "deep.swf";
    toXml[1] = in.c_str();
    std::ostringstream out, err;
    Console console{out, err, false};
    ASSERT_EQ(qorvconsole::Run(2, toXml, console), 0) << err.str();
    std::string xml = dir / "deep.xml", back = dir / "back.swf";
    const char* toSwf[] = {"QorvConsole", xml.c_str(), "-o", back.c_str()};
    ASSERT_EQ(qorvconsole::Run(4, toSwf, console), 0) << err.str();
    // Both movies are written back through the same writer, so the check compares their serialized
    // form and not the file bytes directly.
    libswf::SwfMovieSafe original, again;
    original.Parse(movie.data(), movie.size());
    again.LoadFromFile(back);
    libswf::SwfMemorySink a, b;
    original.Write(a, 0);
    again.Write(b, 0);
    EXPECT_EQ(a.bytes, b.bytes);
}

// An uncompressed movie whose header states more bytes than the file holds converts as stored,
// both ways: players play such files.
TEST(BadInput, OverstatedUncompressedMovieConverts)
{
    TempDir dir;
    Bytes movie = qorvtest::MovieBytes(Hex("43 02 FF 00 00 40 00 40 00"));
    Bytes stated = movie;
    // Bytes 4 to 6 are the low bytes of the header's length field; setting them to FF states at
    // least 16,777,215 bytes, far more than the file holds.
    stated[4] = 0xFF;
    stated[5] = 0xFF;
    stated[6] = 0xFF;
    WriteBytes(dir / "long.swf", stated);
    std::string in = dir / "long.swf", xml = dir / "long.xml", back = dir / "back.swf";
    const char* toXml[] = {"QorvConsole", in.c_str(), "-o", xml.c_str()};
    std::ostringstream out;
    // Both streams go to one buffer, so a failed assertion shows everything the run printed.
    Console console{out, out, false};
    ASSERT_EQ(qorvconsole::Run(4, toXml, console), 0) << out.str();
    // The tags after the header must still be read despite the overstated length.
    EXPECT_NE(ReadText(xml).find("<SetBackgroundColor"), std::string::npos);
    const char* toSwf[] = {"QorvConsole", xml.c_str(), "-o", back.c_str()};
    ASSERT_EQ(qorvconsole::Run(4, toSwf, console), 0) << out.str();
    libswf::SwfMovieSafe again;
    again.LoadFromFile(back);
    libswf::SwfMemorySink plain;
    // The rewritten movie is serialized again to compare it byte for byte with the one first
    // built.
    ASSERT_EQ(again.Write(plain, 0), 0);
    EXPECT_EQ(plain.bytes, movie); // the length it really has
}

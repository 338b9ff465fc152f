// Warnings of a reading: what the reader could not take as written, with its line. The
// reader reads the same with or without them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SwfOutputStream.h"
#include "TestSupport.h"
#include "TextCodecs.h"
#include "Xml2Swf.h"

using namespace libswf;
using namespace xml2swf;

namespace {

// Everything one reading gives, gathered so that a case can compare readings with and without
// warnings, or on one thread and on several.
struct Reading {
    bool ok = false;
    XmlErrorInfo error;
    // Only filled when the reading succeeds. Movie() sets IsCompressed="false", so the payload
    // bytes appear as written and can be searched for.
    std::vector<unsigned char> bytes; // the movie read, uncompressed
    std::vector<std::string> warnings; // "line: message"
    // The whole number of warnings, which may be larger than warnings.size() once the kept list is
    // full (500 counted against 100 kept below).
    size_t count = 0;
};

// Reads the text, writes the movie into memory and turns each kept warning into "line: message".
// With collect false the context gets no warning list, which gives the bytes to compare against.
Reading Read(const std::string& text, bool collect = true, bool parallel = false)
{
    Reading r;
    Xml2SwfContext ctx;
    XmlWarnings warnings;
    if (collect)
        ctx.warnings = &warnings;
    if (parallel) {
        // Parallel reading: a threshold of 0, runs of 1 byte and four threads, so that the kept
        // warnings can be checked against the one-thread order.
        ctx.parallelReadAbove = 0;
        ctx.readRunBytes = 1;
        ctx.readThreads = 4;
    } else {
        ctx.readThreads = 1;
    }
    std::vector<char> buffer(text.begin(), text.end());
    // This overload of ConvertXmlToMovie takes no length, so the end of the text is the appended
    // NUL.
    buffer.push_back('\0');
    std::shared_ptr<SwfMovieSafe> movie;
    r.ok = ConvertXmlToMovie(movie, r.error, ctx, buffer.data(), nullptr);
    if (r.ok) {
        SwfMemorySink sink;
        // Write must return 0; the movie's bytes are then kept for comparing and searching.
        EXPECT_EQ(movie->Write(sink, 0), 0);
        r.bytes = sink.bytes;
    }
    for (const XmlWarning& w : warnings.Kept())
        r.warnings.push_back(std::to_string(w.line) + ": " + w.message);
    r.count = warnings.Count();
    return r;
}

std::string Movie(const std::string& body)
{
    return "<Movie SwfVersion=\"10\" Width=\"550\" Height=\"400\" FrameRate=\"24\" IsCompressed=\"false\">\n" + body +
           "</Movie>\n";
}

} // namespace

// Each case puts one tag between two ShowFrame tags and expects exactly one warning for it. The
// values read are wrapped to the field's width: Depth="-5" becomes 65536 - 5 = 65531,
// LatencySeek="-40000" becomes 65536 - 40000 = 25536, and Reserved="300" in a byte becomes 300 -
// 256 = 44.
TEST(XmlWarnings, EachValueThatDoesNotReadOrFitIsReportedOnItsLine)
{
    struct Case {
        const char* tag; // one line inside the Movie, on line 2
        const char* warning;
    } cases[] = {
        // Numbers: not numbers, out of range, negative for an unsigned field.
        {"<ShowFrame/><RemoveObject2 Depth=\"abc\"/>", "Depth=\"abc\" is not a number; read as 0"},
        {"<RemoveObject2 Depth=\"70000\"/>", "Depth=\"70000\" does not fit an unsigned 16-bit field; read as 0"},
        {"<RemoveObject2 Depth=\"-5\"/>", "Depth=\"-5\" is negative for an unsigned 16-bit field; read as 65531"},
        {"<RemoveObject2 Depth=\" 5\"/>", "Depth=\" 5\" is not a number; read as 0"},
        {"<RemoveObject2 Depth=\"\"/>", "Depth=\"\" is not a number; read as 0"},
        {"<DefineShape4 ShapeId=\"1\"><Shapes><Line DX=\"1e3\" DY=\"0\"/></Shapes></DefineShape4>",
         "DX=\"1e3\" is not a number; read as 0"},
        {"<DefineShape4 ShapeId=\"1\"><Shapes><Line DX=\"0\" DY=\"99999999999\"/></Shapes></DefineShape4>",
         "DY=\"99999999999\" does not fit a signed 32-bit field; read as 0"},
        {"<CSMTextSettings TextId=\"1\" Thickness=\"1e99\" Sharpness=\"0\"/>",
         "Thickness=\"1e99\" does not fit a 32-bit float; read as 0"},
        {"<CSMTextSettings TextId=\"1\" Thickness=\"0\" Sharpness=\"x1\"/>", "Sharpness=\"x1\" is not a number; read as 0"},
        {"<SoundStreamHead2 SampleCount=\"1\" LatencySeek=\"-40000\"/>",
         "LatencySeek=\"-40000\" is negative for an unsigned 16-bit field; read as 25536"},
        // Bytes, colours, booleans, bit fields.
        {"<DefineBinaryData CharacterId=\"1\" Reserved=\"300\"/>", "Reserved=\"300\" does not fit a byte; read as 44"},
        {"<DefineBinaryData CharacterId=\"1\" Reserved=\"7abc\"/>", "Reserved=\"7abc\" has more than a number; read as 7"},
        {"<SetBackgroundColor Color=\"#ff00zz\"/>", "Color=\"#ff00zz\" is not a colour; read as 0"},
        {"<FrameLabel Name=\"a\" IsAnchor=\"yes\"/>", "IsAnchor=\"yes\" is neither true nor false; read as false"},
        {"<DefineShape4 ShapeId=\"1\" UseScalingStrokes=\"2\"/>",
         "UseScalingStrokes=\"2\" does not fit its field of 1 bit; read as 0"},
        // Words of a fixed set.
        {"<DefineBitsLossless CharacterId=\"1\" BitmapFormat=\"RGB32\"/>",
         "BitmapFormat=\"RGB32\" is not a bitmap format (Map8, RGB15 or RGB24); read as RGB24"},
        {"<SoundStreamHead2><PlaybackInfo SoundRate=\"48000Hz\"/></SoundStreamHead2>",
         "SoundRate=\"48000Hz\" is not a sound rate (5500Hz, 11025Hz, 22050Hz or 44100Hz); read as 0"},
        {"<DoAction><Actions><GetURL2 SendVarsMethod=\"PUT\"/></Actions></DoAction>",
         "SendVarsMethod=\"PUT\" is not a method (None, GET or POST); read as None"},
        // Filter colours are read as C numbers (0x... hexadecimal).
        {"<PlaceObject3 Depth=\"1\"><FilterList><DropShadowFilter DropShadowColor=\"0xFFg\"/></FilterList></PlaceObject3>",
         "DropShadowColor=\"0xFFg\" has more than a number; read as 255"},
        // Names the reader skips where the dialect has a fixed set.
        {"<Shape Id=\"1\"/>", "<Shape> is not a tag; skipped"},
        {"<DoAction><Actions><Stop/><Halt/></Actions></DoAction>", "<Halt> is not an action; skipped"},
        {"<DoAction><Actions><Push><Integer Value=\"1\"/><Int Value=\"2\"/></Push></Actions></DoAction>",
         "<Int> is not a push value; read as Undefined"},
        {"<DefineShape4 ShapeId=\"1\"><Shapes><Line DX=\"1\" DY=\"1\"/><Arc/></Shapes></DefineShape4>",
         "unknown element <Arc> in <Shapes>; skipped"},
        {"<PlaceObject2 Depth=\"1\" Alpha=\"0.5\"/>", "unknown attribute Alpha of <PlaceObject2>; ignored"},
        {"<DoAction><Actions/><Actions><Stop/></Actions></DoAction>", "unknown element <Actions> in <DoAction>; skipped"},
        {"<SetBackgroundColor Color=\"ff\"><Color/></SetBackgroundColor>",
         "unknown element <Color> in <SetBackgroundColor>; skipped"},
        // A name read exactly, written in another case, is read by nobody (once however many
        // readers look for it).
        {"<RemoveObject2 depth=\"5\"/>", "unknown attribute depth of <RemoveObject2>; ignored"},
        {"<PlaceObject2 Depth=\"1\"><ColorTransform mulA=\"5\" MulR=\"1\"/></PlaceObject2>",
         "unknown attribute mulA of <ColorTransform>; ignored"},
        {"<DefineShape4 ShapeId=\"1\"><ShapeBounds minX=\"1\"/></DefineShape4>",
         "unknown attribute minX of <ShapeBounds>; ignored"},
        {"<DefineBinaryData CharacterId=\"1\"><data>QUJD</data></DefineBinaryData>",
         "unknown element <data> in <DefineBinaryData>; skipped"},
        // Base64 that stops early keeps the bytes before the stop.
        {"<DefineBinaryData CharacterId=\"1\"><Data>QUJD QU#D</Data></DefineBinaryData>",
         "base64 data of <Data> stops at \"#\"; the 4 bytes before it are read"},
        {"<DefineBinaryData CharacterId=\"1\"><Data>\xc3\xa9QUJD</Data></DefineBinaryData>",
         "base64 data of <Data> stops at \"\xc3\xa9\"; nothing before it is read"},
        // Text from the document is escaped: a message cannot drive the terminal.
        {"<RemoveObject2 Depth=\"&#155;[2J\"/>", "Depth=\"\\xc2\\x9b[2J\" is not a number; read as 0"},
    };
    for (const Case& c : cases) {
        const std::string text = Movie("<ShowFrame/>\n" + std::string(c.tag) + "\n<ShowFrame/>\n");
        Reading with = Read(text);
        ASSERT_TRUE(with.ok) << c.tag;
        EXPECT_EQ(with.warnings, std::vector<std::string>{"3: " + std::string(c.warning)}) << c.tag;
        EXPECT_EQ(with.count, 1u) << c.tag;
        // The movie is the one read without warnings.
        EXPECT_TRUE(Read(text, false).bytes == with.bytes) << c.tag;
    }
}

// A payload of megabytes is decoded another way than a small one (into the array that keeps
// it): the same bytes come out, whole or cut short by a foreign character.
TEST(XmlWarnings, ALargePayloadReadsWholeOrUpToWhereItStops)
{
    // 3 MiB of varied bytes, so that the search for a prefix fails if the bytes come out shifted
    // or mixed up.
    std::vector<unsigned char> payload(3 << 20);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    std::string text = Base64Encode(payload.data(), payload.size());
    FormatBase64Block(text, 2); // lines and indentation, as the writer gives them
    // True when the payload bytes appear in the written movie as one unbroken run, in order.
    const auto contains = [](const std::vector<unsigned char>& movie, const unsigned char* data, size_t n) {
        return std::search(movie.begin(), movie.end(), data, data + n) != movie.end();
    };

    Reading whole = Read(Movie("<DefineBinaryData CharacterId=\"1\"><Data>" + text + "</Data></DefineBinaryData>\n"));
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.warnings, std::vector<std::string>{});
    EXPECT_TRUE(contains(whole.bytes, payload.data(), payload.size()));
    // The payload is held once. The header and the tag add fewer than 64 bytes.
    EXPECT_LT(whole.bytes.size(), payload.size() + 64);

    // A foreign character after 2 MiB of the bytes' characters, counted past the line breaks.
    const size_t keep = 2 << 20;
    // After the loop, at is the position just past the 2796200th base64 character. With keep =
    // 2097152, keep / 3 * 4 = 699050 * 4 = 2796200, and the spaces and line breaks of the
    // formatting are not counted.
    size_t at = 0;
    for (size_t characters = 0; characters < keep / 3 * 4; ++at)
        if (text[at] != ' ' && text[at] != '\n')
            ++characters;
    text.insert(at, "*");
    Reading cut = Read(Movie("<DefineBinaryData CharacterId=\"1\"><Data>" + text + "</Data></DefineBinaryData>\n"));
    ASSERT_TRUE(cut.ok);
    // 2796200 characters in groups of 4 decode to 699050 * 3 = 2097150 bytes, a little under keep.
    const size_t kept = keep / 3 * 3;
    const auto line = 2 + std::count(text.begin(), text.begin() + long(at), '\n');
    EXPECT_EQ(cut.warnings, std::vector<std::string>{std::to_string(line) + ": base64 data of <Data> stops at \"*\"; the " +
                                                     std::to_string(kept) + " bytes before it are read"});
    EXPECT_TRUE(contains(cut.bytes, payload.data(), kept));
    // The byte after the kept ones must be missing: nothing past the stop is read.
    EXPECT_FALSE(contains(cut.bytes, payload.data(), kept + 1));
    EXPECT_LT(cut.bytes.size(), kept + 64);
}

TEST(XmlWarnings, TheMovieHeader)
{
    struct Case {
        const char* attributes;
        const char* warning;
    } cases[] = {
        {"SwfVersion=\"300\"", "SwfVersion=\"300\" does not fit the version byte; read as 0"},
        {"Width=\"200000000\"", "Width=\"200000000\" is too large for a size in twips; read as 0"},
        {"FrameRate=\"256\"", "FrameRate=\"256\" is not a frame rate from 0 to 256; read as 0"},
        {"FrameRate=\"nan\"", "FrameRate=\"nan\" is not a frame rate from 0 to 256; read as 0"},
        {"IsCompressed=\"1\"", "IsCompressed=\"1\" is neither true nor false; read as false"},
        {"Compressed=\"true\"", "unknown attribute Compressed of <Movie>; ignored"},
        {"framerate=\"24\"", "unknown attribute framerate of <Movie>; ignored"},
        {"SWFVersion=\"8\"", "unknown attribute SWFVersion of <Movie>; ignored"},
    };
    for (const Case& c : cases) {
        Reading r = Read("<Movie " + std::string(c.attributes) + "><ShowFrame/></Movie>");
        ASSERT_TRUE(r.ok) << c.attributes;
        EXPECT_EQ(r.warnings, std::vector<std::string>{"1: " + std::string(c.warning)});
    }
}

// Uppercase booleans, signed decimal for 32-bit fields, whitespace inside base64, names in any
// case where the reader allows it, and text between tags must all read with no warning.
TEST(XmlWarnings, ValidTextAndWhatTheWriterGivesInSignedFormAreQuiet)
{
    const std::string text = Movie(
        "<FrameLabel Name=\"a\" IsAnchor=\"TRUE\"/>\n"
        // 32-bit fields that the writer gives in signed decimal read back silently.
        "<DoABC Flags=\"-1\" Name=\"x\"><DoABCData>AQID</DoABCData></DoABC>\n"
        "<PlaceObject3 Depth=\"1\"><FilterList><GlowFilter RGBA=\"-2147483648\"/></FilterList></PlaceObject3>\n"
        // 16-bit font metrics are signed.
        "<DefineFont3 FontId=\"1\" Ascent=\"-5\" Descent=\"-32768\" Leading=\"65535\"/>\n"
        "<DoAction><Actions><Push><Integer Value=\"-7\"/></Push><Compiled/></Actions></DoAction>\n"
        "<DefineBinaryData CharacterId=\"1\"><Data>QUJD\n\tQUJD==\n</Data></DefineBinaryData>\n"
        // Readers that take names in any case take these.
        "<DefineBitsLossless characterid=\"2\" BITMAPFORMAT=\"rgb15\"/>\n"
        "text between tags\n");
    Reading r = Read(text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
}

TEST(XmlWarnings, TheFirstHundredAreKeptInDocumentOrderAndTheRestCounted)
{
    std::string body;
    for (int i = 0; i < 250; ++i) {
        // Two warnings a line, met by the reader in the opposite order of the text.
        body += "<DefineShape4 ShapeId=\"1\"><LineStyles2><LineStyle Width=\"w" + std::to_string(i) +
                "\" MitterLimitFactor=\"m\"/></LineStyles2></DefineShape4>\n";
    }
    const std::string text = Movie(body);
    // Both ways of reading must keep the same first 100 warnings, in text order.
    for (bool parallel : {false, true}) {
        Reading r = Read(text, true, parallel);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.count, 500u);
        // The kept list stops at 100; the rest are only counted.
        ASSERT_EQ(r.warnings.size(), 100u);
        EXPECT_EQ(r.warnings[0], "2: Width=\"w0\" is not a number; read as 0");
        EXPECT_EQ(r.warnings[1], "2: MitterLimitFactor=\"m\" is not a number; read as 0");
        EXPECT_EQ(r.warnings[98], "51: Width=\"w49\" is not a number; read as 0");
        EXPECT_EQ(r.warnings[99], "51: MitterLimitFactor=\"m\" is not a number; read as 0");
    }
}

// ConvertXmlToTag reads a single tag. Its warnings carry lines within that text, and a refused
// name comes back as a reason, not as an error message.
TEST(XmlWarnings, OneTagReadAloneGivesItsWarningsAndTheReasonItIsNotATag)
{
    // The text is NUL-terminated because this call also takes no length.
    auto convert = [](const std::string& text, XmlWarnings& warnings, XmlErrorInfo& error) {
        Xml2SwfContext ctx;
        ctx.warnings = &warnings;
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        SwfTagPtr tag;
        return ConvertXmlToTag(buffer.data(), tag, ctx, error);
    };
    XmlWarnings warnings;
    XmlErrorInfo error;
    EXPECT_TRUE(convert("<RemoveObject2\n  Depth=\"x\"\n  Extra=\"1\"/>", warnings, error));
    ASSERT_EQ(warnings.Kept().size(), 2u);
    EXPECT_EQ(warnings.Kept()[0].line, 2);
    EXPECT_EQ(warnings.Kept()[0].message, "Depth=\"x\" is not a number; read as 0");
    EXPECT_EQ(warnings.Kept()[1].line, 3);
    EXPECT_EQ(warnings.Kept()[1].message, "unknown attribute Extra of <RemoveObject2>; ignored");

    EXPECT_FALSE(convert("\n<Shape/>", warnings, error));
    // The text itself is well formed, so no error line or message is set; only the reason tells
    // why no tag came out.
    EXPECT_EQ(error.line, -1);
    EXPECT_EQ(error.message, "");
    EXPECT_EQ(error.reason, "<Shape> is not a tag");
    EXPECT_EQ(error.reasonLine, 2);
    // A count of 1 shows that this reading started with an empty list, even though the earlier
    // reading left two warnings in it.
    ASSERT_EQ(warnings.Count(), 1u); // a new reading starts a new list
    EXPECT_EQ(warnings.Kept()[0].message, "<Shape> is not a tag; skipped");
}

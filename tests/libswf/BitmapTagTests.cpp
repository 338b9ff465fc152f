// Bitmap tags: each table case fills a tag, writes the body, reads it back and writes it
// again; the image bytes travel unchanged.

#include <gtest/gtest.h>

#include <tuple>

#include "SwfBitmapTags.h"
#include "SwfMovie.h"
#include "TagCaseTable.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;
using qorvtest::HexOf;
using qorvtest::SetBytes;
using qorvtest::TagCase;

TEST(BitmapTags, JpegTagsBothDirections)
{
    // Comparing GetCode as well tells DefineBits and DefineBitsJPEG2 apart, since both carry the
    // same fields.
    auto jpeg = [](const SwfDefineBits& t) { return std::tuple(t.GetCode(), t.characterId, HexOf(t.JPEGData)); };
    qorvtest::RunTagTable<SwfDefineBits>(
        {
            {"id and JPEG data", 10, "07 00 FF D8 FF D9", [](SwfDefineBits& t) {
                 t.characterId = 7;
                 SetBytes(t.JPEGData, "FF D8 FF D9");
             }},
            {"no data", 1, "01 00", [](SwfDefineBits& t) { t.characterId = 1; }},
        },
        jpeg);
    // The id 0x102 is written little-endian as 02 01, then the JPEG bytes fill the rest of the
    // body.
    qorvtest::RunTagTable<SwfDefineBitsJPEG2>(
        {{"same layout, own code", 10, "02 01 FF D8 00 FF D9", [](SwfDefineBitsJPEG2& t) {
              t.characterId = 0x102;
              SetBytes(t.JPEGData, "FF D8 00 FF D9");
          }}},
        jpeg);
    // JPEGTables has no id: its body is all data, and an empty body gives empty data.
    qorvtest::RunTagTable<SwfJPEGTables>(
        {
            {"the whole body", 10, "FF D8 FF DB 00 FF D9", [](SwfJPEGTables& t) { SetBytes(t.JPEGData, "FF D8 FF DB 00 FF D9"); }},
            {"empty body", 10, "", [](SwfJPEGTables&) {}},
        },
        [](const SwfJPEGTables& t) { return HexOf(t.JPEGData); });
    // The body is the id, a 32-bit little-endian length of the JPEG data, the JPEG bytes, then
    // alpha data to the end; the length 2 marks FF D8 as JPEG and 78 9C 03 00 as alpha.
    qorvtest::RunTagTable<SwfDefineBitsJPEG3>(
        {
            {"JPEG data and alpha plane", 10, "03 00 02 00 00 00 FF D8 78 9C 03 00", [](SwfDefineBitsJPEG3& t) {
                 t.characterId = 3;
                 SetBytes(t.JPEGData, "FF D8");
                 SetBytes(t.BitmapAlphaData, "78 9C 03 00");
             }},
            {"body ends with the JPEG data: no alpha", 10, "03 00 01 00 00 00 AA", [](SwfDefineBitsJPEG3& t) {
                 t.characterId = 3;
                 SetBytes(t.JPEGData, "AA");
             }},
            {"alpha only", 10, "03 00 00 00 00 00 BB", [](SwfDefineBitsJPEG3& t) {
                 // A length of 0 makes every byte after it alpha data, here BB.
                 t.characterId = 3;
                 SetBytes(t.BitmapAlphaData, "BB");
             }},
        },
        [](const SwfDefineBitsJPEG3& t) { return std::tuple(t.characterId, HexOf(t.JPEGData), HexOf(t.BitmapAlphaData)); });
    // JPEG4 puts the 16-bit DeblockParam between the length and the data: 0x100 is written as 00
    // 01 before FF D8.
    qorvtest::RunTagTable<SwfDefineBitsJPEG4>(
        {
            {"deblocking between length and data", 10, "04 00 02 00 00 00 00 01 FF D8 78 9C", [](SwfDefineBitsJPEG4& t) {
                 t.characterId = 4;
                 t.DeblockParam = 0x100;
                 SetBytes(t.JPEGData, "FF D8");
                 SetBytes(t.BitmapAlphaData, "78 9C");
             }},
            {"empty", 10, "04 00 00 00 00 00 00 00", [](SwfDefineBitsJPEG4& t) { t.characterId = 4; }},
        },
        [](const SwfDefineBitsJPEG4& t) {
            return std::tuple(t.characterId, t.DeblockParam, HexOf(t.JPEGData), HexOf(t.BitmapAlphaData));
        });
}

TEST(BitmapTags, LosslessBothDirections)
{
    // Shared by both lossless tables; GetCode separates the two classes.
    auto fields = [](const SwfDefineBitsLossless& t) {
        return std::tuple(t.GetCode(), t.characterId, int(t.BitmapFormat), t.BitmapWidth, t.BitmapHeight,
                          int(t.BitmapColorTableSize), HexOf(t.PngData));
    };
    qorvtest::RunTagTable<SwfDefineBitsLossless>(
        {
            {"colour-mapped has the table size byte", 10, "09 00 03 10 00 20 00 FF 78 9C", [](SwfDefineBitsLossless& t) {
                 // BitmapFormat keeps its default here, which the bytes show as 03; width 16 and
                 // height 32 are 10 00 and 20 00, and the table size 255 is the FF byte.
                 t.characterId = 9;
                 t.BitmapWidth = 16;
                 t.BitmapHeight = 32;
                 t.BitmapColorTableSize = 255;
                 SetBytes(t.PngData, "78 9C");
             }},
            {"15-bit has none", 10, "09 00 04 01 00 01 00 78", [](SwfDefineBitsLossless& t) {
                 t.characterId = 9;
                 t.BitmapFormat = 4;
                 t.BitmapWidth = t.BitmapHeight = 1;
                 t.BitmapColorTableSize = 200; // held, not written for this format
                 SetBytes(t.PngData, "78");
             }},
            {"24-bit without data", 10, "09 00 05 00 00 00 00", [](SwfDefineBitsLossless& t) {
                 t.characterId = 9;
                 t.BitmapFormat = 5;
             }},
        },
        [&](const SwfDefineBitsLossless& t) {
            // Both the built and the read tag pass through this lambda, so clearing the table size
            // on each side lets the format 4 and 5 cases compare equal although only the built tag
            // holds 200.
            auto f = fields(t);
            if (t.BitmapFormat != 3)
                std::get<5>(f) = 0; // the table size is not in the file for this format
            return f;
        });
    qorvtest::RunTagTable<SwfDefineBitsLossless2>(
        {{"same layout, own code", 10, "0A 00 05 02 00 03 00 78 DA", [](SwfDefineBitsLossless2& t) {
              t.characterId = 10;
              t.BitmapFormat = 5;
              t.BitmapWidth = 2;
              t.BitmapHeight = 3;
              SetBytes(t.PngData, "78 DA");
          }}},
        fields);
}

TEST(BitmapTags, LosslessFormatDecidesTheTableByteAndHeaderIsAlwaysLong)
{
    // Format 4 has no table size byte, so setting 7 leaves the written body exactly as read.
    auto tag = qorvtest::ReadTagBody<SwfDefineBitsLossless>(Hex("01 00 04 01 00 01 00 AA"));
    tag->BitmapColorTableSize = 7;
    EXPECT_EQ(qorvtest::WriteTagBody(*tag), Hex("01 00 04 01 00 01 00 AA"));
    tag->BitmapFormat = 3; // now the held table size is counted and written
    // The 07 lands between the height and the data, making the body one byte longer.
    EXPECT_EQ(qorvtest::WriteTagBody(*tag), Hex("01 00 03 01 00 01 00 07 AA"));

    // A few bytes still take the 6-byte record header, also when read from a short one.
    SwfDefineBitsLossless2 built;
    // A default lossless2 tag has format 3, so its eight-byte body is id, format, width, height
    // and the table size byte, all zero but the format.
    Bytes record = qorvtest::WriteTagRecord(built);
    EXPECT_EQ(qorvtest::ToHex(record), "3F 09 08 00 00 00 00 00 03 00 00 00 00 00");
    // The short-header body is seven bytes; after load and save the same body follows a long
    // header that carries the length 07 00 00 00.
    Bytes movie = qorvtest::MovieBytes(Hex("07 05 01 00 05 00 00 00 00")); // code 20 in a short header
    Bytes longForm = qorvtest::MovieBytes(Hex("3F 05 07 00 00 00 01 00 05 00 00 00 00"));
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie)), qorvtest::ToHex(longForm));

    // JPEGTables with an empty body is a header alone.
    SwfJPEGTables tables;
    // Unlike the lossless tags, JPEGTables is written with a two-byte header.
    EXPECT_EQ(qorvtest::WriteTagRecord(tables), Hex("00 02"));
}

TEST(BitmapTags, BodiesThatDoNotHoldTheirFieldsAreRefused)
{
    // Each case names its tag by a code that the switch maps to the reading class; every body must
    // be refused with code 3.
    struct Case {
        const char* name;
        int code;
        const char* body;
    } cases[] = {
        {"DefineBits without its id", 6, "07"},
        {"JPEG3 length beyond the body", 35, "01 00 05 00 00 00 AA BB"},
        {"JPEG3 length of 4 GiB", 35, "01 00 FF FF FF FF AA"},
        {"JPEG3 without its length", 35, "01 00 02 00"},
        {"JPEG4 length beyond what the deblocking leaves", 90, "01 00 02 00 00 00 00 00 AA"},
        {"lossless format 6", 20, "01 00 06 01 00 01 00"},
        {"lossless format 0", 36, "01 00 00 01 00 01 00"},
        {"lossless without its height", 20, "01 00 05 01 00"},
        {"colour-mapped without its table size", 20, "01 00 03 01 00 01 00"},
    };
    for (const Case& c : cases) {
        Bytes body = Hex(c.body);
        int code = 0;
        switch (c.code) {
        case 6: code = qorvtest::ReadErrorCode<SwfDefineBits>(body); break;
        case 35: code = qorvtest::ReadErrorCode<SwfDefineBitsJPEG3>(body); break;
        case 90: code = qorvtest::ReadErrorCode<SwfDefineBitsJPEG4>(body); break;
        case 20: code = qorvtest::ReadErrorCode<SwfDefineBitsLossless>(body); break;
        case 36: code = qorvtest::ReadErrorCode<SwfDefineBitsLossless2>(body); break;
        }
        // A code missing from the switch leaves 0 here and fails this check.
        EXPECT_EQ(code, 3) << c.name;
    }
}

TEST(BitmapTags, MovieKeepsImageBytesAndRefusedBodiesRaw)
{
    // A loaded movie hands its bitmaps to the classes; an unreadable one stays raw.
    Bytes records = Hex("3F 05 09 00 00 00 01 00 05 02 00 02 00 78 9C"  // DefineBitsLossless
                        "C7 08 01 00 04 00 00 00 AA"                    // DefineBitsJPEG3, length too long
                        "04 02 FF D8 FF D9");                            // JPEGTables
    // The JPEG3 record promises 4 bytes of JPEG data but holds only AA after its length, so it
    // stays raw.
    Bytes movie = qorvtest::MovieBytes(records);
    SwfMovieSafe m;
    // The saved movie matches the loaded one byte for byte, the raw tag included.
    EXPECT_EQ(qorvtest::ToHex(qorvtest::LoadAndSave(movie, &m)), qorvtest::ToHex(movie));
    ASSERT_EQ(m.tags.GetCount(), 4u);
    auto* lossless = dynamic_cast<SwfDefineBitsLossless*>(m.tags.At(0).get());
    ASSERT_NE(lossless, nullptr);
    // The image bytes after the lossless header reach PngData unchanged.
    EXPECT_EQ(HexOf(lossless->PngData), "78 9C");
    EXPECT_TRUE(m.tags.At(1)->IsRaw());
    EXPECT_NE(dynamic_cast<SwfJPEGTables*>(m.tags.At(2).get()), nullptr);
}

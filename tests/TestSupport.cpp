/*
 * Implements the byte-level test helpers: hex fixtures are parsed and printed, tag records and
 * whole uncompressed movies are built by hand, and tags are prepared, sized and written through a
 * fresh SwfIoContext. WriteTagRecord sizes a tag once on a context with no sink and again inside
 * WriteWith, then checks the bytes written against the first record length. WriteTagBody, BodyHex
 * and WriteErrorCode all go through WriteTagRecord. MovieBytes fills in its file length only after
 * the records and the optional End are appended.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "SwfOutputStream.h"

namespace qorvtest {

Bytes Hex(std::string_view text)
{
    Bytes out;
    // Holds the first digit of a pair still waiting for its second, or -1 when none waits; "4A"
    // sets high to 4, then pushes 0x4A.
    int high = -1;
    for (char c : text) {
        // The cast keeps a negative char away from isspace, where it is undefined.
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            throw std::invalid_argument("not a hex digit in fixture");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<unsigned char>(high << 4 | v));
            high = -1;
        }
    }
    // A lone trailing digit is refused rather than dropped.
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits in fixture");
    return out;
}

std::string Repeat(std::string_view text, int n)
{
    std::string out;
    // Clamping keeps a negative n from turning into a huge size_t; the loop then adds nothing and
    // the result is empty.
    out.reserve(text.size() * size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

std::string ToHex(const Bytes& bytes)
{
    // Upper-case digits with one space between bytes and none at either end, the form Hex reads
    // back; an empty vector gives an empty string.
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            s += ' ';
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// Members are built in declaration order, so bytes holds its copy before in points at it, and in
// exists before ctx takes its address.
Reader::Reader(const Bytes& data, uint8_t version)
    : bytes(data), in(bytes.data(), uint32_t(bytes.size())), ctx(version, &in, nullptr)
{
    // The context is pointed at the empty movie so that tags read through it find its flag tables
    // and tag list.
    ctx.movie = &movie;
    ctx.tagFlags = movie.tagFlags;
    ctx.actionFlags = movie.actionFlags;
    ctx.tagList = &movie.tags;
}

Bytes WriteWith(const std::function<void(libswf::SwfIoContext&)>& write, uint8_t version)
{
    libswf::SwfMemorySink sink;
    {
        // The context lives in its own block, so it is destroyed before the sink's bytes are
        // returned.
        libswf::SwfIoContext ctx(version, &sink);
        write(ctx);
        // Align pads a partly filled byte of bit fields; Flush then hands the buffered output to
        // the sink.
        ctx.GetOutputStream().Align();
        EXPECT_TRUE(ctx.GetOutputStream().Flush());
    }
    return sink.bytes;
}

Bytes WriteTagRecord(libswf::SwfTag& tag, uint8_t version)
{
    // This context has no sink and only yields the length the written bytes must match.
    libswf::SwfIoContext sizing(version);
    sizing.tagCode = tag.GetCode();
    tag.Prepare(sizing);
    tag.Size(sizing);
    uint64_t expected = tag.GetRecordLength();
    Bytes out = WriteWith(
        [&](libswf::SwfIoContext& ctx) {
            ctx.tagCode = tag.GetCode();
            tag.Prepare(ctx);
            tag.Size(ctx);
            // The length from sizing goes into the context so the record header is written with
            // it.
            ctx.tagLength = uint32_t(tag.GetRecordLength());
            tag.Write(ctx);
        },
        version);
    EXPECT_EQ(out.size(), expected) << "bytes written differ from the cached size of tag " << tag.GetCode();
    return out;
}

Bytes WriteTagBody(libswf::SwfTag& tag, uint8_t version)
{
    Bytes record = WriteTagRecord(tag, version);
    // The long header adds a four-byte length to the two-byte code and length field.
    size_t header = tag.NeedsLongHeader() ? 6 : 2;
    if (record.size() < header)
        return {};
    return Bytes(record.begin() + header, record.end());
}

Bytes Record(uint16_t code, const Bytes& body, bool longForm)
{
    Bytes r;
    // Six low bits of 0x3F mark the long form, so a short header holds at most 62; code 74 with a
    // 12-byte body gives 74<<6|12 = 0x128C, written 8C 12.
    if (body.size() < 63 && !longForm) {
        uint16_t h = uint16_t(code << 6 | body.size());
        r = {uint8_t(h), uint8_t(h >> 8)};
    } else {
        uint16_t h = uint16_t(code << 6 | 0x3F);
        uint32_t n = uint32_t(body.size());
        r = {uint8_t(h), uint8_t(h >> 8), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    }
    r.insert(r.end(), body.begin(), body.end());
    return r;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string BodyHex(libswf::SwfTag& tag, uint8_t version) { return ToHex(WriteTagBody(tag, version)); }

// Only SwfException is caught; other exceptions propagate, and failed expectations inside
// WriteTagRecord still count.
int WriteErrorCode(libswf::SwfTag& tag, uint8_t version)
{
    try {
        WriteTagRecord(tag, version);
    } catch (const libswf::SwfException& e) {
        return e.GetCode();
    }
    return 0;
}

Bytes MovieBytes(const Bytes& records, uint8_t version, bool withEnd)
{
    // FWS, version, length; RECT 0..11000 x 0..8000 (9 bytes); 12 fps; 1 frame.
    Bytes movie = {'F', 'W', 'S', version, 0, 0, 0, 0};
    Bytes rect = Hex("78 00 05 5F 00 00 0F A0 00");
    movie.insert(movie.end(), rect.begin(), rect.end());
    // The frame count is the number of top-level ShowFrame records, as the writer counts.
    uint16_t frames = 0;
    // Walks headers while two bytes remain and stops when a long length is cut off; "40 00 4A 00
    // 01 02 03" counts code 1 twice, and its stated length of 10 moves p past the end.
    for (size_t p = 0; p + 2 <= records.size();) {
        uint32_t h = records[p] | records[p + 1] << 8;
        uint64_t n = h & 0x3F;
        p += 2;
        if (n == 0x3F) {
            if (p + 4 > records.size())
                break;
            n = records[p] | records[p + 1] << 8 | records[p + 2] << 16 | uint32_t(records[p + 3]) << 24;
            p += 4;
        }
        if ((h >> 6) == 1)
            ++frames;
        p += n;
    }
    // Frame rate 12 as 8.8 fixed point, then the 16-bit frame count, both little-endian.
    movie.insert(movie.end(), {0x00, 0x0C, uint8_t(frames), uint8_t(frames >> 8)});
    movie.insert(movie.end(), records.begin(), records.end());
    if (withEnd)
        movie.insert(movie.end(), {0x00, 0x00});
    // The length covers the whole file, header included, so it is patched in last.
    uint32_t n = uint32_t(movie.size());
    movie[4] = uint8_t(n);
    movie[5] = uint8_t(n >> 8);
    movie[6] = uint8_t(n >> 16);
    movie[7] = uint8_t(n >> 24);
    return movie;
}

Bytes LoadAndSave(const Bytes& data, libswf::SwfMovieSafe* loaded)
{
    libswf::SwfMovieSafe local;
    // A caller's movie receives the parse so its tags can be looked at afterwards.
    libswf::SwfMovieSafe& movie = loaded ? *loaded : local;
    movie.Parse(data.data(), data.size());
    libswf::SwfMemorySink sink;
    EXPECT_EQ(movie.Write(sink, 0), 0);
    return sink.bytes;
}

std::vector<std::filesystem::path> CorpusMovies()
{
    // A missing directory gives an empty list; the ".swf" match is exact, and sorting keeps the
    // order the same from run to run.
    const std::filesystem::path dir = std::filesystem::path(QORV_SOURCE_DIR) / ".." / "shared" / "corpus";
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(dir))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".swf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace qorvtest

// Writes the hand-made seeds of the SWF harness into a directory: compressed movies that
// inflate to a thousand times what they hold (a body of zeros, a large binary payload), a
// compressed movie that states more than its stream gives, and an uncompressed movie whose
// header states more bytes than it holds. A reading that copies the body as it grows shows on
// them (the harness measures what reading holds), at sizes that read in a second.
//
//   MakeSeeds DIRECTORY

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void PutU16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void PutU32(Bytes& b, uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// The body after the 8-byte header: an empty stage, 24 frames per second, one frame.
Bytes MovieStart()
{
    return {0x00, 0x00, 0x18, 0x01, 0x00};
}

// A tag record with a long header.
void PutLongTag(Bytes& b, uint16_t code, uint32_t length)
{
    PutU16(b, uint32_t(code) << 6 | 0x3F);
    PutU32(b, length);
}

// Deflates `head`, then `zeros` zero bytes, then `tail`, in one zlib stream.
Bytes Deflate(const Bytes& head, uint64_t zeros, const Bytes& tail)
{
    z_stream zs{};
    deflateInit(&zs, 9);
    Bytes out;
    std::vector<unsigned char> chunk(1 << 16), block(1 << 20, 0);
    auto pump = [&](const unsigned char* data, size_t n, int flush) {
        zs.next_in = const_cast<unsigned char*>(data);
        zs.avail_in = uInt(n);
        do {
            zs.next_out = chunk.data();
            zs.avail_out = uInt(chunk.size());
            deflate(&zs, flush);
            out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    pump(head.data(), head.size(), Z_NO_FLUSH);
    while (zeros > 0) {
        const size_t n = size_t(std::min<uint64_t>(zeros, block.size()));
        pump(block.data(), n, Z_NO_FLUSH);
        zeros -= n;
    }
    pump(tail.data(), tail.size(), Z_FINISH);
    deflateEnd(&zs);
    return out;
}

Bytes Compressed(uint32_t statedLength, const Bytes& stream)
{
    Bytes file = {'C', 'W', 'S', 10};
    PutU32(file, statedLength);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

bool Save(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSeeds DIRECTORY\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;

    // 8 MB of zeros after the header: the first zero bytes of the tags are an End tag.
    {
        const uint64_t zeros = uint64_t(8) << 20;
        Bytes head = MovieStart();
        Bytes stream = Deflate(head, zeros, {});
        ok &= Save(dir / "bomb-zeros.swf", Compressed(uint32_t(8 + head.size() + zeros), stream));
    }
    // A DefineBinaryData of 256 KB of zeros, then ShowFrame and End.
    {
        const uint32_t payload = 256u << 10;
        Bytes head = MovieStart();
        PutLongTag(head, 87, 6 + payload);
        PutU16(head, 1);
        PutU32(head, 0);
        Bytes tail = {0x40, 0x00, 0x00, 0x00};
        Bytes stream = Deflate(head, payload, tail);
        ok &= Save(dir / "bomb-payload.swf",
                   Compressed(uint32_t(8 + head.size() + payload + tail.size()), stream));
    }
    // A stream of 4 KB that states a thousand times its size, more than its zeros.
    {
        Bytes head = MovieStart();
        Bytes stream = Deflate(head, 4u << 20, {0x40, 0x00, 0x00, 0x00});
        ok &= Save(dir / "overstated.swf", Compressed(uint32_t(stream.size() * 1000), stream));
    }
    // An uncompressed movie whose header states a megabyte more than it holds.
    {
        Bytes file = {'F', 'W', 'S', 10};
        Bytes body = MovieStart();
        body.insert(body.end(), {0x40, 0x00, 0x00, 0x00});
        PutU32(file, uint32_t(8 + body.size() + (1u << 20)));
        file.insert(file.end(), body.begin(), body.end());
        ok &= Save(dir / "overstated-plain.swf", file);
    }
    return ok ? 0 : 1;
}

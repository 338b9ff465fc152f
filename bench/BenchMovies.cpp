/*
 * Builds benchmark inputs from a folder of SWF files. LoadWorkloads reads each .swf file, unpacks
 * its body with Body and keeps only the files the library can parse. Each kept file is stored
 * recompressed at zlib level 9 with its own version. Records splits a body into top-level tag
 * records; records with certain codes feed two larger movies, which BuildBody assembles and
 * CompressedMovie wraps, repeating the records until a target size is reached.
 */
#include "BenchMovies.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>

#include "SwfMovie.h"

namespace qorvbench {

namespace {

// code is the header's upper ten bits; bytes holds a copy of the whole record, so it can be pasted
// into another body unchanged.
struct Record {
    int code;
    Bytes bytes; // header and body
};

// Top-level tag records of a body (the End tag excluded).
std::vector<Record> Records(const Bytes& body)
{
    std::vector<Record> out;
    if (body.empty())
        return out;
    // Skips what comes before the first tag. The top five bits of the first byte give a field
    // width; five bits plus four fields of that width are rounded up to whole bytes, and four more
    // bytes follow. Example: a width of 11 gives 49 bits, which is 7 bytes, so the first tag
    // starts at 11.
    size_t p = (5 + 4 * size_t(body[0] >> 3) + 7) / 8 + 4;
    while (p + 2 <= body.size()) {
        size_t start = p;
        unsigned h = body[p] | body[p + 1] << 8;
        // The low six bits hold the length; the value 0x3F means that a four-byte, low-byte-first
        // length follows.
        uint64_t n = h & 0x3F;
        p += 2;
        if (n == 0x3F) {
            if (p + 4 > body.size())
                break;
            n = body[p] | body[p + 1] << 8 | body[p + 2] << 16 | uint64_t(body[p + 3]) << 24;
            p += 4;
        }
        // A length that runs past the end, or a tag code of 0, ends the scan, so only the records
        // before that point are returned.
        if (p + n > body.size() || (h >> 6) == 0)
            break;
        p += n;
        out.push_back({int(h >> 6), Bytes(body.begin() + long(start), body.begin() + long(p))});
    }
    return out;
}

// A movie body: the default stage, 24 fps, the records, a ShowFrame and an End.
Bytes BuildBody(const std::vector<const Record*>& records)
{
    Bytes body = {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x00, 0x18, 0x01, 0x00};
    for (const Record* r : records)
        body.insert(body.end(), r->bytes.begin(), r->bytes.end());
    body.insert(body.end(), {0x40, 0x00, 0x00, 0x00});
    return body;
}

} // namespace

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

Bytes Body(const Bytes& file)
{
    // The second and third bytes must be 'W' and 'S'. The first byte chooses between a plain body
    // after the 8-byte header ('F') and a zlib stream there ('C'); any other value gives an empty
    // body.
    if (file.size() < 8 || file[1] != 'W' || file[2] != 'S')
        return {};
    if (file[0] == 'F')
        return Bytes(file.begin() + 8, file.end());
    if (file[0] != 'C')
        return {};
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = const_cast<unsigned char*>(file.data() + 8);
    zs.avail_in = uInt(file.size() - 8);
    Bytes body;
    unsigned char chunk[1 << 16];
    int r;
    do {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        r = inflate(&zs, Z_NO_FLUSH);
        body.insert(body.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    } while (r == Z_OK);
    inflateEnd(&zs);
    return r == Z_STREAM_END ? body : Bytes();
}

Bytes Compress(const Bytes& data, int level)
{
    // compressBound is the largest size compress2 can produce, and the buffer is then cut to the
    // size actually written.
    uLongf n = compressBound(uLong(data.size()));
    Bytes out(n);
    compress2(out.data(), &n, data.data(), uLong(data.size()), level);
    out.resize(n);
    return out;
}

Bytes CompressedMovie(uint8_t version, const Bytes& body)
{
    Bytes movie = {'C', 'W', 'S', version};
    // The length field is the uncompressed body plus the 8 header bytes, low byte first. Example:
    // a 100-byte body gives the bytes 108, 0, 0, 0.
    uint32_t length = uint32_t(body.size() + 8);
    for (int i = 0; i < 4; ++i)
        movie.push_back(uint8_t(length >> (8 * i)));
    Bytes z = Compress(body, 9);
    movie.insert(movie.end(), z.begin(), z.end());
    return movie;
}

Workloads LoadWorkloads(const std::filesystem::path& corpus)
{
    Workloads work;
    std::vector<Record> media, scripts;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".swf")
            continue;
        Bytes file = ReadFile(entry.path());
        Bytes body = Body(file);
        if (body.empty())
            continue;
        try {
            libswf::SwfMovieSafe probe;
            // A file the library cannot parse is left out of every workload.
            probe.Parse(file.data(), file.size());
        } catch (const std::exception&) {
            continue;
        }
        work.corpus.push_back({entry.path().filename().string(), file[3], CompressedMovie(file[3], body)});
        for (Record& r : Records(body)) {
            // Images and binary data; scripts of version 7 movies.
            static const int mediaCodes[] = {6, 20, 21, 35, 36, 87, 90};
            if (std::find(std::begin(mediaCodes), std::end(mediaCodes), r.code) != std::end(mediaCodes))
                media.push_back(r);
            else if (file[3] == 7 && (r.code == 12 || r.code == 59))
                scripts.push_back(r);
        }
    }
    // Sorting by name gives the corpus the same order whatever order the directory listing
    // returns.
    std::sort(work.corpus.begin(), work.corpus.end(), [](const Movie& a, const Movie& b) { return a.name < b.name; });
    work.mediaRecords = media.size();
    work.scriptRecords = scripts.size();

    // Cycles through the pool, repeating records, until the picked bytes reach the target; an
    // empty pool gives no picks. Example: two 10 MiB records and a 60 MiB target give six picks.
    // The pointers stay valid because media and scripts live until this function returns.
    auto large = [](const std::vector<Record>& pool, size_t target) {
        std::vector<const Record*> picked;
        size_t size = 0;
        while (size < target && !pool.empty())
            for (const Record& r : pool) {
                picked.push_back(&r);
                size += r.bytes.size();
                if (size >= target)
                    break;
            }
        return picked;
    };
    work.media = {"large movie of images and binary data", 10, CompressedMovie(10, BuildBody(large(media, 60u << 20)))};
    work.scripts = {"large movie of ActionScript (version 7)", 7, CompressedMovie(7, BuildBody(large(scripts, 8u << 20)))};
    return work;

}

} // namespace qorvbench

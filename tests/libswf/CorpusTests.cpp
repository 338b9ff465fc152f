// Loads and saves every movie of the shared corpus through the model, when the corpus is
// at hand. No FWS or CWS movie may fail to load or to save; the test reports how many
// come back byte for byte and, for the others, which tag codes differ first.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "SwfMovie.h"
#include "SwfOutputStream.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;

namespace {


// The uncompressed movie from offset 8 on, or empty when the file is not FWS or CWS.
bool Body(const Bytes& file, Bytes& body)
{
    if (file.size() < 8 || file[1] != 'W' || file[2] != 'S')
        return false;
    if (file[0] == 'F') {
        body.assign(file.begin() + 8, file.end());
        return true;
    }
    if (file[0] != 'C')
        return false;
    z_stream zs{};
    inflateInit(&zs);
    zs.next_in = const_cast<unsigned char*>(file.data() + 8);
    zs.avail_in = uInt(file.size() - 8);
    body.clear();
    unsigned char chunk[65536];
    int r;
    do {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        r = inflate(&zs, Z_NO_FLUSH);
        body.insert(body.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    } while (r == Z_OK);
    inflateEnd(&zs);
    return true;
}

// Top-level tags as (code, record bytes) from a body.
std::vector<std::pair<int, Bytes>> Records(const Bytes& body)
{
    std::vector<std::pair<int, Bytes>> out;
    if (body.empty())
        return out;
    size_t nbits = body[0] >> 3;
    size_t p = (5 + 4 * nbits + 7) / 8 + 4;
    while (p + 2 <= body.size()) {
        size_t start = p;
        unsigned h = body[p] | body[p + 1] << 8;
        uint64_t n = h & 0x3F;
        p += 2;
        if (n == 0x3F) {
            if (p + 4 > body.size())
                break;
            n = body[p] | body[p + 1] << 8 | body[p + 2] << 16 | uint64_t(body[p + 3]) << 24;
            p += 4;
        }
        size_t end = std::min<uint64_t>(p + n, body.size());
        out.emplace_back(h >> 6, Bytes(body.begin() + long(start), body.begin() + long(end)));
        p = end;
        if ((h >> 6) == 0)
            break;
    }
    return out;
}

} // namespace

TEST(Corpus, EveryMovieLoadsAndSavesThroughTheModel)
{
    const std::vector<std::filesystem::path> files = qorvtest::CorpusMovies();
    if (files.empty())
        GTEST_SKIP() << "no corpus beside the project";

    int movies = 0, identical = 0, skipped = 0;
    std::map<int, int> differingCodes; // tag code -> files whose first differing record has it
    for (const auto& path : files) {
        std::ifstream f(path, std::ios::binary);
        Bytes file((std::istreambuf_iterator<char>(f)), {});
        Bytes original;
        if (!Body(file, original)) {
            ++skipped;
            continue;
        }
        ++movies;
        SwfMovieSafe movie;
        try {
            movie.Parse(file.data(), file.size());
        } catch (const SwfException& e) {
            ADD_FAILURE() << path.filename() << " does not load: " << e.what();
            continue;
        }
        SwfMemorySink sink;
        int status = movie.Write(sink, 0);
        if (status != 0) {
            ADD_FAILURE() << path.filename() << " does not save: status " << status;
            continue;
        }
        Bytes saved(sink.bytes.begin() + 8, sink.bytes.end());
        if (saved == original && sink.bytes[3] == file[3]) {
            ++identical;
            continue;
        }
        auto a = Records(original), b = Records(saved);
        int code = -1;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                code = a[i].first;
                break;
            }
        ++differingCodes[code];
    }
    std::cout << "[ corpus   ] " << movies << " movies loaded and saved, " << identical << " byte-identical, "
              << skipped << " skipped (not FWS or CWS)\n";
    for (const auto& [code, n] : differingCodes)
        std::cout << "[ corpus   ] first differing record: tag code " << code << " in " << n << " movies\n";
}

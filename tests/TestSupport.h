#pragma once
// Helpers for byte-level tests: hex fixtures, reading a record or tag from bytes, and
// writing one back while checking that the bytes written agree with the cached size.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SwfIoContext.h"
#include "SwfMovie.h"
#include "SwfTag.h"

namespace qorvtest {

using Bytes = std::vector<unsigned char>;

// "96 05 00" or "960500" -> bytes; blanks and line breaks are ignored.
Bytes Hex(std::string_view text);
std::string ToHex(const Bytes& bytes);
// The text n times over.
std::string Repeat(std::string_view text, int n);

// A reading context over a buffer, with an empty movie for the flag tables and tag list.
struct Reader {
    explicit Reader(const Bytes& data, uint8_t version = 10);
    libswf::SwfMovieSafe movie;
    Bytes bytes;
    libswf::SwfInputStream in;
    libswf::SwfIoContext ctx;
};

// Reads a tag body with the class's reading constructor, as the tag list would: the
// context holds the code and length, and reads are bounded by the body.
template <class T>
std::unique_ptr<T> ReadTagBody(const Bytes& body, uint8_t version = 10, uint16_t code = 0)
{
    Reader r(body, version);
    r.ctx.tagCode = code;
    r.ctx.tagLength = uint32_t(body.size());
    auto tag = std::make_unique<T>(r.ctx);
    tag->cachedSize = uint32_t(body.size());
    return tag;
}

// Prepares, sizes and writes a tag into memory; fails the test when the bytes written
// differ in length from the record length the size computed.
Bytes WriteTagRecord(libswf::SwfTag& tag, uint8_t version = 10);
// The body only (the record header stripped).
Bytes WriteTagBody(libswf::SwfTag& tag, uint8_t version = 10);

// Runs write(ctx) over a writing context and returns what it wrote.
Bytes WriteWith(const std::function<void(libswf::SwfIoContext&)>& write, uint8_t version = 10);

// A tag record: the short header, or the long one when asked or when the body needs it.
Bytes Record(uint16_t code, const Bytes& body, bool longForm = false);
// The parts one after the other.
Bytes Cat(std::initializer_list<Bytes> parts);
// The body a tag writes, in hex.
std::string BodyHex(libswf::SwfTag& tag, uint8_t version = 10);
// The code of the SwfException that sizing and writing the tag throws; 0 when none.
int WriteErrorCode(libswf::SwfTag& tag, uint8_t version = 10);

// A whole movie: header, rectangle, rate, count, then the given tag records.
Bytes MovieBytes(const Bytes& records, uint8_t version = 10, bool withEnd = true);
// Loads a movie from bytes and saves it uncompressed.
Bytes LoadAndSave(const Bytes& movie, libswf::SwfMovieSafe* loaded = nullptr);

// The movies of the shared corpus beside the project (../shared/corpus), sorted by name;
// empty when there is no corpus.
std::vector<std::filesystem::path> CorpusMovies();

} // namespace qorvtest

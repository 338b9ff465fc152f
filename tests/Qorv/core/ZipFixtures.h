#pragma once
// Zip archives built byte by byte for the tests, so that every field can lie: the sizes and
// CRC an entry declares, its flags, and data that is stored or deflated.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qorvtest {

struct RawEntry {
    std::string name;
    std::string data;
    int64_t declaredSize = -1; // the uncompressed size stated; -1: the data's
    int64_t crc = -1;          // -1: the data's
    uint16_t flags = 0;
    bool deflate = false;      // the data deflated (method 8) instead of stored
    std::string rawData = {};  // when not empty: the bytes stored as the entry's compressed data
    int64_t declaredCompressedSize = -1; // the compressed size stated; -1: that of the bytes stored
};

inline void Put16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline uint32_t Crc32Of(const std::string& data, size_t length = std::string::npos)
{
    length = std::min(length, data.size());
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(length)));
}

// The data as a raw deflate stream (no zlib header), as zip entries hold it.
inline std::string RawDeflate(const std::string& data)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

inline std::string BuildZip(const std::vector<RawEntry>& entries)
{
    std::string out, central;
    for (const RawEntry& e : entries) {
        const uint32_t crc = e.crc >= 0 ? uint32_t(e.crc) : Crc32Of(e.data);
        const uint32_t size = e.declaredSize >= 0 ? uint32_t(e.declaredSize) : uint32_t(e.data.size());
        const std::string stored = !e.rawData.empty() ? e.rawData : e.deflate ? RawDeflate(e.data) : e.data;
        const uint32_t offset = uint32_t(out.size());
        auto fields = [&](std::string& s) {
            Put16(s, 20); // version needed
            Put16(s, e.flags);
            Put16(s, e.deflate ? 8 : 0);
            Put16(s, 0);    // time
            Put16(s, 0x21); // date
            Put32(s, crc);
            Put32(s, e.declaredCompressedSize >= 0 ? uint32_t(e.declaredCompressedSize) : uint32_t(stored.size()));
            Put32(s, size);
            Put16(s, uint32_t(e.name.size()));
            Put16(s, 0); // extra
        };
        Put32(out, 0x04034b50);
        fields(out);
        out += e.name;
        out += stored;
        Put32(central, 0x02014b50);
        Put16(central, 20); // made by
        fields(central);
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, 0); // external attributes
        Put32(central, offset);
        central += e.name;
    }
    const uint32_t centralOffset = uint32_t(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(entries.size()));
    Put16(out, uint32_t(entries.size()));
    Put32(out, uint32_t(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

} // namespace qorvtest

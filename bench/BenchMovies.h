#pragma once
// The workloads of the benchmarks: every corpus movie that loads, and two large movies built
// from the corpus's records: one of images and binary data, one of ActionScript (version 7
// DoAction and DoInitAction tags).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qorvbench {

using Bytes = std::vector<unsigned char>;

Bytes ReadFile(const std::filesystem::path& path);
// The uncompressed body (from offset 8) of an FWS or CWS movie; empty for anything else.
Bytes Body(const Bytes& file);
Bytes Compress(const Bytes& data, int level);
// A CWS movie from a version and the uncompressed body.
Bytes CompressedMovie(uint8_t version, const Bytes& body);

struct Movie {
    std::string name;
    uint8_t version;
    Bytes file; // CWS
};

struct Workloads {
    std::vector<Movie> corpus; // sorted by name
    size_t mediaRecords = 0;
    size_t scriptRecords = 0;
    Movie media;   // about 60 MB of images and binary data
    Movie scripts; // about 8 MB of version 7 scripts: over 100 MB of XML
};

// Reads the corpus folder; the large movies repeat its records until they reach their size.
Workloads LoadWorkloads(const std::filesystem::path& corpus);

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Best time of a few runs, in seconds: the machine is shared and noisy.
inline double BestOf(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Seconds(start));
    }
    return best;
}

} // namespace qorvbench

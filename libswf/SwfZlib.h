#pragma once
// zlib compression as the movie needs it: inflating a movie body, and a deflating stream
// that hands its output to a sink in chunks.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "SwfBase.h"

namespace libswf {

class ISwfOutputSink;

// Inflates one complete zlib stream into exactly outputLength bytes; fails with code 1 for
// zlib failures and code 3 for data that is short, corrupt or of another length.
size_t InflateBuffer(const unsigned char* input, size_t inputLength, unsigned char* output, size_t outputLength);

// A deflate stream expands its input at most this many times (a match of 258 bytes coded
// in two bits); the zlib stream's header and check value only add to the input.
constexpr uint64_t kMaxInflateRatio = 1032;

// Returns the prefix bytes followed by the inflated stream, which must come to exactly
// outputLength bytes. The output goes straight into one buffer of that length; a length
// beyond what the input can expand to (kMaxInflateRatio) is refused before allocating.
SwfVector<unsigned char> InflateToLength(const unsigned char* input, size_t inputLength, uint32_t outputLength,
                                         const unsigned char* prefix, uint32_t prefixLength);

// Results of SwfDeflateStream operations.
enum SwfDeflateResult { kDeflateOk = 0, kDeflateAlreadyOpen = 1, kDeflateNoMemory = 2, kDeflateTargetRefused = 3,
                        kDeflateZlibError = 4 };

class SwfDeflateStream {
public:
    SwfDeflateStream();
    ~SwfDeflateStream();
    SwfDeflateStream(const SwfDeflateStream&) = delete;
    SwfDeflateStream& operator=(const SwfDeflateStream&) = delete;

    int Init(ISwfOutputSink* target, uint32_t chunkSize, int level);
    bool IsOpen() const { return chunk_ != nullptr; }
    int Write(const unsigned char* data, size_t n);
    int Finish();
    void Abort();

private:
    int Pump(const unsigned char* data, size_t n, int flush);

    struct State;
    std::unique_ptr<State> state_;
    uint32_t chunkSize_ = 0;
    std::unique_ptr<unsigned char[]> chunk_;
    ISwfOutputSink* target_ = nullptr;
};

} // namespace libswf

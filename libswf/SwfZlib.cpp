/*
 * Wraps zlib for compressed data. Two inflate functions decompress into a length known in advance
 * and fail unless the stream ends exactly there. A deflate stream compresses what is written to
 * it, one chunk buffer at a time, and passes each produced chunk to an output sink. Every loop
 * hands zlib at most kMaxZlibBlock bytes of input and output per call. A deflate stream must be
 * opened with Init before Write. Finish flushes it and releases it, Abort releases it without
 * flushing, and the destructor calls Finish.
 */
#include "SwfZlib.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "SwfOutputStream.h"

namespace libswf {

namespace {

// zlib's counters are 32 bits wide; feed it at most this much per call.
constexpr size_t kMaxZlibBlock = 1u << 30;

void ThrowZlib(const char* what, int result)
{
    throw SwfException(kErrorZlib, std::string("zlib failed to ") + what + " (" + std::to_string(result) + ")");
}

} // namespace

// Inflates into the caller's buffer, which must be exactly outputLength bytes long. On each round,
// zlib is given the unconsumed input and the free output, each capped at one block.
size_t InflateBuffer(const unsigned char* input, size_t inputLength, unsigned char* output, size_t outputLength)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        ThrowZlib("initialise inflating", Z_ERRNO);
    size_t produced = 0;
    int result = Z_OK;
    for (;;) {
        zs.next_in = const_cast<unsigned char*>(input);
        zs.avail_in = uInt(std::min(inputLength, kMaxZlibBlock));
        zs.next_out = output + produced;
        zs.avail_out = uInt(std::min(outputLength - produced, kMaxZlibBlock));
        uInt inBefore = zs.avail_in, outBefore = zs.avail_out;
        result = inflate(&zs, Z_FINISH);
        // The pointers advance by what zlib actually used, which may be less than it was given.
        input += inBefore - zs.avail_in;
        inputLength -= inBefore - zs.avail_in;
        produced += outBefore - zs.avail_out;
        // Z_OK and Z_BUF_ERROR mean more rounds may help; stream end and hard errors leave the
        // loop.
        if (result != Z_BUF_ERROR && result != Z_OK)
            break;
        if (inBefore == zs.avail_in && outBefore == zs.avail_out)
            break; // no progress: input ended or output full
    }
    inflateEnd(&zs);
    if (result != Z_STREAM_END) {
        // These results mean the data stopped early or is malformed, so they are reported as read
        // errors; any other result, such as a memory failure, is reported as a zlib error.
        if (result == Z_OK || result == Z_DATA_ERROR || result == Z_BUF_ERROR)
            ThrowReadError("the compressed data is short or corrupt");
        ThrowZlib("inflate", result);
    }
    // A stream that ends before filling the buffer also fails, for example one that yields 90
    // bytes into a 100-byte buffer.
    if (produced != outputLength)
        ThrowReadError("the compressed data inflates to " + std::to_string(produced) + " bytes instead of " +
                       std::to_string(outputLength));
    return produced;
}

SwfVector<unsigned char> InflateToLength(const unsigned char* input, size_t inputLength, uint32_t outputLength,
                                         const unsigned char* prefix, uint32_t prefixLength)
{
    // The prefix and the body together must fit a 32-bit length.
    if (outputLength > std::numeric_limits<uint32_t>::max() - prefixLength)
        ThrowReadError("the stated length is too large");
    // A stated length that the stream cannot reach is refused before anything is allocated.
    if (uint64_t(outputLength) > uint64_t(inputLength) * kMaxInflateRatio)
        ThrowReadError("the header states " + std::to_string(uint64_t(prefixLength) + outputLength) +
                       " bytes, more than a compressed body of " + std::to_string(inputLength) + " bytes can hold");
    const uint32_t total = prefixLength + outputLength;
    // One buffer of the stated length: its pages are taken as the stream fills them.
    SwfVector<unsigned char> out;
    // The whole result is reserved once, and zlib writes straight into the reserved space past the
    // current count.
    out.Reserve(total);
    // The prefix comes first in the result, and total counts it along with the inflated body.
    if (prefixLength)
        out.Append(prefix, prefixLength);

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        ThrowZlib("initialise inflating", Z_ERRNO);
    int result = Z_OK;
    bool longer = false; // the stream goes on past the stated length
    for (;;) {
        zs.next_in = const_cast<unsigned char*>(input);
        zs.avail_in = uInt(std::min(inputLength, kMaxZlibBlock));
        zs.next_out = out.GetItems() + out.GetCount();
        zs.avail_out = uInt(std::min<uint64_t>(total - out.GetCount(), kMaxZlibBlock));
        const uInt inBefore = zs.avail_in, outBefore = zs.avail_out;
        // The output is full, so the loop makes one last call into a single spare byte and then
        // stops.
        if (outBefore == 0) {
            // The output is complete; the stream must end here. One byte more would say
            // that it does not.
            unsigned char extra;
            zs.next_out = &extra;
            zs.avail_out = 1;
            result = inflate(&zs, Z_NO_FLUSH);
            longer = zs.avail_out == 0;
            // Any result other than a clean end with the spare byte untouched counts as corrupt,
            // including Z_OK, which means the stream needs more input to end.
            if (result != Z_STREAM_END || longer)
                result = Z_DATA_ERROR;
            break;
        }
        result = inflate(&zs, Z_NO_FLUSH);
        input += inBefore - zs.avail_in;
        inputLength -= inBefore - zs.avail_in;
        // The count grows by the bytes zlib wrote directly into the reserved buffer.
        out.SetCount(out.GetCount() + (outBefore - zs.avail_out));
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;
        if (inBefore == zs.avail_in && outBefore == zs.avail_out)
            break; // no progress: the input ended inside the stream
    }
    inflateEnd(&zs);
    if (result != Z_STREAM_END) {
        // An overlong stream is checked first, so its message says the body is too long rather
        // than corrupt.
        if (longer)
            ThrowReadError("the compressed body inflates to more than the stated file length");
        if (result == Z_OK || result == Z_DATA_ERROR || result == Z_BUF_ERROR)
            ThrowReadError("the compressed data is short or corrupt");
        ThrowZlib("inflate", result);
    }
    // This catches a stream that ended before reaching the stated total.
    if (out.GetCount() != total)
        ThrowReadError("the compressed body inflates to " + std::to_string(out.GetCount()) +
                       " bytes, the header states " + std::to_string(total));
    return out;
}

// The z_stream is allocated in Init and released in Finish or Abort.
struct SwfDeflateStream::State {
    z_stream zs{};
};

SwfDeflateStream::SwfDeflateStream() = default;

// If the stream is still open, destroying it flushes the remaining output to the sink, and
// Finish's result is dropped.
SwfDeflateStream::~SwfDeflateStream() { Finish(); }

int SwfDeflateStream::Init(ISwfOutputSink* target, uint32_t chunkSize, int level)
{
    if (IsOpen())
        return kDeflateAlreadyOpen;
    target_ = target;
    chunkSize_ = chunkSize;
    // The nothrow form of new makes a failed allocation return kDeflateNoMemory instead of
    // throwing.
    chunk_.reset(new (std::nothrow) unsigned char[chunkSize]);
    state_.reset(new (std::nothrow) State);
    // Both allocations are released together when either one fails.
    if (!chunk_ || !state_) {
        chunk_.reset();
        state_.reset();
        return kDeflateNoMemory;
    }
    // Window bits of 15 produce a zlib-wrapped stream, with its header and Adler-32 trailer; 8 is
    // zlib's default memory level.
    int result = deflateInit2(&state_->zs, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) {
        chunk_.reset();
        state_.reset();
        return result == Z_MEM_ERROR ? kDeflateNoMemory : kDeflateZlibError;
    }
    return kDeflateOk;
}

int SwfDeflateStream::Write(const unsigned char* data, size_t n)
{
    if (!IsOpen())
        return kDeflateAlreadyOpen;
    return Pump(data, n, Z_NO_FLUSH);
}

// The outer loop hands over the input one block at a time, and the requested flush applies only to
// the last block, so Z_FINISH is not issued before all input is given. The inner loop keeps
// calling deflate while it fills the whole chunk. Because both loops test at their end, a call
// with n of 0 still runs once, and this is how Finish drains the stream.
int SwfDeflateStream::Pump(const unsigned char* data, size_t n, int flush)
{
    z_stream& zs = state_->zs;
    do {
        size_t block = std::min(n, kMaxZlibBlock);
        zs.next_in = const_cast<unsigned char*>(data);
        zs.avail_in = uInt(block);
        data += block;
        n -= block;
        int mode = n ? Z_NO_FLUSH : flush;
        do {
            zs.next_out = chunk_.get();
            zs.avail_out = chunkSize_;
            if (deflate(&zs, mode) < 0)
                return kDeflateZlibError;
            size_t produced = chunkSize_ - zs.avail_out;
            // Empty chunks are not passed on, and a sink that refuses a chunk stops the pump.
            if (produced && !target_->Write(chunk_.get(), produced))
                return kDeflateTargetRefused;
        } while (zs.avail_out == 0);
    } while (n);
    return kDeflateOk;
}

int SwfDeflateStream::Finish()
{
    if (!IsOpen())
        return kDeflateOk;
    // The stream is ended and released even when the final flush fails, and the flush's result is
    // what Finish returns.
    int result = Pump(nullptr, 0, Z_FINISH);
    deflateEnd(&state_->zs);
    chunk_.reset();
    state_.reset();
    return result;
}

// Abort discards any pending compressed output without passing it to the sink.
void SwfDeflateStream::Abort()
{
    if (!IsOpen())
        return;
    deflateEnd(&state_->zs);
    chunk_.reset();
    state_.reset();
}

} // namespace libswf

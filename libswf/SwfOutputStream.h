#pragma once
// Writing a movie: the output stream packs bits and bytes into a buffer and hands it in
// large blocks to a sink; sinks write a file, collect bytes in memory, or compress with
// zlib into another sink.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "SwfBase.h"
#include "SwfZlib.h"

namespace libswf {

class ISwfOutputSink {
public:
    virtual ~ISwfOutputSink() = default;
    // True when all n bytes were taken.
    virtual bool Write(const unsigned char* data, size_t n) = 0;
    // About n more bytes are coming: a sink may make room for them at once.
    virtual void Expect(size_t) {}
};

class SwfOutputStream {
public:
    explicit SwfOutputStream(ISwfOutputSink* sink);
    ~SwfOutputStream();
    SwfOutputStream(const SwfOutputStream&) = delete;
    SwfOutputStream& operator=(const SwfOutputStream&) = delete;

    void WriteU8(uint8_t value)
    {
        buffer_.PushBack(value);
        FlushIfFull();
    }
    void WriteU16(uint16_t value)
    {
        unsigned char b[2] = {uint8_t(value), uint8_t(value >> 8)};
        WriteBytes(2, b);
    }
    void WriteS16(int16_t value) { WriteU16(uint16_t(value)); }
    void WriteU32(uint32_t value)
    {
        unsigned char b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        WriteBytes(4, b);
    }
    void WriteS32(int32_t value) { WriteU32(uint32_t(value)); }
    void WriteFloat(float value);
    void Write2Bytes(const void* value) { WriteBytes(2, value); }
    void Write4Bytes(const void* value) { WriteBytes(4, value); }
    void WriteBytes(uint32_t n, const void* data)
    {
        if (n > kFlushAbove) {
            WriteThrough(static_cast<const unsigned char*>(data), n);
            return;
        }
        buffer_.Append(static_cast<const unsigned char*>(data), n);
        FlushIfFull();
    }
    void WriteU16Array(uint32_t n, const uint16_t* data);

    // The low n bits of value (n from 0 to 32), most significant first. A completed byte
    // stays pending until the next bit or Align arrives.
    bool WriteBits(unsigned n, uint32_t value);
    bool Align();
    bool WriteEncodedU32(uint32_t value);

    // Hands the buffer to the sink; returns the sink's answer.
    bool Flush();
    // Hands the buffer to the sink once it holds more than 4095 bytes; throws
    // IOStreamException when the sink refuses.
    bool FlushIfFull()
    {
        if (buffer_.GetCount() > kFlushAbove)
            FlushFull();
        return true;
    }

    // True while bits wait for the rest of their byte.
    bool HasPendingBits() const { return bitCount_ != 0; }
    // Bytes written so far, pending bits not counted.
    uint64_t GetBytesWritten() const { return flushed_ + buffer_.GetCount(); }

private:
    static constexpr uint32_t kReserved = 5120;
    static constexpr uint32_t kFlushAbove = 4095;

    void FlushFull();
    void WriteThrough(const unsigned char* data, uint32_t n);

    SwfVector<unsigned char> buffer_;
    ISwfOutputSink* sink_;
    uint64_t flushed_ = 0;
    uint8_t bitByte_ = 0;
    uint8_t bitCount_ = 0;
};

// Collects everything in memory.
class SwfMemorySink : public ISwfOutputSink {
public:
    bool Write(const unsigned char* data, size_t n) override;
    void Expect(size_t n) override;
    std::vector<unsigned char> bytes;
};

// Writes a file, opened (and created or truncated) by the first write.
class SwfFileSink : public ISwfOutputSink {
public:
    explicit SwfFileSink(std::filesystem::path path);
    ~SwfFileSink() override;
    SwfFileSink(const SwfFileSink&) = delete;
    SwfFileSink& operator=(const SwfFileSink&) = delete;

    bool Write(const unsigned char* data, size_t n) override;
    // Closes the file; false when closing reported an error or a write failed before.
    bool Close();
    bool IsOpen() const { return fd_ != -1; }

private:
    bool EnsureOpen();

    std::filesystem::path path_;
    int fd_ = -1;
    bool failed_ = false;
};

// Writes a file so that a failed write never destroys the file that was there. A regular
// file (or a new one) is written as a temporary file beside it, which Commit renames over it;
// the file keeps its permission bits (and its owner where the process may give it). A
// symbolic link is followed, and the file it names is replaced while the link stays. A
// target that exists and is not a regular file (a device, a pipe) is written directly and
// never replaced.
class SwfAtomicFileSink : public ISwfOutputSink {
public:
    explicit SwfAtomicFileSink(std::filesystem::path target);
    ~SwfAtomicFileSink() override; // removes the temporary file unless committed
    SwfAtomicFileSink(const SwfAtomicFileSink&) = delete;
    SwfAtomicFileSink& operator=(const SwfAtomicFileSink&) = delete;

    bool Write(const unsigned char* data, size_t n) override;
    // Closes the file and renames it over the target; throws SwfFileException on failure.
    void Commit();
    // The system error that stopped writing, 0 when none did.
    int GetError() const { return error_; }
    // Writes a whole buffer to path through a temporary file; throws on failure.
    static void WriteFile(const std::filesystem::path& path, const void* data, size_t n);

private:
    bool EnsureOpen();
    bool OpenTemporary(const std::filesystem::path& target);
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path final_; // the target with its symbolic links followed
    std::filesystem::path temp_;  // empty when the target is written directly
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// Compresses what it receives into its target with zlib, or passes it through at level 0.
class SwfDeflateSink : public ISwfOutputSink {
public:
    enum Status { kOk = 0, kTargetRefused = 1, kZlibError = 3, kNoMemory = 4 };

    SwfDeflateSink(ISwfOutputSink* target, int level);
    ~SwfDeflateSink() override;

    bool Write(const unsigned char* data, size_t n) override;
    // Ends the zlib stream; returns the status.
    int Finish();
    int GetStatus() const { return status_; }

private:
    void SetStatusFrom(int deflateResult);

    ISwfOutputSink* target_;
    int level_;
    SwfDeflateStream deflater_;
    int status_ = kOk;
};

} // namespace libswf

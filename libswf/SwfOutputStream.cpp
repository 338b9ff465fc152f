/*
 * Packs values into a byte buffer, little-endian, and hands the buffer to a sink once it holds
 * more than 4095 bytes or when Flush is called; a larger single write first flushes the buffer and
 * then goes to the sink directly. Bit fields build up most significant bit first in a pending
 * byte, which reaches the buffer only when more bits arrive or Align runs. The sinks append to a
 * vector, write a file opened on the first write, write a temporary file that Commit renames over
 * the target, or compress with zlib into another sink. A SwfAtomicFileSink that is not committed
 * removes its temporary file when destroyed.
 */
#include "SwfOutputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>

namespace libswf {

// Reserves room beyond the 4095-byte flush threshold before the first write.
SwfOutputStream::SwfOutputStream(ISwfOutputSink* sink) : sink_(sink) { buffer_.Grow(kReserved); }

// Bits still pending in bitByte_ are not flushed here, because only Align moves them into the
// buffer. A refusal by the sink is ignored.
SwfOutputStream::~SwfOutputStream() { Flush(); }

void SwfOutputStream::WriteFloat(float value)
{
    uint32_t bits;
    // Copies the float's bit pattern without breaking aliasing rules. For example, 1.0f becomes
    // 0x3F800000 and is written as 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    WriteU32(bits);
}

void SwfOutputStream::WriteU16Array(uint32_t n, const uint16_t* data)
{
    for (uint32_t i = 0; i < n; ++i)
        WriteU16(data[i]);
}

bool SwfOutputStream::WriteBits(unsigned n, uint32_t value)
{
    // Each pass below takes at most 8 bits, but more than 32 bits cannot come from one uint32_t.
    if (n > 32)
        ThrowWriteError("a bit field wider than 32 bits");
    while (n > 0) {
        // A full byte is written only when further bits arrive, so a field that ends on a byte
        // boundary leaves its byte pending.
        if (bitCount_ == 8) {
            WriteU8(bitByte_);
            bitByte_ = 0;
            bitCount_ = 0;
        }
        unsigned take = 8 - bitCount_;
        if (take > n)
            take = n;
        // With n=3, value=0b101 and 6 bits pending, take=2 and bits=(5>>1)&3=0b10, which fills the
        // byte. The next pass writes that byte and starts a new one with the last bit, 1.
        uint32_t bits = (value >> (n - take)) & ((1u << take) - 1);
        bitByte_ = uint8_t((unsigned(bitByte_) << take) | bits);
        bitCount_ = uint8_t(bitCount_ + take);
        n -= take;
    }
    return true;
}

bool SwfOutputStream::Align()
{
    if (bitCount_ > 0) {
        // Left-justifies the pending bits and pads them with zeros: 3 pending bits 101 become
        // 0xA0.
        uint8_t byte = uint8_t(bitByte_ << (8 - bitCount_));
        bitByte_ = 0;
        bitCount_ = 0;
        WriteU8(byte);
    }
    return true;
}

bool SwfOutputStream::WriteEncodedU32(uint32_t value)
{
    // The loop below writes nothing for 0, so zero needs its own byte.
    if (value == 0) {
        WriteU8(0);
        return true;
    }
    while (value != 0) {
        // Writes 7 bits per byte, low group first, and sets the high bit while more groups follow.
        // For example, 300 is written as 0xAC 0x02.
        WriteU8(uint8_t((value & 0x7F) | (value > 127 ? 0x80 : 0)));
        value >>= 7;
    }
    return true;
}

bool SwfOutputStream::Flush()
{
    if (buffer_.GetCount() == 0)
        return true;
    // A missing sink counts as failure here, though not in FlushFull. The bytes are counted and
    // dropped even when the sink refuses them.
    bool ok = sink_ && sink_->Write(buffer_.GetItems(), buffer_.GetCount());
    flushed_ += buffer_.GetCount();
    buffer_.SetCount(0);
    return ok;
}

void SwfOutputStream::FlushFull()
{
    // A missing sink discards the bytes as a success. A refusal throws IOStreamException, but only
    // after the buffer is cleared.
    bool ok = !sink_ || sink_->Write(buffer_.GetItems(), buffer_.GetCount());
    flushed_ += buffer_.GetCount();
    buffer_.SetCount(0);
    if (!ok)
        throw IOStreamException(sink_, 2);
}

// More bytes than the buffer flushes at go to the sink as they are, after what the buffer
// holds, so that a large payload is not copied into the buffer first (and held twice).
void SwfOutputStream::WriteThrough(const unsigned char* data, uint32_t n)
{
    // The buffered bytes must reach the sink before these, or the output would be out of order.
    if (buffer_.GetCount() > 0)
        FlushFull();
    const bool ok = !sink_ || sink_->Write(data, n);
    flushed_ += n;
    if (!ok)
        throw IOStreamException(sink_, 2);
}

bool SwfMemorySink::Write(const unsigned char* data, size_t n)
{
    // This sink never refuses bytes.
    bytes.insert(bytes.end(), data, data + n);
    return true;
}

void SwfMemorySink::Expect(size_t n)
{
    // Reserves only when the spare capacity is too small, so repeated calls do not reallocate for
    // nothing.
    if (n > bytes.capacity() - bytes.size()) {
        try {
            bytes.reserve(bytes.size() + n);
        } catch (const std::bad_alloc&) {
            // The bytes grow as they come.
        } catch (const std::length_error&) {
        }
    }
}

namespace {

// Writes all n bytes, resuming after interrupted and partial writes.
bool WriteAll(int fd, const unsigned char* data, size_t n)
{
    while (n > 0) {
        // write may take fewer bytes than asked, so the loop moves past what it took and tries
        // again.
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= size_t(w);
    }
    return true;
}

} // namespace

SwfFileSink::SwfFileSink(std::filesystem::path path) : path_(std::move(path)) {}

SwfFileSink::~SwfFileSink() { Close(); }

bool SwfFileSink::EnsureOpen()
{
    // failed_ is sticky: after a failed open, later writes return false without trying again.
    // O_TRUNC drops the old contents on the first write.
    if (fd_ == -1 && !failed_) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ == -1)
            failed_ = true;
    }
    return fd_ != -1;
}

bool SwfFileSink::Write(const unsigned char* data, size_t n)
{
    if (!EnsureOpen())
        return false;
    if (!WriteAll(fd_, data, n)) {
        // The descriptor stays open, and failed_ makes Close return false.
        failed_ = true;
        return false;
    }
    return true;
}

bool SwfFileSink::Close()
{
    if (fd_ != -1) {
        // close can report a write error that surfaced late, so its result counts too.
        if (::close(fd_) != 0)
            failed_ = true;
        fd_ = -1;
    }
    return !failed_;
}

SwfAtomicFileSink::SwfAtomicFileSink(std::filesystem::path target) : target_(std::move(target)) {}

SwfAtomicFileSink::~SwfAtomicFileSink()
{
    // Discard closes the descriptor and removes the temporary file, if there is one.
    if (!committed_)
        Discard();
}

namespace {

// The file a path names once its symbolic links (a chain of them, each relative to the
// folder of its link) are followed; the path itself when it is not a link or does not exist.
// False, with errno set, when a link cannot be read or the chain is too long.
bool FollowLinks(std::filesystem::path& path)
{
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true; // a missing file is created where the path points
        // Stops with ELOOP after 40 links, which also ends a cycle of links.
        if (hops == 40) {
            errno = ELOOP;
            return false;
        }
        std::error_code ec;
        std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
        // For example, a link at /a/b pointing to ../c continues at /a/../c.
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
}

} // namespace

bool SwfAtomicFileSink::OpenTemporary(const std::filesystem::path& target)
{
    // The counter is atomic so that threads of one process pick different names.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    std::filesystem::path dir = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Builds ".<name>.<pid>-<counter>-<random>.tmp" in the target's folder, so the rename
        // stays within one file system.
        std::string name(1, '.');
        name += target.filename().string();
        name += '.';
        name += std::to_string(::getpid());
        name += '-';
        name += std::to_string(counter++);
        name += '-';
        name += std::to_string(random() % 1000000);
        name += ".tmp";
        temp_ = dir.empty() ? std::filesystem::path(name) : dir / name;
        // O_EXCL makes a name that is taken fail with EEXIST, which leads to another try. Any
        // other error stops the tries.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ != -1)
            return true;
        if (errno != EEXIST)
            break;
    }
    temp_.clear();
    return false;
}

bool SwfAtomicFileSink::EnsureOpen()
{
    if (fd_ != -1)
        return true;
    // error_ is sticky: once opening or writing fails, nothing reopens the file.
    if (error_)
        return false;
    final_ = target_;
    if (!FollowLinks(final_)) {
        error_ = errno ? errno : EIO;
        return false;
    }
    struct stat st {};
    // final_ already has its links followed. A missing file leads to a new temporary file.
    const bool exists = ::stat(final_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe takes the bytes as they come; renaming a file over it would
        // put a plain file in its place.
        fd_ = ::open(final_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ == -1) {
            error_ = errno ? errno : EIO;
            return false;
        }
        return true;
    }
    if (!OpenTemporary(final_)) {
        error_ = errno ? errno : EIO;
        return false;
    }
    if (exists) {
        // The file that replaces it keeps its owner where this process may give it (as root)
        // and its permission bits; set-id bits are not carried over to new contents.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)!::fchown(fd_, st.st_uid, st.st_gid);
        // Masking with 0777 drops the set-id and sticky bits. Failure removes the temporary file.
        if (::fchmod(fd_, st.st_mode & 0777) != 0) {
            error_ = errno ? errno : EIO;
            Discard();
            return false;
        }
    }
    return true;
}

bool SwfAtomicFileSink::Write(const unsigned char* data, size_t n)
{
    if (!EnsureOpen())
        return false;
    if (!WriteAll(fd_, data, n)) {
        // The descriptor stays open, and Commit later sees error_ and throws.
        error_ = errno ? errno : EIO;
        return false;
    }
    return true;
}

void SwfAtomicFileSink::Discard()
{
    if (fd_ != -1) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

void SwfAtomicFileSink::Commit()
{
    // A sink that was never written still opens here, so Commit replaces the target with an empty
    // file.
    if (!EnsureOpen() || error_) {
        int e = error_;
        Discard();
        throw SwfFileException(kErrorFileWrite, target_,
                               "cannot write " + target_.string() + ": " + std::strerror(e ? e : EIO));
    }
    int fd = fd_;
    // fd_ is cleared first so that Discard, after a failed close, does not close the descriptor
    // again.
    fd_ = -1;
    if (::close(fd) != 0) {
        int e = errno;
        Discard();
        throw SwfFileException(kErrorFileWrite, target_, "cannot write " + target_.string() + ": " + std::strerror(e));
    }
    if (temp_.empty()) {
        committed_ = true; // written directly
        return;
    }
    // rename replaces final_ in one step. When target_ is a link, the link remains and the file it
    // names is replaced.
    if (::rename(temp_.c_str(), final_.c_str()) != 0) {
        int e = errno;
        Discard();
        throw SwfFileException(kErrorFileWrite, target_,
                               "cannot replace " + target_.string() + ": " + std::strerror(e));
    }
    temp_.clear();
    committed_ = true;
}

void SwfAtomicFileSink::WriteFile(const std::filesystem::path& path, const void* data, size_t n)
{
    SwfAtomicFileSink sink(path);
    if (!sink.Write(static_cast<const unsigned char*>(data), n))
        sink.Commit(); // throws with the reason
    sink.Commit();
}

SwfDeflateSink::SwfDeflateSink(ISwfOutputSink* target, int level) : target_(target), level_(level) {}

SwfDeflateSink::~SwfDeflateSink() { Finish(); }

void SwfDeflateSink::SetStatusFrom(int result)
{
    switch (result) {
    case kDeflateOk: status_ = kOk; break;
    case kDeflateNoMemory: status_ = kNoMemory; break;
    case kDeflateTargetRefused: status_ = kTargetRefused; break;
    // Any result without a mapping of its own becomes kZlibError.
    default: status_ = kZlibError; break;
    }
}

bool SwfDeflateSink::Write(const unsigned char* data, size_t n)
{
    // Level 0 never opens a zlib stream, so Finish then does nothing.
    if (level_ == 0) {
        bool ok = target_->Write(data, n);
        status_ = ok ? kOk : kTargetRefused;
        return ok;
    }
    // The stream opens on the first write, so a sink that receives nothing never starts one.
    if (!deflater_.IsOpen()) {
        int result = deflater_.Init(target_, 0x4000, level_);
        if (result != kDeflateOk) {
            SetStatusFrom(result);
            return false;
        }
    }
    int result = deflater_.Write(data, n);
    if (result != kDeflateOk) {
        deflater_.Abort();
        SetStatusFrom(result);
        return false;
    }
    status_ = kOk;
    return true;
}

int SwfDeflateSink::Finish()
{
    // Finish reports only the ending of the stream; an earlier write's status is overwritten.
    status_ = kOk;
    if (deflater_.IsOpen())
        SetStatusFrom(deflater_.Finish());
    return status_;
}

} // namespace libswf

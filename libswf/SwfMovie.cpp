#include "SwfMovie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "SwfIoContext.h"
#include "SwfOutputStream.h"

namespace libswf {

SwfMovieSafe::SwfMovieSafe()
{
    std::memset(tagFlags, 0, sizeof tagFlags);
    std::memset(actionFlags, 0, sizeof actionFlags);
}

SwfMovieSafe::SwfMovieSafe(uint8_t v, int32_t width, int32_t height, float rate, bool isCompressed)
    : compressed(isCompressed), version(v), frameRate(rate), frameSize(0, 0, width, height)
{
    std::memset(tagFlags, 0, sizeof tagFlags);
    std::memset(actionFlags, 0, sizeof actionFlags);
}

SwfMovieSafe::~SwfMovieSafe() { ClearTags(); }

std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -1)
        throw SwfFileException(kErrorFileOpen, path,
                               "cannot open " + path.string() + ": " + std::strerror(errno));
    auto fail = [&](int e) {
        ::close(fd);
        throw SwfFileException(kErrorFileIo, path, "cannot read " + path.string() + ": " + std::strerror(e));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        fail(EISDIR);
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        fail(ENOMEM);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (r == 0)
            break; // the file shrank while we read it
        done += size_t(r);
    }
    bytes.resize(done);
    if (::close(fd) != 0)
        throw SwfFileException(kErrorFileIo, path, "cannot read " + path.string() + ": " + std::strerror(errno));
    return bytes;
}

void SwfMovieSafe::LoadFromFile(const std::filesystem::path& path, bool headerOnly, SwfDependencyTracker* tracker)
{
    std::vector<unsigned char> bytes = ReadWholeFile(path);
    Parse(bytes.data(), bytes.size(), headerOnly, tracker);
}

void SwfMovieSafe::Parse(const unsigned char* bytes, size_t size, bool headerOnly, SwfDependencyTracker* tracker)
{
    ClearTags();
    if (size > std::numeric_limits<uint32_t>::max())
        ThrowReadError("the file is larger than a SWF movie can be (4 GiB)");
    SwfInputStream in(bytes, uint32_t(size));
    if (size == 0)
        ThrowReadError("the file is empty");
    uint8_t signature = in.ReadU8();
    if (signature == 'C')
        compressed = true;
    else if (signature == 'F')
        compressed = false;
    else if (signature == 'Z' && size >= 3 && bytes[1] == 'W' && bytes[2] == 'S')
        throw SwfException(kErrorSignature, "LZMA-compressed movies (signature ZWS) are not supported");
    else
        throw SwfException(kErrorSignature);
    if (in.Remaining() < 2 || in.ReadU16() != 0x5357)
        throw SwfException(kErrorSignature);
    version = in.ReadU8();
    uint32_t fileLength = in.ReadU32();
    if (compressed) {
        in.Inflate(fileLength);
    } else if (fileLength > size) {
        ThrowReadError("the file is truncated: its header states " + std::to_string(fileLength) + " bytes, it holds " +
                       std::to_string(size));
    }

    SwfIoContext ctx(version, &in, tracker);
    ctx.movie = this;
    ctx.tagFlags = tagFlags;
    ctx.actionFlags = actionFlags;
    ctx.tagList = &tags;

    frameSize.Read(ctx);
    frameRate = float(in.ReadU16()) / 256.0f;
    frameCount = in.ReadU16();
    if (headerOnly)
        return;
    // The fields that a tracker collects are listed in the order they are read, which only
    // the reading in order keeps.
    if (tracker)
        tags.Read(ctx, 0);
    else
        tags.ReadInParallel(ctx);
}

uint32_t SwfMovieSafe::CountShowFrames() const
{
    uint32_t n = 0;
    for (const SwfTagPtr& tag : tags.GetTags())
        if (tag->GetCode() == SwfTag::ShowFrame)
            ++n;
    return n;
}

uint16_t FrameRateToFixed(float frameRate)
{
    float fixed = frameRate * 256.0f;
    if (!(fixed >= 0.0f && fixed < 65536.0f))
        ThrowWriteError("the frame rate does not fit the file's 8.8 fixed-point field");
    return uint16_t(fixed);
}

uint32_t SwfMovieSafe::GetFileLength()
{
    SwfIoContext ctx(version);
    uint64_t total = 12 + uint64_t(frameSize.Size()) + tags.GetSize(ctx);
    return CheckedSize(total, "the movie");
}

int SwfMovieSafe::WriteOrThrow(ISwfOutputSink& sink, int level)
{
    SwfDeflateSink deflater(&sink, level);
    uint32_t fileLength = GetFileLength();
    uint32_t frames = CountShowFrames();
    if (frames > 0xFFFF)
        ThrowWriteError("the movie has more than 65535 frames");
    uint16_t rate = FrameRateToFixed(frameRate);
    unsigned char header[8] = {uint8_t(level != 0 ? 'C' : 'F'), 'W', 'S', version, uint8_t(fileLength),
                               uint8_t(fileLength >> 8), uint8_t(fileLength >> 16), uint8_t(fileLength >> 24)};
    if (!sink.Write(header, 8)) {
        deflater.Finish();
        return kHeaderRefused;
    }
    try {
        SwfIoContext ctx(version, &deflater);
        SwfOutputStream& out = ctx.GetOutputStream();
        frameSize.Write(ctx);
        out.WriteU16(rate);
        out.WriteU16(uint16_t(frames));
        for (const SwfTagPtr& tag : tags.GetTags()) {
            ctx.tagCode = tag->GetCode();
            tag->Prepare(ctx);
            tag->Size(ctx);
            ctx.tagLength = uint32_t(tag->GetRecordLength());
            tag->Write(ctx);
        }
        if (!out.Flush())
            return deflater.GetStatus() ? deflater.GetStatus() : int(kModelError);
    } catch (const IOStreamException& e) {
        if (e.GetSink() == &deflater)
            return deflater.GetStatus() ? deflater.GetStatus() : int(kModelError);
        return kModelError;
    }
    return deflater.Finish();
}

int SwfMovieSafe::Write(ISwfOutputSink& sink, int level)
{
    try {
        return WriteOrThrow(sink, level);
    } catch (const SwfException&) {
        return kModelError;
    }
}

void SwfMovieSafe::SaveToFile(const std::filesystem::path& path, int level)
{
    SwfAtomicFileSink file(path);
    int status = WriteOrThrow(file, level);
    switch (status) {
    case kWritten:
        file.Commit();
        return;
    case kZlibError:
        throw SwfException(kErrorZlib, "zlib failed to compress the movie");
    case kNoMemory:
        throw std::bad_alloc();
    default:
        throw SwfFileException(kErrorFileWrite, path,
                               "cannot write " + path.string() + ": " + std::strerror(file.GetError() ? file.GetError() : EIO));
    }
}

} // namespace libswf

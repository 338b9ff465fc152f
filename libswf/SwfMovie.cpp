#include "SwfMovie.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <algorithm>
#include <limits>
#include <memory>

#include "SwfIoContext.h"
#include "SwfOutputStream.h"
#include "SwfSpriteTags.h"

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

namespace {

// A file open for reading, closed when the reader goes.
class FileReader {
public:
    explicit FileReader(const std::filesystem::path& path) : path_(path)
    {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ == -1)
            throw SwfFileException(kErrorFileOpen, path, "cannot open " + path.string() + ": " + std::strerror(errno));
    }
    ~FileReader()
    {
        if (fd_ != -1)
            ::close(fd_);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The size of the file, which must be a regular file.
    uint64_t Size()
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            Fail(errno);
        if (!S_ISREG(st.st_mode))
            Fail(EISDIR);
        return uint64_t(st.st_size);
    }

    // Reads up to n bytes; fewer only when the file ends (it shrank while being read).
    size_t Read(void* destination, size_t n)
    {
        auto* p = static_cast<unsigned char*>(destination);
        size_t done = 0;
        while (done < n) {
            ssize_t r = ::read(fd_, p + done, n - done);
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                Fail(errno);
            }
            if (r == 0)
                break;
            done += size_t(r);
        }
        return done;
    }

    void Close()
    {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            Fail(errno);
    }

    // Room for n bytes in the buffer, or the read error when there is no memory for it.
    template <class Buffer>
    void Reserve(Buffer& buffer, size_t n)
    {
        try {
            buffer.reserve(n);
        } catch (const std::bad_alloc&) {
            Fail(ENOMEM);
        }
    }

    [[noreturn]] void Fail(int error)
    {
        throw SwfFileException(kErrorFileIo, path_, "cannot read " + path_.string() + ": " + std::strerror(error));
    }

private:
    const std::filesystem::path& path_;
    int fd_ = -1;
};

// The whole file into a buffer, followed by `zeros` zero bytes.
template <class Buffer>
Buffer ReadFileInto(const std::filesystem::path& path, size_t zeros)
{
    FileReader file(path);
    const uint64_t size = file.Size();
    if (size > std::numeric_limits<size_t>::max() - zeros)
        file.Fail(EFBIG);
    Buffer buffer;
    file.Reserve(buffer, size_t(size) + zeros);
    // The buffer grows by a block as it is read: where the growth zeroes it, each block is
    // zeroed while it is in the cache, right before the read fills it, instead of the whole
    // buffer in a pass of its own.
    constexpr size_t kBlock = size_t(1) << 20;
    size_t done = 0;
    while (done < size) {
        const size_t n = std::min<size_t>(kBlock, size_t(size) - done);
        buffer.resize(done + n);
        const size_t read = file.Read(buffer.data() + done, n);
        done += read;
        if (read < n)
            break; // the file shrank while it was read
    }
    file.Close();
    buffer.resize(done + zeros);
    std::fill(buffer.begin() + std::ptrdiff_t(done), buffer.end(), 0);
    return buffer;
}

// True when the bytes begin with the signature of a movie this model reads (FWS or CWS).
bool HasMovieSignature(const unsigned char* bytes, size_t size)
{
    return size >= 3 && (bytes[0] == 'F' || bytes[0] == 'C') && bytes[1] == 'W' && bytes[2] == 'S';
}

} // namespace

std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path)
{
    return ReadFileInto<std::vector<unsigned char>>(path, 0);
}

TextBuffer ReadTextFile(const std::filesystem::path& path)
{
    return ReadFileInto<TextBuffer>(path, 1);
}

void SwfMovieSafe::LoadFromFile(const std::filesystem::path& path, bool headerOnly, SwfDependencyTracker* tracker)
{
    FileReader file(path);
    const uint64_t size = file.Size();
    // The signature is checked before the rest is read: a large file that is no movie costs
    // the reading of its first bytes only.
    unsigned char header[8];
    const size_t headerSize = file.Read(header, size_t(std::min<uint64_t>(size, sizeof header)));
    if (!HasMovieSignature(header, headerSize)) {
        file.Close();
        Parse(header, headerSize, headerOnly, tracker); // fails as the whole file would
        return;
    }
    if (size > std::numeric_limits<uint32_t>::max())
        ThrowReadError("the file is larger than a SWF movie can be (4 GiB)");
    std::unique_ptr<unsigned char[]> bytes;
    try {
        bytes = std::make_unique_for_overwrite<unsigned char[]>(size_t(size));
    } catch (const std::bad_alloc&) {
        file.Fail(ENOMEM);
    }
    std::memcpy(bytes.get(), header, headerSize);
    const size_t done = headerSize + file.Read(bytes.get() + headerSize, size_t(size) - headerSize);
    file.Close();
    Parse(bytes.get(), done, headerOnly, tracker);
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
    // An uncompressed movie is read as stored, whatever length its header states: players
    // play files whose header says more bytes than they hold.
    if (compressed)
        in.Inflate(fileLength);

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

namespace {

// Consecutive tags that one thread sizes or writes.
struct TagRun {
    size_t first = 0;
    size_t end = 0;
};

// Runs of about `target` units of weight each.
template <class Weight>
std::vector<TagRun> SplitIntoRuns(size_t first, size_t end, uint64_t target, Weight weight)
{
    std::vector<TagRun> runs;
    uint64_t inRun = target;
    for (size_t i = first; i < end; ++i) {
        if (inRun >= target) {
            runs.push_back({i, i});
            inRun = 0;
        }
        inRun += weight(i);
        runs.back().end = i + 1;
    }
    return runs;
}

// True when a tag object appears twice among the tags and the children of their sprites:
// two threads must never work on the same object.
bool SharesTagObjects(const SwfTagList::Tags& tags)
{
    std::vector<const SwfTag*> seen;
    std::vector<const SwfTagList::Tags*> lists{&tags};
    while (!lists.empty()) {
        const SwfTagList::Tags* list = lists.back();
        lists.pop_back();
        for (const SwfTagPtr& tag : *list) {
            seen.push_back(tag.get());
            if (tag->GetCode() == SwfTag::DefineSprite)
                if (auto* sprite = SwfCast<SwfDefineSprite>(tag.get()))
                    lists.push_back(&sprite->Tags.GetTags());
        }
    }
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) != seen.end();
}

// Collects what one thread writes.
class BlockSink : public ISwfOutputSink {
public:
    explicit BlockSink(std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    bool Write(const unsigned char* data, size_t n) override
    {
        bytes_.insert(bytes_.end(), data, data + n);
        return true;
    }

private:
    std::vector<unsigned char>& bytes_;
};

} // namespace

// Prepares and sizes the tags from `first` on, on several threads, each with a context of
// its own (a tag sets the layout fields it sizes with). False when a tag failed.
bool SwfMovieSafe::SizeTagsInParallel(size_t first)
{
    const SwfTagList::Tags& list = tags.GetTags();
    const size_t count = list.size() - first;
    const size_t perRun = std::max<size_t>(count / (size_t(writeThreads) * 8), 1);
    std::vector<TagRun> runs = SplitIntoRuns(first, list.size(), perRun, [](size_t) { return 1; });
    try {
        ParallelFor(runs.size(), writeThreads, [&](size_t r) {
            SwfIoContext ctx(version);
            for (size_t i = runs[r].first; i < runs[r].end; ++i) {
                ctx.tagCode = list[i]->GetCode();
                list[i]->Prepare(ctx);
                list[i]->Size(ctx);
            }
        });
    } catch (...) {
        return false;
    }
    return true;
}

// As SwfTagList::GetSize. The tags after the first parallelSizeAbove bytes of a movie that
// qualifies are sized on several threads; when one of them fails, they are sized again in
// order on this context, which meets the failure as sizing on one thread does.
uint32_t SwfMovieSafe::SizeTags(SwfIoContext& ctx)
{
    const SwfTagList::Tags& list = tags.GetTags();
    uint64_t total = 0;
    size_t i = 0;
    bool parallel = writeThreads > 1;
    for (; i < list.size(); ++i) {
        if (parallel && total >= parallelSizeAbove && list.size() - i >= 16) {
            parallel = false; // tried once
            if (!SharesTagObjects(list) && SizeTagsInParallel(i)) {
                for (; i < list.size(); ++i)
                    total += list[i]->GetRecordLength();
                break;
            }
        }
        ctx.tagCode = list[i]->GetCode();
        list[i]->Prepare(ctx);
        list[i]->Size(ctx);
        total += list[i]->GetRecordLength();
    }
    return tags.cachedSize = CheckedSize(total, "a tag list");
}

uint32_t SwfMovieSafe::GetFileLength()
{
    SwfIoContext ctx(version);
    uint64_t total = 12 + uint64_t(frameSize.Size()) + SizeTags(ctx);
    return CheckedSize(total, "the movie");
}

// Writes the tags into blocks of bytes on several threads, each tag prepared, sized and
// written as the loop of WriteOrThrow does, with a context of its own for each run of tags.
// False when a tag failed or a run ended on bits not yet written out: the caller then
// writes the movie on one thread, which meets the failure as it always did. Nothing
// reaches the sink here.
bool SwfMovieSafe::WriteTagsInParallel(std::vector<std::vector<unsigned char>>& blocks)
{
    const SwfTagList::Tags& list = tags.GetTags();
    const uint64_t target = std::max<uint64_t>(tags.cachedSize / (uint64_t(writeThreads) * 8), writeRunBytes);
    std::vector<TagRun> runs =
        SplitIntoRuns(0, list.size(), target, [&](size_t i) { return list[i]->GetRecordLength(); });
    blocks.assign(runs.size(), {});
    try {
        ParallelFor(runs.size(), writeThreads, [&](size_t r) {
            uint64_t expected = 0;
            for (size_t i = runs[r].first; i < runs[r].end; ++i)
                expected += list[i]->GetRecordLength();
            blocks[r].reserve(size_t(expected));
            BlockSink sink(blocks[r]);
            SwfIoContext ctx(version, &sink);
            SwfOutputStream& out = ctx.GetOutputStream();
            for (size_t i = runs[r].first; i < runs[r].end; ++i) {
                SwfTag& tag = *list[i];
                ctx.tagCode = tag.GetCode();
                tag.Prepare(ctx);
                tag.Size(ctx);
                ctx.tagLength = uint32_t(tag.GetRecordLength());
                tag.Write(ctx);
            }
            if (out.HasPendingBits())
                throw std::logic_error("bits left pending after a run of tags");
            out.Flush();
        });
    } catch (...) {
        blocks.clear();
        return false;
    }
    return true;
}

namespace {

// Passes the body on to its target and tells the share of the movie that has passed, about
// every quarter megabyte: with compression, what has passed has been compressed.
class ProgressSink : public ISwfOutputSink {
public:
    ProgressSink(ISwfOutputSink* target, uint64_t total, const SwfProgress& progress)
        : target_(target), total_(std::max<uint64_t>(total, 1)), progress_(progress)
    {
    }
    bool Write(const unsigned char* data, size_t n) override
    {
        const bool ok = target_->Write(data, n);
        done_ += n;
        if (progress_ && done_ - told_ >= kStep) {
            told_ = done_;
            progress_(double(std::min(done_, total_)) / double(total_));
        }
        return ok;
    }
    void Expect(size_t n) override { target_->Expect(n); }

private:
    static constexpr uint64_t kStep = 256 << 10;
    ISwfOutputSink* target_;
    uint64_t total_;
    uint64_t done_ = 0;
    uint64_t told_ = 0;
    const SwfProgress& progress_;
};

} // namespace

int SwfMovieSafe::WriteOrThrow(ISwfOutputSink& sink, int level, const SwfProgress& progress)
{
    SwfDeflateSink deflater(&sink, level);
    uint32_t fileLength = GetFileLength();
    uint32_t frames = CountShowFrames();
    if (frames > 0xFFFF)
        ThrowWriteError("the movie has more than 65535 frames");
    uint16_t rate = FrameRateToFixed(frameRate);
    unsigned char header[8] = {uint8_t(level != 0 ? 'C' : 'F'), 'W', 'S', version, uint8_t(fileLength),
                               uint8_t(fileLength >> 8), uint8_t(fileLength >> 16), uint8_t(fileLength >> 24)};
    std::vector<std::vector<unsigned char>> blocks;
    const bool parallel = writeThreads > 1 && tags.cachedSize >= parallelWriteAbove &&
                          !SharesTagObjects(tags.GetTags()) && WriteTagsInParallel(blocks);
    if (level == 0)
        sink.Expect(fileLength); // the movie goes to the sink as it is
    if (!sink.Write(header, 8)) {
        deflater.Finish();
        return kHeaderRefused;
    }
    ProgressSink body(&deflater, fileLength, progress);
    try {
        SwfIoContext ctx(version, &body);
        SwfOutputStream& out = ctx.GetOutputStream();
        frameSize.Write(ctx);
        out.WriteU16(rate);
        out.WriteU16(uint16_t(frames));
        if (parallel) {
            if (!out.Flush())
                return deflater.GetStatus() ? deflater.GetStatus() : int(kModelError);
            for (std::vector<unsigned char>& block : blocks) {
                if (!block.empty() && !body.Write(block.data(), block.size()))
                    return deflater.GetStatus() ? deflater.GetStatus() : int(kModelError);
                std::vector<unsigned char>().swap(block);
            }
        } else {
            for (const SwfTagPtr& tag : tags.GetTags()) {
                ctx.tagCode = tag->GetCode();
                tag->Prepare(ctx);
                tag->Size(ctx);
                ctx.tagLength = uint32_t(tag->GetRecordLength());
                tag->Write(ctx);
            }
        }
        if (!out.Flush())
            return deflater.GetStatus() ? deflater.GetStatus() : int(kModelError);
    } catch (const IOStreamException& e) {
        if (e.GetSink() == &body)
            return deflater.GetStatus() ? deflater.GetStatus() : int(kModelError);
        return kModelError;
    }
    const int status = deflater.Finish();
    if (status == kWritten && progress)
        progress(1.0);
    return status;
}

int SwfMovieSafe::Write(ISwfOutputSink& sink, int level)
{
    try {
        return WriteOrThrow(sink, level);
    } catch (const SwfException&) {
        return kModelError;
    }
}

void SwfMovieSafe::SaveToFile(const std::filesystem::path& path, int level, const SwfProgress& progress)
{
    SwfAtomicFileSink file(path);
    int status = WriteOrThrow(file, level, progress);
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

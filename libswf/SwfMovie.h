#pragma once
// A whole SWF movie in memory: the header fields, the tags with their character
// dictionary, and the per-code flag tables that the tag and action factories consult.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "SwfDependency.h"
#include "SwfParallel.h"
#include "SwfRect.h"
#include "SwfTagList.h"

namespace libswf {

class ISwfOutputSink;

// Told the fraction of a movie written so far, from 0 to 1, on the writing thread.
using SwfProgress = std::function<void(double)>;

class SwfMovieSafe {
public:
    // Status results of Write.
    enum WriteStatus { kWritten = 0, kHeaderRefused = 1, kModelError = 2, kZlibError = 3, kNoMemory = 4 };

    SwfMovieSafe();
    // Width and height in twips.
    SwfMovieSafe(uint8_t version, int32_t width, int32_t height, float frameRate, bool compressed);
    ~SwfMovieSafe();
    SwfMovieSafe(const SwfMovieSafe&) = delete;
    SwfMovieSafe& operator=(const SwfMovieSafe&) = delete;

    // Reads the file's first bytes, and the rest only when they are a movie's signature.
    void LoadFromFile(const std::filesystem::path& path, bool headerOnly = false,
                      SwfDependencyTracker* tracker = nullptr);
    void Parse(const unsigned char* bytes, size_t size, bool headerOnly = false, SwfDependencyTracker* tracker = nullptr);
    // Writes the movie through a temporary file that replaces path only once complete;
    // throws when anything fails. Level 0 writes an uncompressed movie. Progress, when given,
    // follows the body into the file (through compression).
    void SaveToFile(const std::filesystem::path& path, int level, const SwfProgress& progress = {});
    // Writes the movie to the sink and returns the status (WriteStatus); never throws a
    // model error.
    int Write(ISwfOutputSink& sink, int level);
    // As Write, but a model error leaves as its exception (with its message); a sink or
    // zlib failure is returned as the status.
    int WriteOrThrow(ISwfOutputSink& sink, int level, const SwfProgress& progress = {});

    uint32_t CountShowFrames() const;
    // Prepares and sizes every tag; the length the file's header states.
    uint32_t GetFileLength();

    // Tags of a large movie are prepared, sized and written on up to writeThreads threads:
    // sizing goes parallel once the tags before come to parallelSizeAbove bytes, writing
    // when all of them come to parallelWriteAbove bytes; a thread writes runs of tags of
    // writeRunBytes bytes at least. The bytes, and any error, are those of writing on one
    // thread.
    static constexpr uint64_t kParallelSizeAbove = 256 << 10;
    static constexpr uint64_t kParallelWriteAbove = 1 << 20;
    uint64_t parallelSizeAbove = kParallelSizeAbove;
    uint64_t parallelWriteAbove = kParallelWriteAbove;
    uint64_t writeRunBytes = 64 << 10;
    unsigned writeThreads = HardwareThreads();
    void ClearTags() { tags.Clear(); }

    uint8_t tagFlags[1024];
    uint8_t actionFlags[256];
    bool compressed = true;
    uint8_t version = 7;
    float frameRate = 12.0f;
    SwfRect frameSize{0, 0, 11000, 8000};
    uint16_t frameCount = 0;
    SwfTagList tags;

private:
    uint32_t SizeTags(SwfIoContext& ctx);
    bool SizeTagsInParallel(size_t first);
    bool WriteTagsInParallel(std::vector<std::vector<unsigned char>>& blocks);
};

// Reads a whole file; throws SwfFileException 0x1001 when it cannot be opened and 0x1003
// when reading it fails.
std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& path);
// An allocator that leaves the elements a container grows by as they are (not zeroed), for a
// buffer that a read fills at once.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using TextBuffer = std::vector<char, UninitializedAllocator<char>>;

// As ReadWholeFile, for a text that is parsed in place (an XML document): the file's bytes
// followed by one zero byte, in one buffer of exactly that size, not zeroed before the read.
TextBuffer ReadTextFile(const std::filesystem::path& path);

// The frame rate as the file's 8.8 fixed-point value; refuses rates that do not fit.
uint16_t FrameRateToFixed(float frameRate);

} // namespace libswf

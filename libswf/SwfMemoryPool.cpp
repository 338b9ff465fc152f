#include "SwfMemoryPool.h"

#ifndef SWF_POOL_USES_HEAP

#include <atomic>
#include <mutex>

namespace libswf::pool {

namespace {

constexpr size_t kChunkSize = size_t(1) << 18;

static_assert(kPoolMaxBlock % kGranule == 0 && sizeof(FreeBlock) <= kGranule);

// The lists of threads that ended, and every chunk ever taken (so that they stay
// reachable: blocks handed out may outlive the thread that took their chunk).
// The unused end of the chunk a thread was carving when it ended, kept for the next thread
// that needs room; the record lies at the start of that room.
struct SpareRoom {
    SpareRoom* next;
    char* end;
};

struct SharedPool {
    std::mutex mutex;
    std::atomic<FreeBlock*> lists[kClasses] = {};
    void* chunks = nullptr;
    size_t chunkCount = 0;
    SpareRoom* spare = nullptr;
};

SharedPool& Shared()
{
    static SharedPool* shared = new SharedPool;
    return *shared;
}

// Passes a thread's free lists to the shared pool when the thread ends.
struct CacheReturner {
    bool active = false;
    ~CacheReturner()
    {
        SharedPool& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        for (size_t i = 0; i < kClasses; ++i) {
            if (FreeBlock* head = t_cache.lists[i]) {
                head->nextList = shared.lists[i].load(std::memory_order_relaxed);
                shared.lists[i].store(head, std::memory_order_relaxed);
                t_cache.lists[i] = nullptr;
            }
        }
        // Room worth keeping: every block size fits in it.
        if (t_cache.cursor && size_t(t_cache.end - t_cache.cursor) >= kPoolMaxBlock) {
            auto* room = reinterpret_cast<SpareRoom*>(t_cache.cursor);
            room->end = t_cache.end;
            room->next = shared.spare;
            shared.spare = room;
        }
        t_cache.cursor = t_cache.end = nullptr;
    }
};

thread_local CacheReturner t_returner;

} // namespace

thread_local constinit ThreadCache t_cache = {};

void ReturnListsOnExit(ThreadCache& cache) noexcept
{
    t_returner.active = true;
    cache.returnsOnExit = true;
}

void* Refill(ThreadCache& cache, size_t index)
{
    if (!cache.returnsOnExit)
        ReturnListsOnExit(cache);
    SharedPool& shared = Shared();
    if (shared.lists[index].load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (FreeBlock* taken = shared.lists[index].load(std::memory_order_relaxed)) {
            shared.lists[index].store(taken->nextList, std::memory_order_relaxed);
            cache.lists[index] = taken->next;
            return taken;
        }
    }
    const size_t size = (index + 1) * kGranule;
    {
        // Room that an ended thread left goes first.
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (SpareRoom* room = shared.spare) {
            shared.spare = room->next;
            cache.cursor = reinterpret_cast<char*>(room);
            cache.end = room->end;
        }
    }
    if (size_t(cache.end - cache.cursor) < size) {
        char* chunk = static_cast<char*>(::operator new(kChunkSize));
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            *reinterpret_cast<void**>(chunk) = shared.chunks;
            shared.chunks = chunk;
            ++shared.chunkCount;
        }
        cache.cursor = chunk + kGranule; // the first granule links the chunks
        cache.end = chunk + kChunkSize;
    }
    void* block = cache.cursor;
    cache.cursor += size;
    return block;
}

size_t ChunksTaken()
{
    SharedPool& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.chunkCount;
}

void* AllocateLarge(size_t n) { return ::operator new(n); }

void FreeLarge(void* block) noexcept { ::operator delete(block); }

} // namespace libswf::pool

#endif

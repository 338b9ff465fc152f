#include "SwfMemoryPool.h"

#ifndef SWF_POOL_USES_HEAP

#include <atomic>
#include <cstdint>
#include <mutex>

namespace libswf::pool {

namespace {

constexpr size_t kChunkSize = kChunkBytes;
// Bytes of a slab: the room of one class that a thread carves blocks from.
constexpr size_t kSlabSize = size_t(16) << 10;

static_assert(kPoolMaxBlock % kGranule == 0 && sizeof(FreeBlock) <= kGranule);
static_assert(kSlabSize % (kPoolMaxBlock) == 0 && kChunkSize % kSlabSize == 0);

// The unused end of the chunk a thread was cutting slabs from when it ended, kept for the
// next thread that needs room; the record lies at the start of that room.
struct SpareRoom {
    SpareRoom* next;
    char* end;
};

// What threads share: lists of freed blocks (a stack of lists per class), the room that
// ended threads left, and every chunk ever taken (so that they stay reachable: blocks
// handed out may outlive the thread that took their chunk).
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

// The length of a list on the shared stack is kept in its second block (the link to the
// next list is in the first); a list without a second block holds one.
void SetSharedLength(FreeBlock* head, size_t length)
{
    if (head->next)
        head->next->nextList = reinterpret_cast<FreeBlock*>(uintptr_t(length));
}

size_t SharedLength(const FreeBlock* head)
{
    return head->next ? size_t(reinterpret_cast<uintptr_t>(head->next->nextList)) : 1;
}

// Puts a thread's list of a class on the shared lists; the caller holds the lock.
void PassList(SharedPool& shared, ThreadCache& cache, size_t index)
{
    if (FreeBlock* head = cache.lists[index]) {
        SetSharedLength(head, cache.counts[index]);
        head->nextList = shared.lists[index].load(std::memory_order_relaxed);
        shared.lists[index].store(head, std::memory_order_relaxed);
        cache.lists[index] = nullptr;
    }
    cache.counts[index] = 0;
}

// Passes a thread's free lists and the rest of its slabs to the shared pool when the
// thread ends.
struct CacheReturner {
    bool active = false;
    ~CacheReturner()
    {
        ThreadCache& cache = t_cache;
        SharedPool& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        for (size_t i = 0; i < kClasses; ++i) {
            const size_t size = (i + 1) * kGranule;
            for (; size_t(cache.slabEnd[i] - cache.slabCursor[i]) >= size; cache.slabCursor[i] += size) {
                auto* block = reinterpret_cast<FreeBlock*>(cache.slabCursor[i]);
                block->next = cache.lists[i];
                cache.lists[i] = block;
                ++cache.counts[i];
            }
            cache.slabCursor[i] = cache.slabEnd[i] = nullptr;
            PassList(shared, cache, i);
        }
        // Room worth keeping: a slab fits in it.
        if (cache.cursor && size_t(cache.end - cache.cursor) >= kSlabSize) {
            auto* room = reinterpret_cast<SpareRoom*>(cache.cursor);
            room->end = cache.end;
            room->next = shared.spare;
            shared.spare = room;
        }
        cache.cursor = cache.end = nullptr;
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

void ShareList(ThreadCache& cache, size_t index) noexcept
{
    SharedPool& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    PassList(shared, cache, index);
}

void* Refill(ThreadCache& cache, size_t index)
{
    if (!cache.returnsOnExit)
        ReturnListsOnExit(cache);
    SharedPool& shared = Shared();
    // Blocks that others freed go before new memory.
    if (shared.lists[index].load(std::memory_order_relaxed)) {
        FreeBlock* taken = nullptr;
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            taken = shared.lists[index].load(std::memory_order_relaxed);
            if (taken)
                shared.lists[index].store(taken->nextList, std::memory_order_relaxed);
        }
        if (taken) {
            cache.lists[index] = taken->next;
            cache.counts[index] = unsigned(SharedLength(taken) - 1);
            return taken;
        }
    }
    // A new slab for the class, cut from the thread's chunk, from room an ended thread left,
    // or from a new chunk. The slab's unused end (less than a block) is left.
    if (size_t(cache.end - cache.cursor) < kSlabSize) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (SpareRoom* room = shared.spare) {
            shared.spare = room->next;
            cache.cursor = reinterpret_cast<char*>(room);
            cache.end = room->end;
        }
    }
    if (size_t(cache.end - cache.cursor) < kSlabSize) {
        char* chunk = static_cast<char*>(::operator new(kChunkSize));
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            *reinterpret_cast<void**>(chunk) = shared.chunks;
            shared.chunks = chunk;
            ++shared.chunkCount;
        }
        // The first slab's first granule links the chunks.
        cache.cursor = chunk;
        cache.end = chunk + kChunkSize;
        cache.slabCursor[index] = chunk + kGranule;
    } else {
        cache.slabCursor[index] = cache.cursor;
    }
    cache.slabEnd[index] = cache.cursor + kSlabSize;
    cache.cursor += kSlabSize;
    const size_t size = (index + 1) * kGranule;
    void* block = cache.slabCursor[index];
    cache.slabCursor[index] += size;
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

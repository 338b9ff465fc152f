#include "SwfMemoryPool.h"

#ifndef SWF_POOL_USES_HEAP

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace libswf::pool {

namespace {

constexpr size_t kChunkSize = kChunkBytes;
// Bytes of a slab: the room of one class that a thread carves blocks from.
constexpr size_t kSlabSize = size_t(16) << 10;

constexpr size_t kSlabsPerChunk = kChunkSize / kSlabSize;

static_assert(kPoolMaxBlock % kGranule == 0 && sizeof(FreeBlock) <= kGranule);
static_assert(kSlabSize % (kPoolMaxBlock) == 0 && kChunkSize % kSlabSize == 0);

// The start of every chunk: the link to the chunk taken before it, and the class of each of
// its slabs (kUncut for room not yet cut into a slab), which tells how many blocks a slab
// holds when every block of it is free again. The first slab's blocks start after it.
constexpr unsigned char kUncut = 0xFF;
struct ChunkHeader {
    ChunkHeader* next;
    std::atomic<unsigned char> slabClass[kSlabsPerChunk];
};
constexpr size_t kHeaderBytes = (sizeof(ChunkHeader) + kGranule - 1) / kGranule * kGranule;
static_assert(kClasses < kUncut && kHeaderBytes < kSlabSize);

// The unused end of the chunk a thread was cutting slabs from, kept for the next thread that
// needs room; the record lies at the start of that room.
struct SpareRoom {
    SpareRoom* next;
    char* end;
    char* chunk;
};

// What threads share: lists of freed blocks (a stack of lists per class), the room that
// ended threads left, and every chunk ever taken (so that they stay reachable: blocks
// handed out may outlive the thread that took their chunk).
struct SharedPool {
    std::mutex mutex;
    std::atomic<FreeBlock*> lists[kClasses] = {};
    ChunkHeader* chunks = nullptr;
    size_t chunkCount = 0; // held now
    size_t chunksTaken = 0; // ever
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

// Passes a thread's free lists, the rest of its slabs and the rest of its chunk to the shared
// pool; the caller holds the lock.
void ReturnCache(SharedPool& shared, ThreadCache& cache)
{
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
        room->chunk = cache.chunk;
        room->next = shared.spare;
        shared.spare = room;
    }
    cache.chunk = cache.cursor = cache.end = nullptr;
}

// Passes a thread's lists and room to the shared pool when the thread ends.
struct CacheReturner {
    bool active = false;
    ~CacheReturner()
    {
        SharedPool& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.mutex);
        ReturnCache(shared, t_cache);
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
            cache.chunk = room->chunk;
            cache.end = room->end;
            cache.cursor = reinterpret_cast<char*>(room);
        }
    }
    if (size_t(cache.end - cache.cursor) < kSlabSize) {
        char* chunk = static_cast<char*>(::operator new(kChunkSize));
        auto* header = new (chunk) ChunkHeader;
        for (auto& slabClass : header->slabClass)
            slabClass.store(kUncut, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            header->next = shared.chunks;
            shared.chunks = header;
            ++shared.chunkCount;
            ++shared.chunksTaken;
        }
        cache.chunk = chunk;
        cache.cursor = chunk;
        cache.end = chunk + kChunkSize;
        cache.slabCursor[index] = chunk + kHeaderBytes;
    } else {
        cache.slabCursor[index] = cache.cursor;
    }
    reinterpret_cast<ChunkHeader*>(cache.chunk)
        ->slabClass[size_t(cache.cursor - cache.chunk) / kSlabSize]
        .store(static_cast<unsigned char>(index), std::memory_order_relaxed);
    cache.slabEnd[index] = cache.cursor + kSlabSize;
    cache.cursor += kSlabSize;
    const size_t size = (index + 1) * kGranule;
    void* block = cache.slabCursor[index];
    cache.slabCursor[index] += size;
    return block;
}

void FlushThreadCache() noexcept
{
    SharedPool& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    ReturnCache(shared, t_cache);
}

namespace {

// Gives back the chunks whose every block is on the shared lists and whose uncut room is
// spare room; the caller holds the lock. The blocks of other threads' lists and slabs are
// not seen, so their chunks stay.
size_t ReleaseFreeChunksLocked(SharedPool& shared)
{
    std::vector<char*> chunks;
    chunks.reserve(shared.chunkCount);
    for (ChunkHeader* chunk = shared.chunks; chunk; chunk = chunk->next)
        chunks.push_back(reinterpret_cast<char*>(chunk));
    if (chunks.empty())
        return 0;
    std::sort(chunks.begin(), chunks.end());
    auto chunkOf = [&](const void* p) -> ptrdiff_t {
        const char* at = static_cast<const char*>(p);
        auto it = std::upper_bound(chunks.begin(), chunks.end(), at);
        if (it == chunks.begin() || at >= *(it - 1) + kChunkSize)
            return -1; // not the pool's: never expected
        return (it - 1) - chunks.begin();
    };
    // Free blocks (or free room, for uncut slabs) of every slab.
    std::vector<uint32_t> freeCount(chunks.size() * kSlabsPerChunk, 0);
    std::vector<bool> spareSlab(chunks.size() * kSlabsPerChunk, false);
    for (size_t i = 0; i < kClasses; ++i)
        for (FreeBlock* list = shared.lists[i].load(std::memory_order_relaxed); list; list = list->nextList)
            for (FreeBlock* block = list; block; block = block->next) {
                const ptrdiff_t c = chunkOf(block);
                if (c >= 0)
                    ++freeCount[size_t(c) * kSlabsPerChunk + size_t(reinterpret_cast<char*>(block) - chunks[size_t(c)]) / kSlabSize];
            }
    for (SpareRoom* room = shared.spare; room; room = room->next) {
        const ptrdiff_t c = chunkOf(room);
        if (c < 0)
            continue;
        for (char* slab = reinterpret_cast<char*>(room); slab < room->end; slab += kSlabSize)
            spareSlab[size_t(c) * kSlabsPerChunk + size_t(slab - chunks[size_t(c)]) / kSlabSize] = true;
    }
    std::vector<bool> release(chunks.size(), false);
    size_t released = 0;
    for (size_t c = 0; c < chunks.size(); ++c) {
        const auto* header = reinterpret_cast<const ChunkHeader*>(chunks[c]);
        bool empty = true;
        for (size_t s = 0; s < kSlabsPerChunk && empty; ++s) {
            const unsigned char slabClass = header->slabClass[s].load(std::memory_order_relaxed);
            const size_t at = c * kSlabsPerChunk + s;
            if (slabClass == kUncut) {
                empty = spareSlab[at];
            } else {
                const size_t start = s == 0 ? kHeaderBytes : 0;
                empty = freeCount[at] == (kSlabSize - start) / ((size_t(slabClass) + 1) * kGranule);
            }
        }
        if (empty) {
            release[c] = true;
            ++released;
        }
    }
    if (released == 0)
        return 0;
    auto released_ = [&](const void* p) {
        const ptrdiff_t c = chunkOf(p);
        return c >= 0 && release[size_t(c)];
    };
    // The shared lists without the blocks of those chunks, in lists of the usual length.
    for (size_t i = 0; i < kClasses; ++i) {
        FreeBlock* lists = nullptr;
        FreeBlock* head = nullptr;
        size_t length = 0;
        auto close = [&] {
            if (!head)
                return;
            SetSharedLength(head, length);
            head->nextList = lists;
            lists = head;
            head = nullptr;
            length = 0;
        };
        for (FreeBlock* list = shared.lists[i].load(std::memory_order_relaxed); list;) {
            FreeBlock* nextList = list->nextList;
            for (FreeBlock* block = list; block;) {
                FreeBlock* next = block->next;
                if (!released_(block)) {
                    block->next = head;
                    head = block;
                    if (++length >= kListLimits.blocks[i])
                        close();
                }
                block = next;
            }
            list = nextList;
        }
        close();
        shared.lists[i].store(lists, std::memory_order_relaxed);
    }
    SpareRoom** room = &shared.spare;
    while (*room) {
        if (released_(*room))
            *room = (*room)->next;
        else
            room = &(*room)->next;
    }
    ChunkHeader** link = &shared.chunks;
    while (*link) {
        ChunkHeader* chunk = *link;
        if (released_(chunk)) {
            *link = chunk->next;
            chunk->~ChunkHeader();
            ::operator delete(static_cast<void*>(chunk));
            --shared.chunkCount;
        } else {
            link = &chunk->next;
        }
    }
    return released;
}

} // namespace

size_t ChunksTaken()
{
    SharedPool& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.chunksTaken;
}

size_t ChunksHeld()
{
    SharedPool& shared = Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.chunkCount;
}

void* AllocateLarge(size_t n) { return ::operator new(n); }

void FreeLarge(void* block) noexcept { ::operator delete(block); }

} // namespace libswf::pool

namespace libswf {

size_t PoolReleaseFreeChunks()
{
    pool::SharedPool& shared = pool::Shared();
    std::lock_guard<std::mutex> lock(shared.mutex);
    pool::ReturnCache(shared, pool::t_cache);
    return pool::ReleaseFreeChunksLocked(shared);
}

} // namespace libswf

#endif

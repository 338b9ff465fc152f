#pragma once
// Storage for the model's small objects. A movie holds millions of records, actions and
// values of a few dozen bytes each, created while it is read and destroyed together; the
// general-purpose heap spends more time on them than reading and writing does. The pool
// hands out blocks of a few size classes from large chunks and keeps freed blocks on
// per-thread lists for reuse: a block may be freed on any thread. Each thread carves new
// blocks of a size from a slab of its own for that size. A thread's list of a size holds at
// most about kPoolListBytes; beyond that the list passes to a shared pool, and a thread
// whose list and slab of a size are used up takes a shared list before it takes a new
// slab. So what one thread frees of what others allocate (a movie read on several threads
// and freed on one) is used again instead of piling up while the others take new memory,
// and memory grows only when no freed block of the size is to be had. A thread that ends
// passes its lists, the rest of its slabs and the unused end of its chunk to the threads that
// go on. Chunks stay with the pool until a program that runs on after freeing a large model
// (the editor, when a movie closes) asks for those that hold nothing any more to go back to
// the heap (PoolReleaseFreeChunks).
//
// Builds with AddressSanitizer use the ordinary heap instead, so that every object keeps
// its own guarded allocation.

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SWF_POOL_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWF_POOL_USES_HEAP 1
#endif
#endif

namespace libswf {

// Largest block the pool serves; larger requests go to the ordinary heap.
constexpr size_t kPoolMaxBlock = 256;
// Bytes of free blocks of one size that a thread keeps before it shares them.
constexpr size_t kPoolListBytes = size_t(256) << 10;

// A block of at least n bytes, aligned as operator new aligns; throws std::bad_alloc.
inline void* PoolAllocate(size_t n);
// Returns a block that PoolAllocate(n) gave, with the same n.
inline void PoolFree(void* block, size_t n) noexcept;
// Passes the calling thread's free blocks and the rest of its room to the shared pool, then
// gives back to the heap every chunk that none of its blocks is in use in, nor kept by
// another thread for reuse. Safe at any time; returns the number of chunks given back.
size_t PoolReleaseFreeChunks();

#ifdef SWF_POOL_USES_HEAP

inline void* PoolAllocate(size_t n) { return ::operator new(n); }

inline void PoolFree(void* block, size_t) noexcept { ::operator delete(block); }

inline size_t PoolReleaseFreeChunks() { return 0; }

namespace pool {
inline void FlushThreadCache() noexcept {}
} // namespace pool

#else

namespace pool {

// Blocks are multiples of the alignment that operator new gives.
constexpr size_t kGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kClasses = kPoolMaxBlock / kGranule;

struct FreeBlock {
    FreeBlock* next;
    FreeBlock* nextList; // for the first block of a list on the shared stack of lists
};

// What one thread allocates from: a free list and a slab per class, and the rest of the
// chunk that slabs are cut from.
// Zero-initialised and trivially destructible, so that reaching it costs no guard.
struct ThreadCache {
    FreeBlock* lists[kClasses];
    // Blocks on each list.
    unsigned counts[kClasses];
    // The slab of each class that new blocks are carved from.
    char* slabCursor[kClasses];
    char* slabEnd[kClasses];
    // The chunk that slabs are cut from: its start, and the room left in it.
    char* chunk;
    char* cursor;
    char* end;
    bool returnsOnExit;
};

extern thread_local constinit ThreadCache t_cache;

inline size_t ClassOf(size_t n) { return n == 0 ? 0 : (n - 1) / kGranule; }

// Blocks of each class that a list may hold before it is shared.
struct ListLimits {
    unsigned blocks[kClasses];
    constexpr ListLimits() : blocks()
    {
        for (size_t i = 0; i < kClasses; ++i)
            blocks[i] = unsigned(kPoolListBytes / ((i + 1) * kGranule));
    }
};
inline constexpr ListLimits kListLimits;

// The slow paths: a shared list or a new slab; blocks too large for the pool; the
// registration that passes a thread's lists on when it ends; sharing a list that grew long.
void* Refill(ThreadCache& cache, size_t index);
void* AllocateLarge(size_t n);
void FreeLarge(void* block) noexcept;
void ReturnListsOnExit(ThreadCache& cache) noexcept;
void ShareList(ThreadCache& cache, size_t index) noexcept;

// Passes the calling thread's free lists and the rest of its room to the shared pool (a
// thread that waits for work between large jobs, so that its lists do not keep chunks).
void FlushThreadCache() noexcept;

// Bytes of a chunk; how many chunks the pool has taken from the heap so far, and how many it
// holds now.
constexpr size_t kChunkBytes = size_t(1) << 18;
size_t ChunksTaken();
size_t ChunksHeld();

} // namespace pool

inline void* PoolAllocate(size_t n)
{
    if (n > kPoolMaxBlock)
        return pool::AllocateLarge(n);
    pool::ThreadCache& cache = pool::t_cache;
    const size_t index = pool::ClassOf(n);
    if (pool::FreeBlock* block = cache.lists[index]) {
        // The next block of the list is fetched now, so that taking it later does not wait
        // for memory.
        cache.lists[index] = block->next;
        __builtin_prefetch(block->next, 1);
        --cache.counts[index];
        return block;
    }
    const size_t size = (index + 1) * pool::kGranule;
    if (size_t(cache.slabEnd[index] - cache.slabCursor[index]) >= size) {
        void* block = cache.slabCursor[index];
        cache.slabCursor[index] += size;
        return block;
    }
    return pool::Refill(cache, index);
}

inline void PoolFree(void* block, size_t n) noexcept
{
    if (!block)
        return;
    if (n > kPoolMaxBlock) {
        pool::FreeLarge(block);
        return;
    }
    pool::ThreadCache& cache = pool::t_cache;
    if (!cache.returnsOnExit)
        pool::ReturnListsOnExit(cache);
    const size_t index = pool::ClassOf(n);
    auto* freed = static_cast<pool::FreeBlock*>(block);
    freed->next = cache.lists[index];
    cache.lists[index] = freed;
    if (++cache.counts[index] >= pool::kListLimits.blocks[index])
        pool::ShareList(cache, index);
}

#endif

} // namespace libswf

#pragma once
// Storage for the model's small objects. A movie holds millions of records, actions and
// values of a few dozen bytes each, created while it is read and destroyed together; the
// general-purpose heap spends more time on them than reading and writing does. The pool
// hands out blocks of a few size classes from large chunks and keeps freed blocks on
// per-thread lists for reuse: a block may be freed on any thread. Chunks are kept for the
// life of the process; the lists of a thread that ends, and the unused end of its chunk, pass
// to the threads that go on.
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

// A block of at least n bytes, aligned as operator new aligns; throws std::bad_alloc.
inline void* PoolAllocate(size_t n);
// Returns a block that PoolAllocate(n) gave, with the same n.
inline void PoolFree(void* block, size_t n) noexcept;

#ifdef SWF_POOL_USES_HEAP

inline void* PoolAllocate(size_t n) { return ::operator new(n); }

inline void PoolFree(void* block, size_t) noexcept { ::operator delete(block); }

#else

namespace pool {

// Blocks are multiples of the alignment that operator new gives.
constexpr size_t kGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kClasses = kPoolMaxBlock / kGranule;

struct FreeBlock {
    FreeBlock* next;
    FreeBlock* nextList; // for the first block of a list that an ended thread left
};

// What one thread allocates from: a free list per class and the unused end of its chunk.
// Zero-initialised and trivially destructible, so that reaching it costs no guard.
struct ThreadCache {
    FreeBlock* lists[kClasses];
    char* cursor;
    char* end;
    bool returnsOnExit;
};

extern thread_local constinit ThreadCache t_cache;

inline size_t ClassOf(size_t n) { return n == 0 ? 0 : (n - 1) / kGranule; }

// The slow paths: a new chunk or a list left by an ended thread; blocks too large for
// the pool; the registration that passes a thread's lists on when it ends.
void* Refill(ThreadCache& cache, size_t index);
void* AllocateLarge(size_t n);
void FreeLarge(void* block) noexcept;
void ReturnListsOnExit(ThreadCache& cache) noexcept;

// How many chunks the pool has taken from the heap so far.
size_t ChunksTaken();

} // namespace pool

inline void* PoolAllocate(size_t n)
{
    if (n > kPoolMaxBlock)
        return pool::AllocateLarge(n);
    pool::ThreadCache& cache = pool::t_cache;
    const size_t index = pool::ClassOf(n);
    if (pool::FreeBlock* block = cache.lists[index]) {
        cache.lists[index] = block->next;
        return block;
    }
    const size_t size = (index + 1) * pool::kGranule;
    if (size_t(cache.end - cache.cursor) >= size) {
        void* block = cache.cursor;
        cache.cursor += size;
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
}

#endif

} // namespace libswf

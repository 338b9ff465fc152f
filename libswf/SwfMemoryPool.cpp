#include "SwfMemoryPool.h"

#include <atomic>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SWF_POOL_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWF_POOL_USES_HEAP 1
#endif
#endif

namespace libswf {

#ifdef SWF_POOL_USES_HEAP

void* PoolAllocate(size_t n) { return ::operator new(n); }

void PoolFree(void* block, size_t n) noexcept { ::operator delete(block, n); }

#else

namespace {

// Blocks are multiples of the alignment that operator new gives.
constexpr size_t kGranule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kClasses = kPoolMaxBlock / kGranule;
constexpr size_t kChunkSize = size_t(1) << 18;

static_assert(kPoolMaxBlock % kGranule == 0 && kGranule >= sizeof(void*));

// A free block; the first block of a list that a thread left behind also links the next
// such list.
struct FreeBlock {
    FreeBlock* next;
    FreeBlock* nextList;
};

static_assert(sizeof(FreeBlock) <= kGranule);

// What one thread allocates from: a free list per class and the unused end of its chunk.
// Zero-initialised and trivially destructible, so that reaching it costs no guard.
struct ThreadCache {
    FreeBlock* lists[kClasses];
    char* cursor;
    char* end;
    bool returnsOnExit;
};

thread_local ThreadCache t_cache;

// The lists of threads that ended, and every chunk ever taken (so that they stay
// reachable: blocks handed out may outlive the thread that took their chunk).
struct SharedPool {
    std::mutex mutex;
    std::atomic<FreeBlock*> lists[kClasses] = {};
    void* chunks = nullptr;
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
    }
};

thread_local CacheReturner t_returner;

[[gnu::noinline]] void ReturnListsOnExit(ThreadCache& cache)
{
    t_returner.active = true;
    cache.returnsOnExit = true;
}

inline size_t ClassOf(size_t n) { return n == 0 ? 0 : (n - 1) / kGranule; }

// The class's list is empty and the chunk too short: a list left by an ended thread, else
// a new chunk.
[[gnu::noinline]] void* Refill(ThreadCache& cache, size_t index)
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
    char* chunk = static_cast<char*>(::operator new(kChunkSize));
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        *reinterpret_cast<void**>(chunk) = shared.chunks;
        shared.chunks = chunk;
    }
    cache.cursor = chunk + kGranule; // the first granule links the chunks
    cache.end = chunk + kChunkSize;
    void* block = cache.cursor;
    cache.cursor += (index + 1) * kGranule;
    return block;
}

} // namespace

void* PoolAllocate(size_t n)
{
    if (n > kPoolMaxBlock)
        return ::operator new(n);
    ThreadCache& cache = t_cache;
    const size_t index = ClassOf(n);
    if (FreeBlock* block = cache.lists[index]) {
        cache.lists[index] = block->next;
        return block;
    }
    const size_t size = (index + 1) * kGranule;
    if (size_t(cache.end - cache.cursor) >= size) {
        void* block = cache.cursor;
        cache.cursor += size;
        return block;
    }
    return Refill(cache, index);
}

void PoolFree(void* block, size_t n) noexcept
{
    if (!block)
        return;
    if (n > kPoolMaxBlock) {
        ::operator delete(block);
        return;
    }
    ThreadCache& cache = t_cache;
    const size_t index = ClassOf(n);
    if (!cache.returnsOnExit)
        ReturnListsOnExit(cache);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = cache.lists[index];
    cache.lists[index] = freed;
}

#endif

} // namespace libswf

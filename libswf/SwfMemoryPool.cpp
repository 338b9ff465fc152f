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

void* AllocateLarge(size_t n) { return ::operator new(n); }

void FreeLarge(void* block) noexcept { ::operator delete(block); }

} // namespace libswf::pool

#endif

#include "SwfParallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace libswf {

unsigned HardwareThreads()
{
    static const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    return count;
}

unsigned ThreadsFor(uint64_t work, uint64_t workPerThread)
{
    return unsigned(std::min<uint64_t>(HardwareThreads(), std::max<uint64_t>(1, work / std::max<uint64_t>(workPerThread, 1))));
}

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work)
{
    std::atomic<size_t> next{0};
    // The smallest index that failed so far; work above it is skipped.
    std::atomic<size_t> failedAt{std::numeric_limits<size_t>::max()};
    std::mutex failureMutex;
    std::exception_ptr failure;

    auto run = [&]() noexcept {
        for (;;) {
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || i > failedAt.load(std::memory_order_relaxed))
                return;
            try {
                work(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureMutex);
                if (i < failedAt.load(std::memory_order_relaxed)) {
                    failedAt.store(i, std::memory_order_relaxed);
                    failure = std::current_exception();
                }
            }
        }
    };

    const size_t helpers = std::min<size_t>(threads > 0 ? threads - 1 : 0, count > 0 ? count - 1 : 0);
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            pool.emplace_back(run);
        } catch (const std::system_error&) {
            break; // no more threads to be had: those running do the work
        }
    }
    run();
    pool.clear(); // joins
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace libswf

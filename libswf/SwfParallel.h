#pragma once
// Work spread over the machine's cores. The caller's thread takes part, and every call of
// the work function has returned when ParallelFor returns or throws.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace libswf {

// Threads worth running at once on this machine (at least 1).
unsigned HardwareThreads();

// Threads for an amount of work: one per workPerThread of it, at least 1, at most what the
// machine has.
unsigned ThreadsFor(uint64_t work, uint64_t workPerThread);

// Calls work(i) for every i in [0, count), on up to `threads` threads. When calls throw, the
// exception of the smallest failing i is rethrown; calls with a larger i than one that failed
// may be skipped, so the caller may rely only on the work below the first failure.
void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work);

} // namespace libswf

#pragma once
// Work spread over the machine's cores. The caller's thread takes part, and every call of
// the work function has returned when ParallelFor returns or throws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace libswf {

// Threads worth running at once in this process (at least 1): UsableCpus() taken once, at
// the first call.
unsigned HardwareThreads();

// The CPUs this process may run on, counted now: those of its CPU affinity (taskset, a
// container's cpuset), fewer when a CPU quota of its control group (of its own group or one
// above it, cgroup v2 or v1) allows less time than that; at least 1.
unsigned UsableCpus();
// The CPUs a cgroup v2 cpu.max text ("quota period") grants: the quota divided by the period,
// rounded up, at least 1; 0 when it sets no limit ("max") or does not read.
unsigned CpusOfQuota(std::string_view cpuMax);
// The same for the texts of cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us ("-1": no limit).
unsigned CpusOfQuota(std::string_view cfsQuota, std::string_view cfsPeriod);
// The fewest CPUs that the quotas of the process's control groups grant (cgroup v2 cpu.max and
// cgroup v1 cpu.cfs_quota_us over cpu.cfs_period_us, of its group and each group above it in the
// mounted hierarchy), found through /proc/self/cgroup and /proc/self/mountinfo as readFile gives
// them (a file's text, empty when it cannot be read); 0 when none sets a limit.
unsigned QuotaCpus(const std::function<std::string(const std::string&)>& readFile);

// Threads for an amount of work: one per workPerThread of it, at least 1, at most what the
// machine has.
unsigned ThreadsFor(uint64_t work, uint64_t workPerThread);

// Calls work(i) for every i in [0, count), on up to `threads` threads. When calls throw, the
// exception of the smallest failing i is rethrown; calls with a larger i than one that failed
// may be skipped, so the caller may rely only on the work below the first failure.
void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work);

} // namespace libswf

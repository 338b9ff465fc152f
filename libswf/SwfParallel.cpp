#include "SwfParallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "SwfMemoryPool.h"

namespace libswf {

namespace {

// Threads kept waiting for work, so that a call of ParallelFor costs a wake-up instead of
// starting and joining threads (which on a virtual machine takes tens of microseconds per
// thread). One call at a time has them; a call made while they are busy (from one of them,
// or from another thread), or that asks for more threads than the machine has, starts
// threads of its own.
class Workers {
public:
    // The workers of the process, started on first use; never destroyed, so that the threads,
    // waiting on it, need no order of destruction at exit.
    static Workers& Get()
    {
        static Workers* workers = new Workers(HardwareThreads() - 1);
        return *workers;
    }

    // Runs job on the calling thread and on up to `helpers` workers, and returns once every
    // worker that took part has returned from it. False, without running anything, when the
    // workers are busy or fewer than `helpers`.
    bool Run(size_t helpers, const std::function<void()>& job)
    {
        if (helpers > threads_.size())
            return false;
        bool expected = false;
        if (!busy_.compare_exchange_strong(expected, true, std::memory_order_acquire))
            return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            open_ = helpers;
            ++generation_;
        }
        for (size_t i = 0; i < helpers; ++i)
            wake_.notify_one();
        job();
        {
            // Workers that have not woken yet stay out: the work is done or taken.
            std::unique_lock<std::mutex> lock(mutex_);
            open_ = 0;
            done_.wait(lock, [this] { return running_ == 0; });
            job_ = nullptr;
        }
        busy_.store(false, std::memory_order_release);
        return true;
    }

private:
    explicit Workers(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break; // fewer workers
            }
        }
        for (std::thread& t : threads_)
            t.detach();
    }

    void Serve()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen && open_ > 0; });
            seen = generation_;
            --open_;
            ++running_;
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            // What the job freed here goes to the shared pool before the thread waits: kept
            // on its own lists, it would hold on to the chunks it lies in for as long as the
            // thread waits.
            pool::FlushThreadCache();
            lock.lock();
            if (--running_ == 0)
                done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::atomic<bool> busy_{false};
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    uint64_t generation_ = 0;
    size_t open_ = 0;    // workers that may still join the current job
    size_t running_ = 0; // workers inside the current job
};

} // namespace

unsigned CpusOfQuota(std::string_view cpuMax)
{
    // "max 100000" sets no limit; "150000 100000" grants one and a half CPUs.
    auto readNumber = [](std::string_view& text, uint64_t& value) {
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr == text.data())
            return false;
        text.remove_prefix(size_t(result.ptr - text.data()));
        return true;
    };
    uint64_t quota = 0, period = 0;
    if (!readNumber(cpuMax, quota) || cpuMax.empty() || cpuMax[0] != ' ')
        return 0;
    cpuMax.remove_prefix(1);
    if (!readNumber(cpuMax, period) || period == 0 || (!cpuMax.empty() && cpuMax != "\n"))
        return 0;
    const uint64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return unsigned(std::clamp<uint64_t>(cpus, 1, std::numeric_limits<unsigned>::max()));
}

namespace {

// The CPUs of the process's affinity; 0 when it cannot be read.
unsigned AffinityCpus()
{
    // A set of the default size holds 1024 CPUs; a machine with more needs a larger one.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr)
            return 0;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int result = sched_getaffinity(0, size, set);
        const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
        const bool tooSmall = result != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (!tooSmall)
            return unsigned(std::max(count, 0));
    }
    return 0;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text, '\0');
    return text;
}

// The fewest CPUs a cgroup v2 quota grants, of the process's group and the groups above it;
// 0 when none sets one.
unsigned QuotaCpus()
{
    // The unified hierarchy's line of /proc/self/cgroup is "0::/path".
    std::istringstream lines(FileText("/proc/self/cgroup"));
    std::string line, path;
    bool found = false;
    while (std::getline(lines, line)) {
        if (line.rfind("0::", 0) == 0) {
            path = line.substr(3);
            found = true;
            break;
        }
    }
    if (!found || path.empty() || path[0] != '/' || path.find("/..") != std::string::npos)
        return 0;
    unsigned fewest = 0;
    for (;;) {
        const unsigned cpus = CpusOfQuota(FileText("/sys/fs/cgroup" + path + "/cpu.max"));
        if (cpus != 0 && (fewest == 0 || cpus < fewest))
            fewest = cpus;
        if (path.size() <= 1)
            break;
        path.erase(std::max<size_t>(path.rfind('/'), 1));
    }
    return fewest;
}

} // namespace

unsigned UsableCpus()
{
    unsigned cpus = AffinityCpus();
    if (cpus == 0)
        cpus = std::thread::hardware_concurrency();
    if (const unsigned quota = QuotaCpus(); quota != 0 && (cpus == 0 || quota < cpus))
        cpus = quota;
    return std::max(1u, cpus);
}

unsigned HardwareThreads()
{
    static const unsigned count = UsableCpus();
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

    const std::function<void()> run = [&]() noexcept {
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
    if (helpers == 0) {
        run();
    } else if (!Workers::Get().Run(helpers, run)) {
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
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace libswf

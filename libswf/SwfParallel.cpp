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

namespace {

// Reads a decimal number at the start of the text and moves past it.
bool ReadNumber(std::string_view& text, uint64_t& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr == text.data())
        return false;
    text.remove_prefix(size_t(result.ptr - text.data()));
    return true;
}

// A file's text ends with one line break or none.
bool AtEnd(std::string_view text) { return text.empty() || text == "\n"; }

// The quota over the period, rounded up: one and a half CPUs run two threads, less than one runs one.
unsigned CpusOf(uint64_t quota, uint64_t period)
{
    if (period == 0)
        return 0;
    const uint64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return unsigned(std::clamp<uint64_t>(cpus, 1, std::numeric_limits<unsigned>::max()));
}

} // namespace

unsigned CpusOfQuota(std::string_view cpuMax)
{
    // "max 100000" sets no limit; "150000 100000" grants one and a half CPUs.
    uint64_t quota = 0, period = 0;
    if (!ReadNumber(cpuMax, quota) || cpuMax.empty() || cpuMax[0] != ' ')
        return 0;
    cpuMax.remove_prefix(1);
    if (!ReadNumber(cpuMax, period) || !AtEnd(cpuMax))
        return 0;
    return CpusOf(quota, period);
}

unsigned CpusOfQuota(std::string_view cfsQuota, std::string_view cfsPeriod)
{
    // A quota of -1 sets no limit.
    uint64_t quota = 0, period = 0;
    if (!ReadNumber(cfsQuota, quota) || !AtEnd(cfsQuota) || !ReadNumber(cfsPeriod, period) || !AtEnd(cfsPeriod))
        return 0;
    return CpusOf(quota, period);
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

// The fields of a line, split at blanks.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

// The lines of a text, without their line breaks.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

bool ListHas(std::string_view list, std::string_view item)
{
    for (;;) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == item)
            return true;
        if (comma == std::string_view::npos)
            return false;
        list.remove_prefix(comma + 1);
    }
}

// A path of mountinfo, whose blanks, tabs, line breaks and backslashes are written as octal escapes.
std::string Unescaped(std::string_view path)
{
    std::string text;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' && i + 3 < path.size() && path[i + 1] >= '0' && path[i + 1] <= '3' &&
            path[i + 2] >= '0' && path[i + 2] <= '7' && path[i + 3] >= '0' && path[i + 3] <= '7') {
            text += char((path[i + 1] - '0') * 64 + (path[i + 2] - '0') * 8 + (path[i + 3] - '0'));
            i += 3;
        } else {
            text += path[i];
        }
    }
    return text;
}

// A group's path is absolute and never climbs.
bool IsGroupPath(std::string_view path)
{
    return !path.empty() && path[0] == '/' && path.find("/..") == std::string_view::npos;
}

// A hierarchy's mount: where it is mounted (without a final '/': a group's path begins with
// one) and which of its groups is the mount's top.
struct Mount {
    bool found = false;
    std::string point;
    std::string root;
};

// The folder of a hierarchy's mount that holds the process's group: the mount shows the
// hierarchy from its root on, so the group's path is taken relative to that root. A group
// outside the mounted part (a container that sees its own group's mount under the host's
// path) is taken to be the mount's top.
std::string GroupFolder(const Mount& mount, std::string_view group)
{
    const std::string_view root = mount.root;
    if (root == "/")
        return group == "/" ? mount.point : mount.point + std::string(group);
    if (group.substr(0, root.size()) == root && (group.size() == root.size() || group[root.size()] == '/'))
        return mount.point + std::string(group.substr(root.size()));
    return mount.point;
}

// The fewer of two counts of CPUs, where 0 sets no limit.
unsigned Fewer(unsigned a, unsigned b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

// The fewest CPUs that the quotas of the group's folder and of the folders above it, up to the
// mount's top, grant.
unsigned FewestCpus(const Mount& mount, std::string_view group, const std::function<unsigned(const std::string&)>& cpusOf)
{
    std::string folder = GroupFolder(mount, group);
    unsigned fewest = cpusOf(folder);
    while (folder.size() > mount.point.size()) {
        folder.erase(folder.rfind('/'));
        fewest = Fewer(fewest, cpusOf(folder));
    }
    return fewest;
}

} // namespace

unsigned QuotaCpus(const std::function<std::string(const std::string&)>& readFile)
{
    // /proc/self/cgroup: "0::/path" for the unified hierarchy (cgroup v2), "4:cpu,cpuacct:/path"
    // for a v1 hierarchy; the v1 one that holds the cpu controller has the quota.
    std::string v2Group, v1Group;
    const std::string groups = readFile("/proc/self/cgroup");
    for (std::string_view line : Lines(groups)) {
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view group = line.substr(second + 1);
        if (!IsGroupPath(group))
            continue;
        if (line.substr(0, first) == "0" && controllers.empty())
            v2Group = group;
        else if (ListHas(controllers, "cpu") && v1Group.empty())
            v1Group = group;
    }
    // Where each hierarchy is mounted: "id parent dev root mount-point options... - type source super-options".
    Mount v2, v1;
    const std::string mounts = readFile("/proc/self/mountinfo");
    for (std::string_view line : Lines(mounts)) {
        const std::vector<std::string_view> fields = Fields(line);
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || fields.end() - dash < 4 || dash - fields.begin() < 5)
            continue;
        const std::string_view type = dash[1], superOptions = dash[3];
        Mount* mount = type == "cgroup2" ? &v2 : type == "cgroup" && ListHas(superOptions, "cpu") ? &v1 : nullptr;
        if (mount && !mount->found) {
            mount->found = true;
            mount->root = Unescaped(fields[3]);
            mount->point = fields[4] == "/" ? std::string() : Unescaped(fields[4]);
        }
    }
    // Without mountinfo, the unified hierarchy is looked for where systemd mounts it.
    if (!v2.found)
        v2 = {true, "/sys/fs/cgroup", "/"};
    unsigned fewest = 0;
    if (!v2Group.empty())
        fewest = FewestCpus(v2, v2Group, [&](const std::string& folder) { return CpusOfQuota(readFile(folder + "/cpu.max")); });
    if (!v1Group.empty() && v1.found) {
        fewest = Fewer(fewest, FewestCpus(v1, v1Group, [&](const std::string& folder) {
                           return CpusOfQuota(readFile(folder + "/cpu.cfs_quota_us"), readFile(folder + "/cpu.cfs_period_us"));
                       }));
    }
    return fewest;
}

unsigned UsableCpus()
{
    unsigned cpus = AffinityCpus();
    if (cpus == 0)
        cpus = std::thread::hardware_concurrency();
    return std::max(1u, Fewer(cpus, QuotaCpus(FileText)));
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

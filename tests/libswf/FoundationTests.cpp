// Growable arrays, owned pointer arrays, strings, the pool, work on several threads and exceptions.

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <semaphore>
#include <thread>
#include <vector>

#include "SwfBase.h"
#include "SwfException.h"
#include "SwfParallel.h"
#include "TestSupport.h"

using namespace libswf;
using qorvtest::Bytes;
using qorvtest::Hex;

TEST(SwfVector, BorrowedBufferIsNeverFreedAndCopyOwnsItsOwn)
{
    unsigned char data[3] = {1, 2, 3};
    {
        SwfVector<unsigned char> borrowed(data, 3, kBorrow);
        EXPECT_FALSE(borrowed.Owns());
        EXPECT_EQ(borrowed.GetItems(), data);
        borrowed.Clear();
        EXPECT_EQ(borrowed.GetCount(), 0u);
    } // destruction must not free data (ASan would report it)
    SwfVector<unsigned char> copy(data, 3, kCopy);
    EXPECT_TRUE(copy.Owns());
    EXPECT_NE(copy.GetItems(), data);
    EXPECT_EQ(copy[2], 3);
    SwfVector<unsigned char> bad(data, 3, 7); // unknown mode leaves the array empty
    EXPECT_EQ(bad.GetCount(), 0u);
}

TEST(SwfVector, GrowthTriplesPlusOne)
{
    SwfVector<uint16_t> v;
    v.PushBack(1);
    EXPECT_EQ(v.GetCapacity(), 1u);
    v.PushBack(2);
    EXPECT_EQ(v.GetCapacity(), 4u);
    v.PushBack(3);
    v.PushBack(4);
    EXPECT_EQ(v.GetCapacity(), 4u);
    v.PushBack(5);
    EXPECT_EQ(v.GetCapacity(), 13u);
    EXPECT_EQ(v[4], 5);
    EXPECT_THROW(v.At(5), std::out_of_range);
}

TEST(SwfVector, AssignAndAppendFromInsideTheirOwnBuffer)
{
    SwfVector<unsigned char> v;
    unsigned char data[4] = {1, 2, 3, 4};
    v.Assign(data, 4, kCopy);
    v.Assign(v.GetItems() + 1, 3, kCopy); // the source lies inside the freed buffer
    ASSERT_EQ(v.GetCount(), 3u);
    EXPECT_EQ(v[0], 2);
    EXPECT_EQ(v[2], 4);
    v.Append(v.GetItems(), v.GetCount()); // grows while the source is the buffer itself
    ASSERT_EQ(v.GetCount(), 6u);
    EXPECT_EQ(v[3], 2);
    EXPECT_EQ(v[5], 4);
}

namespace {
struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
} // namespace

TEST(SwfPtrVector, OwningArrayDeletesItsElementsBorrowingOneDoesNot)
{
    {
        SwfPtrVector<Counted*> owned;
        owned.PushOwned(new Counted);
        owned.PushOwned(new Counted);
        EXPECT_EQ(Counted::alive, 2);
        owned.Clear();
        EXPECT_EQ(Counted::alive, 0);
        owned.PushOwned(new Counted);
    }
    EXPECT_EQ(Counted::alive, 0);
    Counted a, b;
    Counted* items[2] = {&a, &b};
    {
        SwfPtrVector<Counted*> borrowed;
        borrowed.Assign(items, 2, kBorrow);
        borrowed.Clear();
    }
    EXPECT_EQ(Counted::alive, 2);
}

TEST(SwfString, EmptyStringHoldsOneNul)
{
    SwfString s;
    EXPECT_EQ(s.GetLength(), 0u);
    EXPECT_EQ(s.GetCount(), 1u);
    EXPECT_EQ(s.Size(true), 1u);
    EXPECT_EQ(s.Size(false), 0u);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { s.Write(ctx, true); }), Hex("00"));
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { s.Write(ctx, false); }), Bytes{});
}

TEST(SwfString, ReadsWritesAndCopies)
{
    qorvtest::Reader r(Hex("41 42 00 43 44 45"));
    SwfString s;
    s.Read(r.ctx);
    EXPECT_EQ(s.View(), "AB");
    EXPECT_EQ(r.in.GetPosition(), 3u);
    SwfString fixed;
    fixed.ReadFixed(r.ctx, 0);
    EXPECT_EQ(fixed.GetLength(), 0u);
    fixed.ReadFixed(r.ctx, 3);
    EXPECT_EQ(fixed.View(), "CDE");
    EXPECT_EQ(fixed.GetCount(), 4u);

    SwfString copy(s);
    copy = copy; // self-assignment keeps the content
    EXPECT_EQ(copy.View(), "AB");
    copy.Assign(copy.GetText() + 1); // from inside its own buffer
    EXPECT_EQ(copy.View(), "B");
}

// Short strings live inside the object and long ones in a buffer of their own: every
// operation must give the same content on both sides of the limit.
TEST(SwfString, ShortAndLongStringsCopyMoveAndReadAlike)
{
    for (size_t length : {0, 1, 21, 22, 23, 24, 100}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'x');
        SwfString s(text.c_str());
        EXPECT_EQ(s.View(), text);
        EXPECT_EQ(s.GetCount(), length + 1);
        EXPECT_EQ(s.GetText()[length], '\0');

        SwfString copy(s);
        SwfString moved(std::move(s));
        EXPECT_EQ(moved.View(), text);
        EXPECT_EQ(copy.View(), text);
        EXPECT_EQ(s.GetCount(), 1u); // the source is left empty
        EXPECT_EQ(s.View(), "");

        SwfString shortOne("ab"), longOne(std::string(40, 'y').c_str());
        shortOne = std::move(copy);
        EXPECT_EQ(shortOne.View(), text);
        longOne = std::move(shortOne);
        EXPECT_EQ(longOne.View(), text);
        longOne = moved;
        EXPECT_EQ(longOne.View(), text);

        if (length > 0) {
            moved.Assign(moved.GetText() + 1); // from inside its own buffer
            EXPECT_EQ(moved.View(), text.substr(1));
        }

        Bytes bytes(length, 'z');
        qorvtest::Reader r(bytes);
        SwfString fixed("previous content that is rather long");
        fixed.ReadFixed(r.ctx, uint32_t(length));
        EXPECT_EQ(fixed.View(), std::string(length, 'z'));
        EXPECT_EQ(fixed.GetCount(), length + 1);
        EXPECT_THROW(fixed.ReadFixed(r.ctx, 1), SwfException);
        EXPECT_EQ(fixed.View(), std::string(length, 'z')); // a failed read keeps the content
    }
}

TEST(SwfString, GrowsThroughTheArrayOperations)
{
    SwfString s("abc");
    s.SetCount(3); // drop the NUL, append past the embedded room, terminate again
    const std::string tail(30, 't');
    s.Append(tail.data(), uint32_t(tail.size()));
    s.PushBack('\0');
    EXPECT_EQ(s.View(), "abc" + tail);
    SwfVector<char> plain(std::move(s)); // a short string's bytes cannot move: copied
    SwfString shortOne("xy");
    SwfVector<char> fromShort(std::move(shortOne));
    EXPECT_EQ(std::string(fromShort.GetItems()), "xy");
    EXPECT_EQ(std::string(plain.GetItems()), "abc" + tail);
}

TEST(SwfString, StringListReadsCountedStrings)
{
    qorvtest::Reader r(Hex("61 00 62 63 00"));
    SwfStringList list;
    list.Read(r.ctx, 2);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Get(1)->View(), "bc");
    EXPECT_EQ(list.Size(), 5u);
    EXPECT_EQ(qorvtest::WriteWith([&](SwfIoContext& ctx) { list.Write(ctx); }), Hex("61 00 62 63 00"));
}

// Blocks of every size class, written while others are taken and freed, on this thread
// and on threads that end while the blocks they freed are still listed.
TEST(SwfMemoryPool, BlocksStayDistinctAcrossSizesAndThreads)
{
    struct Block {
        unsigned char* data;
        size_t size;
    };
    auto take = [](std::vector<Block>& blocks, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            size_t size = 1 + (i * 37) % (kPoolMaxBlock + 40);
            auto* data = static_cast<unsigned char*>(PoolAllocate(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(data) % alignof(std::max_align_t), 0u);
            std::memset(data, int(i & 0xFF), size);
            blocks.push_back({data, size});
        }
    };
    auto check = [](const std::vector<Block>& blocks) {
        for (size_t i = 0; i < blocks.size(); ++i)
            for (size_t k = 0; k < blocks[i].size; ++k)
                ASSERT_EQ(blocks[i].data[k], (i & 0xFF)) << "block " << i;
    };
    std::vector<Block> kept, passed;
    take(kept, 2000);
    take(passed, 2000);
    std::thread([&] {
        for (const Block& b : passed)
            PoolFree(b.data, b.size); // freed on another thread, which then ends
        std::vector<Block> own;
        take(own, 500);
        check(own);
        for (const Block& b : own)
            PoolFree(b.data, b.size);
    }).join();
    std::vector<Block> again;
    take(again, 4000); // may reuse what the ended thread freed
    check(kept);
    check(again);
    for (const auto* list : {&kept, &again})
        for (const Block& b : *list)
            PoolFree(b.data, b.size);
}

TEST(SwfMemoryPool, ThreadsThatEndLeaveTheirRoomToTheNext)
{
#ifdef SWF_POOL_USES_HEAP
    GTEST_SKIP() << "this build gives every object its own heap block";
#else
    // Each thread takes a little room and ends; without passing on the rest of its chunk,
    // every thread would cost a chunk of its own.
    // The blocks outlive their threads and are freed here.
    const size_t before = pool::ChunksTaken();
    std::vector<void*> kept(64);
    for (void*& block : kept)
        std::thread([&block] { block = PoolAllocate(48); }).join();
    EXPECT_LE(pool::ChunksTaken() - before, 2u);
    for (void* block : kept)
        PoolFree(block, 48);
#endif
}

// A thread that lives on allocates what another thread frees, round after round (a movie
// read on worker threads and freed on the caller's): the freed blocks must come back into
// use instead of piling up on the freeing thread while the allocating one takes new chunks.
TEST(SwfMemoryPool, BlocksFreedByAnotherThreadAreUsedAgain)
{
#ifdef SWF_POOL_USES_HEAP
    GTEST_SKIP() << "this build gives every object its own heap block";
#else
    constexpr int kRounds = 20;
    constexpr size_t kBlocks = 100000; // about 4.8 MB of 48-byte blocks, some 19 chunks
    std::vector<void*> blocks(kBlocks);
    std::binary_semaphore go(0), done(0);
    std::thread allocator([&] {
        for (int round = 0; round < kRounds; ++round) {
            go.acquire();
            for (void*& block : blocks)
                block = PoolAllocate(48);
            done.release();
        }
    });
    size_t afterFirst = 0;
    for (int round = 0; round < kRounds; ++round) {
        go.release();
        done.acquire();
        for (void* block : blocks)
            PoolFree(block, 48);
        if (round == 0)
            afterFirst = pool::ChunksTaken();
    }
    allocator.join();
    EXPECT_LE(pool::ChunksTaken() - afterFirst, 4u);
#endif
}

// A program that runs on after freeing a large model gives back the chunks that hold nothing;
// the blocks still in use keep their bytes, and the pool goes on serving from what it kept.
TEST(SwfMemoryPool, ChunksThatHoldNothingGoBackAndTheBlocksInUseStay)
{
#ifdef SWF_POOL_USES_HEAP
    GTEST_SKIP() << "this build gives every object its own heap block";
#else
    PoolReleaseFreeChunks(); // what earlier tests left
    const size_t before = pool::ChunksHeld();
    constexpr size_t kBlocks = 240000, kPart = 1000;
    auto sizeOf = [](size_t i) { return size_t(16) << (i % 4); }; // 16, 32, 64, 128: some 50 chunks
    std::vector<unsigned char*> blocks(kBlocks);
    // Taken and freed on this thread and on the waiting workers; every 40000th stays in use.
    ParallelFor(kBlocks / kPart, 4, [&](size_t part) {
        for (size_t i = part * kPart; i < (part + 1) * kPart; ++i) {
            blocks[i] = static_cast<unsigned char*>(PoolAllocate(sizeOf(i)));
            std::memset(blocks[i], int(i & 0xFF), sizeOf(i));
        }
    });
    const size_t full = pool::ChunksHeld();
    ASSERT_GT(full - before, 40u);
    ParallelFor(kBlocks / kPart, 4, [&](size_t part) {
        for (size_t i = part * kPart; i < (part + 1) * kPart; ++i)
            if (i % 40000 != 0)
                PoolFree(blocks[i], sizeOf(i));
    });
    EXPECT_GT(PoolReleaseFreeChunks(), 0u);
    EXPECT_LE(pool::ChunksHeld(), before + 6 + 2); // the chunks of the 6 blocks in use, and room

    std::vector<void*> again(50000);
    for (void*& block : again)
        std::memset(block = PoolAllocate(64), 0xA5, 64);
    for (size_t i = 0; i < kBlocks; i += 40000)
        for (size_t k = 0; k < sizeOf(i); ++k)
            ASSERT_EQ(blocks[i][k], (i & 0xFF)) << "block " << i;
    for (void* block : again)
        PoolFree(block, 64);
    for (size_t i = 0; i < kBlocks; i += 40000)
        PoolFree(blocks[i], sizeOf(i));
    PoolReleaseFreeChunks();
    EXPECT_LE(pool::ChunksHeld(), before + 1);
#endif
}

// Blocks that a running thread freed onto its own list are that thread's to reuse: their
// chunk stays until the thread passes them on.
TEST(SwfMemoryPool, BlocksOnAnotherThreadsListKeepTheirChunk)
{
#ifdef SWF_POOL_USES_HEAP
    GTEST_SKIP() << "this build gives every object its own heap block";
#else
    PoolReleaseFreeChunks();
    std::vector<void*> blocks(2000); // 128 KB: fewer than a list holds before it is shared
    std::binary_semaphore freed(0), go(0);
    std::thread holder([&] {
        for (void*& block : blocks)
            block = PoolAllocate(64);
        for (void* block : blocks)
            PoolFree(block, 64);
        freed.release();
        go.acquire();
        for (void*& block : blocks)
            std::memset(block = PoolAllocate(64), 0x5A, 64);
        for (void* block : blocks)
            PoolFree(block, 64);
    });
    freed.acquire();
    EXPECT_EQ(PoolReleaseFreeChunks(), 0u);
    go.release();
    holder.join();
#endif
}

TEST(UsableCpus, FollowsTheAffinityOfTheProcess)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const unsigned all = UsableCpus();
    EXPECT_GE(all, 1u);
    EXPECT_LE(all, unsigned(CPU_COUNT(&before)));
    // Bound to one CPU of its set (as taskset -c does), the process may use one.
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned bound = UsableCpus();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(bound, 1u);
    EXPECT_EQ(UsableCpus(), all);
}

TEST(UsableCpus, QuotaOfTheControlGroup)
{
    struct Case {
        std::string_view cpuMax;
        unsigned cpus; // 0: no limit
    } cases[] = {
        {"max 100000\n", 0},
        {"100000 100000\n", 1},
        {"150000 100000\n", 2}, // one and a half CPUs: two threads
        {"400000 100000", 4},
        {"1000 100000\n", 1}, // less than one CPU still runs one thread
        {"", 0},
        {"100000", 0},
        {"100000 0\n", 0},
        {"-100000 100000\n", 0},
        {"100000 100000 junk", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CpusOfQuota(c.cpuMax), c.cpus) << c.cpuMax;
}

TEST(UsableCpus, QuotaOfACgroupV1Group)
{
    struct Case {
        std::string_view quota, period;
        unsigned cpus; // 0: no limit
    } cases[] = {
        {"-1\n", "100000\n", 0}, {"150000\n", "100000\n", 2}, {"50000", "100000", 1},
        {"200000\n", "0\n", 0},  {"", "100000\n", 0},          {"100000 junk\n", "100000\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CpusOfQuota(c.quota, c.period), c.cpus) << c.quota << " / " << c.period;
}

// The quota is found where the process's group lies in the mounted hierarchies, v1 and v2 alike,
// and the fewest CPUs that the group or a group above it grants are taken.
TEST(UsableCpus, QuotaOfTheGroupsAsMounted)
{
    using Files = std::map<std::string, std::string>;
    const std::string v1Mounts = "31 22 0:28 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
                                 "32 31 0:29 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
                                 "34 31 0:31 / /sys/fs/cgroup/cpuset rw - cgroup cgroup rw,cpuset\n"
                                 "41 31 0:38 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n";
    const std::string v1Cgroup = "3:cpuset:/\n2:cpu,cpuacct:/job/step\n0::/job/step\n";
    const std::string v1 = "/sys/fs/cgroup/cpu,cpuacct";
    struct Case {
        const char* name;
        Files files;
        unsigned cpus;
    } cases[] = {
        {"v1 without a limit",
         {{"/proc/self/cgroup", v1Cgroup}, {"/proc/self/mountinfo", v1Mounts},
          {v1 + "/job/step/cpu.cfs_quota_us", "-1\n"}, {v1 + "/job/step/cpu.cfs_period_us", "100000\n"}},
         0},
        {"v1 limit of the group",
         {{"/proc/self/cgroup", v1Cgroup}, {"/proc/self/mountinfo", v1Mounts},
          {v1 + "/job/step/cpu.cfs_quota_us", "300000\n"}, {v1 + "/job/step/cpu.cfs_period_us", "100000\n"}},
         3},
        {"v1 limit of a group above",
         {{"/proc/self/cgroup", v1Cgroup}, {"/proc/self/mountinfo", v1Mounts},
          {v1 + "/job/step/cpu.cfs_quota_us", "-1\n"}, {v1 + "/job/step/cpu.cfs_period_us", "100000\n"},
          {v1 + "/job/cpu.cfs_quota_us", "400000\n"}, {v1 + "/job/cpu.cfs_period_us", "100000\n"},
          {v1 + "/cpu.cfs_quota_us", "800000\n"}, {v1 + "/cpu.cfs_period_us", "100000\n"}},
         4},
        {"v1 group as a container sees it: its own group is the mount's root",
         {{"/proc/self/cgroup", "5:cpu,cpuacct:/docker/abc\n"},
          {"/proc/self/mountinfo", "40 31 0:29 /docker/abc /sys/fs/cgroup/cpu,cpuacct ro - cgroup cgroup rw,cpuacct,cpu\n"},
          {v1 + "/cpu.cfs_quota_us", "150000\n"}, {v1 + "/cpu.cfs_period_us", "100000\n"}},
         2},
        {"v1 group outside the mounted part: the mount's top",
         {{"/proc/self/cgroup", "5:cpu,cpuacct:/elsewhere\n"},
          {"/proc/self/mountinfo", "40 31 0:29 /docker/abc /sys/fs/cgroup/cpu,cpuacct ro - cgroup cgroup rw,cpu\n"},
          {v1 + "/cpu.cfs_quota_us", "100000\n"}, {v1 + "/cpu.cfs_period_us", "100000\n"}},
         1},
        {"v1 and v2 together: the fewer",
         {{"/proc/self/cgroup", v1Cgroup}, {"/proc/self/mountinfo", v1Mounts},
          {v1 + "/job/step/cpu.cfs_quota_us", "500000\n"}, {v1 + "/job/step/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/unified/job/cpu.max", "200000 100000\n"}},
         2},
        {"only cpuacct and cpuset in v1: no quota",
         {{"/proc/self/cgroup", "2:cpuacct:/\n3:cpuset:/\n"},
          {"/proc/self/mountinfo", "33 31 0:30 / /sys/fs/cgroup/cpuacct rw - cgroup cgroup rw,cpuacct\n"},
          {"/sys/fs/cgroup/cpuacct/cpu.cfs_quota_us", "100000\n"}, {"/sys/fs/cgroup/cpuacct/cpu.cfs_period_us", "100000\n"}},
         0},
        {"v2 only, at its usual place without mountinfo",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"}, {"/sys/fs/cgroup/user.slice/cpu.max", "250000 100000\n"}},
         3},
        {"a mount point with a blank, escaped",
         {{"/proc/self/cgroup", "0::/\n"},
          {"/proc/self/mountinfo", "29 1 0:26 / /run/my\\040groups rw - cgroup2 cgroup2 rw\n"},
          {"/run/my groups/cpu.max", "100000 100000\n"}},
         1},
        {"a group path that climbs is not followed",
         {{"/proc/self/cgroup", "2:cpu:/../x\n"}, {"/proc/self/mountinfo", v1Mounts},
          {"/sys/fs/cgroup/x/cpu.cfs_quota_us", "100000\n"}, {"/sys/fs/cgroup/x/cpu.cfs_period_us", "100000\n"}},
         0},
        {"nothing readable", {}, 0},
        {"lines that do not read",
         {{"/proc/self/cgroup", "junk\n2:cpu\n::\n"}, {"/proc/self/mountinfo", "- - -\n1 2 3\n\n"}}, 0},
    };
    for (const Case& c : cases) {
        const auto read = [&c](const std::string& path) {
            const auto found = c.files.find(path);
            return found == c.files.end() ? std::string() : found->second;
        };
        EXPECT_EQ(QuotaCpus(read), c.cpus) << c.name;
    }
}

TEST(ParallelFor, RunsEveryIndexOnceAndRethrowsTheEarliestFailure)
{
    for (unsigned threads : {1u, 4u, 64u}) {
        std::vector<std::atomic<int>> calls(1000);
        ParallelFor(calls.size(), threads, [&](size_t i) { calls[i].fetch_add(1); });
        for (size_t i = 0; i < calls.size(); ++i)
            ASSERT_EQ(calls[i].load(), 1) << "index " << i << " with " << threads << " threads";

        // Failures at 700 and 300: the one at 300 is reported whichever ran first, and all
        // work below it was done.
        std::vector<std::atomic<int>> done(1000);
        try {
            ParallelFor(done.size(), threads, [&](size_t i) {
                if (i == 700 || i == 300)
                    throw std::runtime_error(std::to_string(i));
                done[i].fetch_add(1);
            });
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "300");
        }
        for (size_t i = 0; i < 300; ++i)
            ASSERT_EQ(done[i].load(), 1) << "index " << i;
    }
    ParallelFor(0, 8, [](size_t) { FAIL(); });
}

// The waiting threads serve one call at a time: calls made from inside a call, from several
// threads at once and many times over must each still run every index exactly once.
TEST(ParallelFor, NestedConcurrentAndRepeatedCallsEachRunEveryIndexOnce)
{
    constexpr size_t kOuter = 16, kInner = 64;
    auto nested = [] {
        std::vector<std::atomic<int>> calls(kOuter * kInner);
        ParallelFor(kOuter, 4, [&](size_t i) {
            ParallelFor(kInner, 4, [&](size_t k) { calls[i * kInner + k].fetch_add(1); });
        });
        for (const auto& c : calls)
            if (c.load() != 1)
                return false;
        return true;
    };
    EXPECT_TRUE(nested());
    std::vector<std::thread> callers;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                good += nested() ? 1 : 0;
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(good.load(), 80);
    std::atomic<size_t> sum{0};
    for (int round = 0; round < 2000; ++round)
        ParallelFor(3, 3, [&](size_t i) { sum += i; });
    EXPECT_EQ(sum.load(), 2000u * 3);
}

TEST(SwfException, CarriesCodeMessageAndPath)
{
    SwfFileException original(kErrorFileOpen, "/tmp/movie.swf");
    SwfFileException copy(original);
    EXPECT_EQ(copy.GetCode(), 0x1001);
    EXPECT_EQ(copy.GetPath(), "/tmp/movie.swf");
    EXPECT_NE(std::string(copy.what()).find("/tmp/movie.swf"), std::string::npos);
    SwfFileException noPath(kErrorFileIo, {});
    EXPECT_TRUE(noPath.GetPath().empty());
    IOStreamException io(nullptr, 2);
    EXPECT_EQ(io.GetCode(), 0x1100);
    EXPECT_EQ(io.GetStatus(), 2);
}

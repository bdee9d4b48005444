#include "platform/core/JobSystem.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tb {
namespace {

struct LoopCase {
    int workers;
    int count;
    int batchSize;
};

class JobSystemLoopTest : public ::testing::TestWithParam<LoopCase> {};

// Every index is visited exactly once, in batches of consecutive indices that
// start on a multiple of the batch size and are full except for the last.
TEST_P(JobSystemLoopTest, VisitsEveryIndexOnceInAlignedBatches) {
    const LoopCase c = GetParam();
    JobSystem jobs(c.workers);
    std::vector<std::atomic<int>> visits(std::size_t(std::max(c.count, 0)));
    std::mutex mutex;
    std::vector<std::pair<int, int>> batches;
    jobs.ParallelFor(c.count, c.batchSize, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) visits[std::size_t(i)].fetch_add(1);
        std::lock_guard lock(mutex);
        batches.emplace_back(begin, end);
    });
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(visits[std::size_t(i)].load(), 1) << "index " << i;
    const int expectedBatches = c.count <= 0 ? 0 : (c.count + c.batchSize - 1) / c.batchSize;
    ASSERT_EQ(int(batches.size()), expectedBatches);
    for (auto [begin, end] : batches) {
        EXPECT_EQ(begin % c.batchSize, 0);
        EXPECT_EQ(end - begin, std::min(c.batchSize, c.count - begin));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, JobSystemLoopTest,
                         ::testing::Values(LoopCase{1, 0, 64}, LoopCase{4, 0, 64}, LoopCase{4, 1, 64},
                                           LoopCase{4, 64, 64}, LoopCase{4, 65, 64}, LoopCase{1, 10000, 64},
                                           LoopCase{2, 10000, 64}, LoopCase{4, 10000, 64},
                                           LoopCase{8, 10000, 64}, LoopCase{3, 1000, 1},
                                           LoopCase{4, 1000, 7}));

TEST(JobSystemTest, PoolOfOneRunsEverythingOnTheCaller) {
    JobSystem jobs(1);
    EXPECT_EQ(jobs.WorkerCount(), 1);
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    jobs.ParallelFor(1000, 64, [&](int, int) { elsewhere = elsewhere || std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);
}

// With more batches than threads, the pool's threads take part, and so does the
// caller (it never just waits).
TEST(JobSystemTest, CallerAndPoolThreadsShareTheWork) {
    JobSystem jobs(4);
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> callerWorked = false, helperWorked = false;
    jobs.ParallelFor(64 * 64, 64, [&](int, int) {
        // Each side holds on to its first batch until the other side has one,
        // so a pool that shares at all shows it however busy the machine is
        // (bounded: a pool that never shares fails rather than hangs).
        const bool onCaller = std::this_thread::get_id() == caller;
        (onCaller ? callerWorked : helperWorked) = true;
        const std::atomic<bool>& other = onCaller ? helperWorked : callerWorked;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!other && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    });
    EXPECT_TRUE(callerWorked);
    EXPECT_TRUE(helperWorked);
}

// What the batches write is visible to the caller afterwards, and what the caller
// wrote before is visible to the batches — loop after loop, without locks.
TEST(JobSystemTest, WritesAreVisibleAcrossManyShortLoops) {
    JobSystem jobs(4);
    std::vector<int> data(700, 0);
    for (int round = 1; round <= 300; ++round) {
        data[0] = round;  // the caller's write, read by every batch
        std::atomic<bool> anyStale{false};
        jobs.ParallelFor(int(data.size()), 64, [&](int begin, int end) {
            if (data[0] != round && begin != 0) anyStale.store(true);
            for (int i = std::max(begin, 1); i < end; ++i) data[std::size_t(i)] += round;
        });
        ASSERT_FALSE(anyStale.load()) << "round " << round;
    }
    const int expected = 300 * 301 / 2;
    for (std::size_t i = 1; i < data.size(); ++i) ASSERT_EQ(data[i], expected) << "index " << i;
}

// A loop with fewer batches than the grain asks per thread stays on the caller; one
// with enough still covers every index once.
TEST(JobSystemTest, BatchGrainKeepsShortLoopsOnTheCaller) {
    JobSystem jobs(4);
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> elsewhere{false};
    std::atomic<int> total{0};
    jobs.ParallelFor(64 * 15, 64, 8, [&](int begin, int end) {
        if (std::this_thread::get_id() != caller) elsewhere.store(true);
        total.fetch_add(end - begin);
    });
    EXPECT_FALSE(elsewhere.load());
    EXPECT_EQ(total.load(), 64 * 15);
    std::vector<std::atomic<int>> visits(64 * 40);
    jobs.ParallelFor(int(visits.size()), 64, 8, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) visits[std::size_t(i)].fetch_add(1);
    });
    for (auto& v : visits) ASSERT_EQ(v.load(), 1);
}

TEST(JobSystemTest, LoopStartedInsideALoopRunsInPlace) {
    JobSystem jobs(4);
    std::vector<std::atomic<int>> visits(64 * 8 * 100);
    jobs.ParallelFor(8, 1, [&](int begin, int) {
        const auto outer = std::this_thread::get_id();
        jobs.ParallelFor(64 * 100, 64, [&](int b, int e) {
            EXPECT_EQ(std::this_thread::get_id(), outer);
            for (int i = b; i < e; ++i) visits[std::size_t(begin * 6400 + i)].fetch_add(1);
        });
    });
    for (auto& v : visits) ASSERT_EQ(v.load(), 1);
}

TEST(JobSystemTest, TwoCallersOnOnePoolBothFinish) {
    JobSystem jobs(3);
    std::atomic<long long> sum{0};
    auto work = [&] {
        for (int round = 0; round < 50; ++round) {
            jobs.ParallelFor(1000, 64, [&](int begin, int end) {
                long long local = 0;
                for (int i = begin; i < end; ++i) local += i;
                sum.fetch_add(local);
            });
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(sum.load(), 2LL * 50 * (999LL * 1000 / 2));
}

TEST(JobSystemTest, WorkerCountCanChangeBetweenLoops) {
    JobSystem jobs(2);
    for (int workers : {5, 1, 3, 0}) {
        jobs.SetWorkerCount(workers);
        EXPECT_EQ(jobs.WorkerCount(), std::max(workers, 1));
        std::atomic<int> total{0};
        jobs.ParallelFor(5000, 64, [&](int begin, int end) { total.fetch_add(end - begin); });
        EXPECT_EQ(total.load(), 5000);
    }
}

// A pool whose threads have gone to sleep between loops wakes for the next one.
TEST(JobSystemTest, SleepingThreadsWakeForTheNextLoop) {
    JobSystem jobs(3);
    for (int round = 0; round < 3; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::atomic<int> total{0};
        jobs.ParallelFor(64 * 20, 64, [&](int begin, int end) { total.fetch_add(end - begin); });
        EXPECT_EQ(total.load(), 64 * 20);
    }
}

// Waits, at most 10 s, until every other thread of this process is blocked in the
// kernel: a pool's threads have stopped watching for work and gone to sleep. A
// thread spinning or yielding shows as running, so this holds only once each has
// reached its wait, however long a busy machine kept it from getting there.
bool OtherThreadsAsleep() {
    const std::string self = std::to_string(::syscall(SYS_gettid));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool asleep = true;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            if (task.path().filename() == self) continue;
            std::ifstream stat(task.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // "tid (name) S ...": the name may hold spaces and parentheses itself.
            const auto close = line.rfind(')');
            if (close == std::string::npos || close + 2 >= line.size()) continue;  // gone meanwhile
            if (line[close + 2] != 'S') {
                asleep = false;
                break;
            }
        }
        if (error) return false;
        if (asleep) return true;
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Waking a thread costs the caller a system call: a loop after a pause wakes
// no more than two, and the run of loops that follows brings in the rest.
TEST(JobSystemTest, ALoopAfterAPauseWakesAFewThreadsAndTheNextOnesMore) {
    JobSystem jobs(8);
    // The threads that ran a batch of one loop. Each batch is held until `wanted`
    // threads have one or `patience` has passed, so every thread the pool called in
    // gets there on any number of cores and however busy they are: what is counted
    // is the threads the pool called in, not those the scheduler happened to run.
    auto threadsOfOneLoop = [&](std::size_t wanted, std::chrono::milliseconds patience) {
        std::mutex mutex;
        std::set<std::thread::id> seen;
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        jobs.ParallelFor(64, 1, [&](int, int) {
            {
                std::lock_guard lock(mutex);
                seen.insert(std::this_thread::get_id());
            }
            while (std::chrono::steady_clock::now() < giveUp) {
                {
                    std::lock_guard lock(mutex);
                    if (seen.size() >= wanted) break;
                }
                std::this_thread::yield();
            }
        });
        return seen.size();
    };
    ASSERT_TRUE(OtherThreadsAsleep()) << "the pool's threads never went to sleep";
    // A whole pool's worth asked for: only the two woken and the caller may come.
    EXPECT_LE(threadsOfOneLoop(8, std::chrono::milliseconds(200)), 3u);
    // Those two stay awake for the loop right after it, which calls them in and
    // wakes two more. A caller held up past their watch finds them asleep again and
    // that loop wakes only two; the next one has them awake.
    std::size_t most = 0;
    for (int loop = 0; loop < 10 && most < 4; ++loop)
        most = std::max(most, threadsOfOneLoop(4, std::chrono::milliseconds(1000)));
    EXPECT_GE(most, 4u);
}

TEST(JobSystemTest, DefaultPoolIsSizedToTheMachine) {
    EXPECT_GE(JobSystem::MachineWorkerCount(), 1);
    EXPECT_EQ(JobSystem::Default().WorkerCount(), JobSystem::MachineWorkerCount());
    EXPECT_EQ(&JobSystem::Default(), &JobSystem::Default());
}

// Runs in a child process of its own: from here on, no new thread can start in it.
// The limit on threads binds everyone but root, so root first becomes nobody.
void ForbidNewThreads() {
    if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(3);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) std::_Exit(4);
}

// A machine out of threads still gets every loop done, on the caller alone, and
// says so once; a pool asking for threads it cannot have must not take the game down.
TEST(JobSystemDeathTest, PoolRefusedItsThreadsRunsLoopsOnTheCaller) {
    EXPECT_EXIT(
        {
            ForbidNewThreads();
            JobSystem jobs(4);
            std::vector<int> visits(1000, 0);
            jobs.ParallelFor(1000, 7, [&](int begin, int end) {
                for (int i = begin; i < end; ++i) ++visits[std::size_t(i)];
            });
            const bool once = std::all_of(visits.begin(), visits.end(), [](int v) { return v == 1; });
            // _Exit: the leak checker's own thread could not start either.
            std::_Exit(jobs.WorkerCount() == 1 && once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Job system: started 0 of 3 worker threads; the system refused the rest");
}

}  // namespace
}  // namespace tb

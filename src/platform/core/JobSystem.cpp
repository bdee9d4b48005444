#include "platform/core/JobSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/core/Log.h"

namespace tb {
namespace {

// A pool thread that has just finished a loop keeps watching for the next one
// for a short while before it goes to sleep: the squeeze step runs dozens of
// short loops back to back within one frame, and waking a sleeping thread costs
// far more than one of those loops.
constexpr auto kSpinTime = std::chrono::microseconds(200);
constexpr auto kPauseTime = std::chrono::microseconds(20);

// Waking a sleeping thread is a system call, paid by the caller (some 10 us on
// a virtual machine), and the thread arrives late: a loop wakes at most this
// many and leaves the others asleep. Those woken watch for the next loop, which
// wakes a few more, so a frame's run of loops soon has the whole pool, while a
// lone short loop after a pause costs little more than running in place.
constexpr int kWakesPerLoop = 2;

// True on the pool's own threads and on a caller inside ParallelFor: a loop
// started there runs in place.
thread_local bool tInsideLoop = false;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Waits until `ready()` holds: pauses first, then yields to other threads, so a
// machine with fewer cores than threads still makes progress.
template <class Ready>
void SpinUntil(Ready ready) {
    const auto start = std::chrono::steady_clock::now();
    bool yielding = false;
    for (int spins = 0; !ready(); ++spins) {
        if (yielding) {
            std::this_thread::yield();
        } else {
            CpuRelax();
            if ((spins & 63) == 63 && std::chrono::steady_clock::now() - start > kPauseTime) yielding = true;
        }
    }
}

// The machine's cores grouped by the last-level cache they share: for each group the
// cores this process may run on. One group holding nothing when the system does not say.
struct CacheGroups {
    std::vector<int> groupOfCpu;            // -1 for cores the process may not use
    std::vector<std::vector<int>> cpus;     // per group
};

#if defined(__linux__)
// Parses a list such as "0-3,8-11".
std::vector<int> ParseCpuList(const std::string& text) {
    std::vector<int> cpus;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = 0;
        int first = 0;
        try {
            first = std::stoi(text.substr(i), &end);
        } catch (...) {
            return {};
        }
        i += end;
        int last = first;
        if (i < text.size() && text[i] == '-') {
            ++i;
            try {
                last = std::stoi(text.substr(i), &end);
            } catch (...) {
                return {};
            }
            i += end;
        }
        for (int c = first; c <= last && c < 4096; ++c) cpus.push_back(c);
        while (i < text.size() && (text[i] == ',' || text[i] == '\n' || text[i] == ' ')) ++i;
    }
    return cpus;
}

std::string ReadSmallFile(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        char buffer[256];
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        text.assign(buffer, n);
        std::fclose(f);
    }
    return text;
}

CacheGroups ReadCacheGroups() {
    CacheGroups groups;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return groups;
    std::vector<int> groupLeader;  // the first core of each group's list
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        const std::string list =
            ReadSmallFile("/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cache/index3/shared_cpu_list");
        const std::vector<int> shared = ParseCpuList(list);
        if (shared.empty()) return {};  // not told: one group
        const int leader = shared.front();
        int group = int(std::find(groupLeader.begin(), groupLeader.end(), leader) - groupLeader.begin());
        if (group == int(groupLeader.size())) {
            groupLeader.push_back(leader);
            groups.cpus.emplace_back();
        }
        if (int(groups.groupOfCpu.size()) <= cpu) groups.groupOfCpu.resize(std::size_t(cpu) + 1, -1);
        groups.groupOfCpu[std::size_t(cpu)] = group;
        groups.cpus[std::size_t(group)].push_back(cpu);
    }
    if (groups.cpus.size() < 2) return {};
    return groups;
}
#else
CacheGroups ReadCacheGroups() { return {}; }
#endif

const CacheGroups& MachineCacheGroups() {
    static const CacheGroups groups = ReadCacheGroups();
    return groups;
}

// Keeps the calling thread to the cores of one cache group.
void KeepToGroup([[maybe_unused]] std::thread& thread, [[maybe_unused]] int group) {
#if defined(__linux__)
    const CacheGroups& groups = MachineCacheGroups();
    if (group < 0 || std::size_t(group) >= groups.cpus.size()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : groups.cpus[std::size_t(group)]) CPU_SET(cpu, &set);
    pthread_setaffinity_np(thread.native_handle(), sizeof set, &set);
#endif
}

}  // namespace

int JobSystem::CallerGroup() {
#if defined(__linux__)
    const CacheGroups& groups = MachineCacheGroups();
    if (groups.cpus.empty()) return 0;
    const int cpu = sched_getcpu();
    if (cpu < 0 || std::size_t(cpu) >= groups.groupOfCpu.size()) return 0;
    return std::max(groups.groupOfCpu[std::size_t(cpu)], 0);
#else
    return 0;
#endif
}

JobSystem::JobSystem(int workerCount) { StartHelpers(std::max(workerCount, 1) - 1); }

JobSystem::~JobSystem() { StopHelpers(); }

JobSystem& JobSystem::Default() {
    static JobSystem pool(MachineWorkerCount());
    return pool;
}

void JobSystem::SetWorkerCount(int workerCount) {
    workerCount = std::max(workerCount, 1);
    if (workerCount == WorkerCount()) return;
    StopHelpers();
    StartHelpers(workerCount - 1);
}

void JobSystem::StartHelpers(int count) {
    stop_.store(false);
    // Reserved up front: a helper joins the list only once its thread runs, and the
    // list must not move then.
    helpers_.reserve(std::size_t(count));
    const CacheGroups& groups = MachineCacheGroups();
    for (int i = 0; i < count; ++i) {
        auto helper = std::make_unique<Helper>();
        // Threads are dealt to the groups in turn, so that wherever the caller runs it
        // finds helpers sharing its cache.
        helper->group = groups.cpus.empty() ? 0 : int(std::size_t(i) % groups.cpus.size());
        Helper* h = helper.get();
        try {
            h->thread = std::thread([this, h] { HelperLoop(*h); });
        } catch (const std::system_error&) {
            // The system is out of threads: the pool works with those it has, down to
            // the caller alone, which every loop can run on.
            Log::Warning("Job system: started " + std::to_string(i) + " of " + std::to_string(count) +
                         " worker threads; the system refused the rest");
            return;
        }
        if (!groups.cpus.empty()) KeepToGroup(h->thread, h->group);
        helpers_.push_back(std::move(helper));
    }
}

void JobSystem::StopHelpers() {
    stop_.store(true);
    for (auto& helper : helpers_) {
        { std::lock_guard lock(helper->mutex); }
        helper->wake.notify_one();
    }
    for (auto& helper : helpers_) helper->thread.join();
    helpers_.clear();
}

void JobSystem::Run(int count, int batchSize, int batchesPerThread, BatchFn fn, void* context) {
    if (count <= 0) return;
    batchSize = std::max(batchSize, 1);
    const int batchCount = int((std::int64_t(count) + batchSize - 1) / batchSize);
    const int threads = std::min(batchCount / std::max(batchesPerThread, 1), WorkerCount());
    if (threads <= 1 || tInsideLoop || running_.exchange(true, std::memory_order_acquire)) {
        RunInPlace(count, batchSize, fn, context);
        return;
    }
    tInsideLoop = true;

    Loop loop;
    loop.fn = fn;
    loop.context = context;
    loop.count = count;
    loop.batchSize = batchSize;
    loop.batchCount = batchCount;
    loop.generation = ++generation_;
    const std::uint32_t slot = loop.generation % kClaimSlots;
    loop.claim = &claims_[slot];
    // A helper that still holds the loop that last used this counter must be done with
    // it before it starts again from 0 (it only has to notice that nothing is left).
    for (auto& helper : helpers_) {
        const Helper& h = *helper;
        if (h.loop.generation % kClaimSlots != slot) continue;
        SpinUntil([&] { return std::uint32_t(h.answer.load(std::memory_order_acquire) >> 32) == h.handedOut; });
    }
    loop.claim->next.store(0, std::memory_order_relaxed);

    // Only as many helpers as the batches call for are called in, and only helpers that
    // have answered their last ticket (their mailbox is free): first those awake and
    // sharing the caller's cache, then the others awake, and only then, when the loop
    // wants more threads than that, a few asleep.
    const int group = CallerGroup();
    int wanted = threads - 1;
    int wakes = kWakesPerLoop;
    for (auto& helper : helpers_) helper->calledIn = false;
    for (int round = 0; round < 3 && wanted > 0; ++round) {
        for (auto& helper : helpers_) {
            Helper& h = *helper;
            if (wanted == 0 || (round == 2 && wakes <= 0)) break;
            if (h.calledIn || (round == 0 && h.group != group)) continue;
            if (std::uint32_t(h.answer.load(std::memory_order_acquire) >> 32) != h.handedOut) continue;
            if (h.sleeping.load(std::memory_order_relaxed) != (round == 2)) continue;
            --wanted;
            h.calledIn = true;
            h.loop = loop;
            h.ticket.store(++h.handedOut, std::memory_order_seq_cst);
            // Pairs with the helper raising `sleeping` before it looks at its ticket a
            // last time: either it sees the new ticket or we see it asleep and wake it.
            if (h.sleeping.load(std::memory_order_seq_cst)) {
                --wakes;
                { std::lock_guard lock(h.mutex); }
                h.wake.notify_one();
            }
        }
    }

    // Every batch is claimed once the caller's own share ends; what is left to wait for
    // is the batches the helpers claimed and are still running.
    const int mine = WorkOn(loop);
    SpinUntil([&] {
        int finished = mine;
        for (auto& helper : helpers_) {
            const Helper& h = *helper;
            if (!h.calledIn) continue;
            const std::uint64_t answer = h.answer.load(std::memory_order_acquire);
            if (std::uint32_t(answer >> 32) == h.handedOut) finished += int(answer & 0xFFFFFFFFu);
        }
        return finished == batchCount;
    });

    tInsideLoop = false;
    running_.store(false, std::memory_order_release);
}

void JobSystem::RunInPlace(int count, int batchSize, BatchFn fn, void* context) {
    const bool wasInside = tInsideLoop;
    tInsideLoop = true;
    for (int begin = 0; begin < count; begin += batchSize) fn(context, begin, std::min(begin + batchSize, count));
    tInsideLoop = wasInside;
}

int JobSystem::WorkOn(const Loop& loop) {
    int ran = 0;
    for (;;) {
        const int batch = loop.claim->next.fetch_add(1, std::memory_order_relaxed);
        if (batch >= loop.batchCount) return ran;
        const int begin = batch * loop.batchSize;
        loop.fn(loop.context, begin, std::min(begin + loop.batchSize, loop.count));
        ++ran;
    }
}

void JobSystem::HelperLoop(Helper& helper) {
    tInsideLoop = true;
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t ticket = seen;
        const auto start = std::chrono::steady_clock::now();
        for (int spins = 0;; ++spins) {
            ticket = helper.ticket.load(std::memory_order_acquire);
            if (ticket != seen || stop_.load(std::memory_order_relaxed)) break;
            if ((spins & 63) == 63) {
                const auto waited = std::chrono::steady_clock::now() - start;
                if (waited > kSpinTime) break;
                if (waited > kPauseTime) std::this_thread::yield();
            }
            CpuRelax();
        }
        if (ticket == seen && !stop_.load(std::memory_order_relaxed)) {
            std::unique_lock lock(helper.mutex);
            helper.sleeping.store(true, std::memory_order_seq_cst);
            for (;;) {
                ticket = helper.ticket.load(std::memory_order_seq_cst);
                if (ticket != seen || stop_.load(std::memory_order_seq_cst)) break;
                helper.wake.wait(lock);
            }
            helper.sleeping.store(false, std::memory_order_relaxed);
        }
        if (ticket == seen) return;  // stopping, with no loop handed out
        seen = ticket;
        const Loop loop = helper.loop;
        const int ran = WorkOn(loop);
        helper.answer.store((std::uint64_t(ticket) << 32) | std::uint32_t(ran), std::memory_order_release);
    }
}

}  // namespace tb

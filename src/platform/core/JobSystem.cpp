#include "platform/core/JobSystem.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tb {
namespace {

// A pool thread that has just finished a loop keeps watching for the next one
// for a short while before it goes to sleep: the squeeze step runs dozens of
// short loops back to back within one frame, and waking a sleeping thread costs
// far more than one of those loops.
constexpr auto kSpinTime = std::chrono::microseconds(200);
constexpr auto kPauseTime = std::chrono::microseconds(20);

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

}  // namespace

JobSystem::JobSystem(int workerCount) { StartHelpers(std::max(workerCount, 1) - 1); }

JobSystem::~JobSystem() { StopHelpers(); }

JobSystem& JobSystem::Default() {
    static JobSystem pool(MachineWorkerCount());
    return pool;
}

int JobSystem::MachineWorkerCount() { return std::max(1, int(std::thread::hardware_concurrency())); }

void JobSystem::SetWorkerCount(int workerCount) {
    workerCount = std::max(workerCount, 1);
    if (workerCount == WorkerCount()) return;
    StopHelpers();
    StartHelpers(workerCount - 1);
}

void JobSystem::StartHelpers(int count) {
    stop_.store(false);
    helpers_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) helpers_.push_back(std::make_unique<Helper>());
    for (auto& helper : helpers_) {
        Helper* h = helper.get();
        h->thread = std::thread([this, h] { HelperLoop(*h); });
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

void JobSystem::Run(int count, int batchSize, BatchFn fn, void* context) {
    if (count <= 0) return;
    batchSize = std::max(batchSize, 1);
    const int batchCount = int((std::int64_t(count) + batchSize - 1) / batchSize);
    const int helperCount = std::min(batchCount - 1, int(helpers_.size()));
    if (helperCount <= 0 || tInsideLoop || running_.exchange(true, std::memory_order_acquire)) {
        RunInPlace(count, batchSize, fn, context);
        return;
    }
    tInsideLoop = true;

    fn_ = fn;
    context_ = context;
    count_ = count;
    batchSize_ = batchSize;
    batchCount_ = batchCount;
    nextBatch_.store(0, std::memory_order_relaxed);

    // Only as many helpers as there are batches beyond the caller's first are
    // called in; the others keep watching their own ticket and touch nothing.
    for (int i = 0; i < helperCount; ++i) {
        Helper& h = *helpers_[std::size_t(i)];
        h.ticket.store(++h.handedOut, std::memory_order_seq_cst);
        // Pairs with the helper raising `sleeping` before it looks at its ticket a
        // last time: either it sees the new ticket or we see it asleep and wake it.
        if (h.sleeping.load(std::memory_order_seq_cst)) {
            { std::lock_guard lock(h.mutex); }
            h.wake.notify_one();
        }
    }

    WorkOnBatches();

    for (int i = 0; i < helperCount; ++i) {
        Helper& h = *helpers_[std::size_t(i)];
        SpinUntil([&] { return h.done.load(std::memory_order_acquire) == h.handedOut; });
    }

    tInsideLoop = false;
    running_.store(false, std::memory_order_release);
}

void JobSystem::RunInPlace(int count, int batchSize, BatchFn fn, void* context) {
    const bool wasInside = tInsideLoop;
    tInsideLoop = true;
    for (int begin = 0; begin < count; begin += batchSize) fn(context, begin, std::min(begin + batchSize, count));
    tInsideLoop = wasInside;
}

void JobSystem::WorkOnBatches() {
    for (;;) {
        const int batch = nextBatch_.fetch_add(1, std::memory_order_relaxed);
        if (batch >= batchCount_) return;
        const int begin = batch * batchSize_;
        fn_(context_, begin, std::min(begin + batchSize_, count_));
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
        WorkOnBatches();
        helper.done.store(ticket, std::memory_order_release);
    }
}

}  // namespace tb

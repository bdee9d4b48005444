#pragma once
// The engine's job system: a small pool of persistent worker threads that runs
// data-parallel loops over an index range, fork-join style.
//
//   JobSystem::Default()            one pool for the whole process, sized to the machine
//   JobSystem jobs(4)               a pool of its own (4 threads in all, the caller included)
//   jobs.ParallelFor(n, 64, body)   body(begin, end) for consecutive ranges of at most 64
//                                   indices covering 0 … n−1; returns once all are done
//   jobs.ParallelFor(n, 64, 8, body) the same, calling in a thread only for every 8 batches
//                                   (for loops whose batches are too short to be worth
//                                   handing to another core)
//
// Machines whose cores sit in several groups sharing a last-level cache (read from the
// system where it tells) get each pool thread kept to one group, and a loop calls in
// the threads of the caller's group first, others only when it wants more threads than
// that group has: data handed from core to core within one cache moves many times
// faster than between groups. Other machines simply use every thread.
//
// Contract of ParallelFor:
// - The range is cut into batches of `batchSize` consecutive indices (the last one may be
//   shorter). Threads claim batches one at a time through an atomic counter; the calling
//   thread works on batches too, so a pool of one thread simply runs the loop in place.
// - It returns after every batch has finished; everything the batches wrote is then
//   visible to the caller, and everything the caller wrote before the call is visible to
//   the batches.
// - The body must not throw. A ParallelFor started from inside a body, or while another
//   thread is running one on the same pool, runs in place on the calling thread.
// - Nothing is allocated per call.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace tb {

class JobSystem {
public:
    static constexpr int kDefaultBatchSize = 64;

    // A pool in which `workerCount` threads work on each loop: the caller and
    // workerCount − 1 pool threads. Counts below 1 count as 1. When the system
    // refuses a thread, the pool logs a warning and keeps the threads it has
    // (WorkerCount() tells how many).
    explicit JobSystem(int workerCount);
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    // The process-wide pool, created on first use with MachineWorkerCount() threads.
    static JobSystem& Default();
    // The number of hardware threads of this machine (at least 1).
    static int MachineWorkerCount();

    // Threads that work on a loop, the caller included.
    int WorkerCount() const { return int(helpers_.size()) + 1; }
    // Stops the pool threads and starts workerCount − 1 new ones. Not while a loop runs.
    void SetWorkerCount(int workerCount);

    // Runs body(begin, end) over batches of `batchSize` consecutive indices of 0 … count−1,
    // on at most one thread per `batchesPerThread` batches (the caller's included).
    template <class Body>
    void ParallelFor(int count, int batchSize, int batchesPerThread, Body&& body) {
        using B = std::remove_reference_t<Body>;
        Run(count, batchSize, batchesPerThread,
            [](void* context, int begin, int end) { (*static_cast<B*>(context))(begin, end); },
            const_cast<void*>(static_cast<const void*>(&body)));
    }
    template <class Body>
    void ParallelFor(int count, int batchSize, Body&& body) {
        ParallelFor(count, batchSize, 1, static_cast<Body&&>(body));
    }
    template <class Body>
    void ParallelFor(int count, Body&& body) {
        ParallelFor(count, kDefaultBatchSize, static_cast<Body&&>(body));
    }

private:
    using BatchFn = void (*)(void* context, int begin, int end);

    // The counter through which the batches of one loop are claimed. Loops take turns
    // through kClaimSlots of them, so that a helper still holding an older loop can only
    // ever count on that loop's own counter, never steal a batch of a newer one.
    static constexpr int kClaimSlots = 64;
    struct alignas(64) ClaimSlot {
        std::atomic<int> next{0};
    };

    // What a helper needs to take part in one loop; the caller writes it into the
    // helper's own mailbox before handing the helper a ticket.
    struct Loop {
        ClaimSlot* claim = nullptr;
        BatchFn fn = nullptr;
        void* context = nullptr;
        int count = 0;
        int batchSize = 0;
        int batchCount = 0;
        std::uint32_t generation = 0;
    };

    // One pool thread. The caller hands it a loop by writing `loop` and bumping
    // `ticket`; the thread answers once it can claim no more batches of that loop, by
    // storing the ticket (high half) and the number of batches it ran (low half) in
    // `answer`. The caller only calls in helpers whose last ticket is answered, and
    // waits for batches rather than for threads: a thread that is slow to wake simply
    // finds every batch of its loop claimed. Each of these words has a cache line of its
    // own, written once per loop by one side and read by the other.
    struct Helper {
        alignas(64) std::atomic<std::uint32_t> ticket{0};
        alignas(64) std::atomic<std::uint64_t> answer{0};
        alignas(64) std::atomic<bool> sleeping{false};
        std::uint32_t handedOut = 0;  // the caller's copy of the last ticket
        bool calledIn = false;        // by the loop in flight (the caller's own note)
        int group = 0;                // the cache group it is kept to
        Loop loop;
        std::mutex mutex;
        std::condition_variable wake;
        std::thread thread;
    };

    void Run(int count, int batchSize, int batchesPerThread, BatchFn fn, void* context);
    void RunInPlace(int count, int batchSize, BatchFn fn, void* context);
    // Claims and runs batches of `loop` until none is left; returns how many it ran.
    int WorkOn(const Loop& loop);
    void HelperLoop(Helper& helper);
    void StartHelpers(int count);
    void StopHelpers();

    // The cache group the calling thread runs in now (0 where groups are not known).
    static int CallerGroup();

    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::uint32_t generation_ = 0;

    ClaimSlot claims_[kClaimSlots];
};

}  // namespace tb

#pragma once
// The engine's job system: a small pool of persistent worker threads that runs
// data-parallel loops over an index range, fork-join style.
//
//   JobSystem::Default()            one pool for the whole process, sized to the machine
//   JobSystem jobs(4)               a pool of its own (4 threads in all, the caller included)
//   jobs.ParallelFor(n, 64, body)   body(begin, end) for consecutive ranges of at most 64
//                                   indices covering 0 … n−1; returns once all are done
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
    // workerCount − 1 pool threads. Counts below 1 count as 1.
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

    // Runs body(begin, end) over batches of `batchSize` consecutive indices of 0 … count−1.
    template <class Body>
    void ParallelFor(int count, int batchSize, Body&& body) {
        using B = std::remove_reference_t<Body>;
        Run(count, batchSize, [](void* context, int begin, int end) { (*static_cast<B*>(context))(begin, end); },
            const_cast<void*>(static_cast<const void*>(&body)));
    }
    template <class Body>
    void ParallelFor(int count, Body&& body) {
        ParallelFor(count, kDefaultBatchSize, static_cast<Body&&>(body));
    }

private:
    using BatchFn = void (*)(void* context, int begin, int end);

    // One pool thread. The caller hands it a loop by bumping `ticket`; the thread
    // answers by copying the ticket into `done` once it has no batch left to claim.
    struct Helper {
        alignas(64) std::atomic<std::uint32_t> ticket{0};
        alignas(64) std::atomic<std::uint32_t> done{0};
        std::atomic<bool> sleeping{false};
        std::uint32_t handedOut = 0;  // the caller's copy of the last ticket
        std::mutex mutex;
        std::condition_variable wake;
        std::thread thread;
    };

    void Run(int count, int batchSize, BatchFn fn, void* context);
    void RunInPlace(int count, int batchSize, BatchFn fn, void* context);
    void WorkOnBatches();
    void HelperLoop(Helper& helper);
    void StartHelpers(int count);
    void StopHelpers();

    std::vector<std::unique_ptr<Helper>> helpers_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};

    // The loop in flight: written by the caller before it hands out tickets, read by
    // the helpers it handed one to, left alone until they have all answered.
    BatchFn fn_ = nullptr;
    void* context_ = nullptr;
    int count_ = 0;
    int batchSize_ = 0;
    int batchCount_ = 0;
    alignas(64) std::atomic<int> nextBatch_{0};
};

}  // namespace tb

#pragma once
// The squeeze simulation of one squishy toy: it owns the toy's vertex cache, the
// flat simulation arrays built from it, the job record with its four touch slots
// and the positions array written back to the mesh each frame. The squeeze
// component of a toy holds one of these; it feeds it touch points and the
// pressure direction in the toy's local space, calls UpdateVertecies and
// UpdateMesh once per frame, and hands VerticesPositions() to the mesh.
//
// Sections: set-up · per frame · touch slots · what tests and tools look at.
//
// Everything here runs on the main thread. The passes of a frame run on the
// worker threads of a JobSystem, inside UpdateVertecies only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/JobSystem.h"
#include "softbody/Connection.h"
#include "softbody/SqueezerJob.h"
#include "softbody/SqueezerSettings.h"
#include "softbody/Touch.h"
#include "softbody/VertexCache.h"
#include "softbody/VertexData.h"

namespace tb {

class SqueezeSimulation {
public:
    // Number of touch slots (touch ids 0 … 3).
    static constexpr int touchesLength = 4;
    static constexpr int kBatchSize = 64;
    // A pass does a few nanoseconds of work a vertex, less than a woken thread costs
    // and less than fetching what another core wrote: on the toys we ship (up to 40k
    // vertices) every pass runs on the calling thread, and threads join only beyond
    // 64k vertices in a pass or 16k on a ring.
    static constexpr int kDefaultWaveBatchesPerThread = 256;
    static constexpr int kDefaultPressureBatchesPerThread = 1024;

    // How the wave passes find their vertices. Both give the same positions.
    enum class PassMode {
        // Each wave pass visits only the vertices on its ring, listed by the pass before.
        Frontier,
        // Each pass visits every vertex; those off the current ring return at once.
        LiteralScan,
    };

    // --- set-up -------------------------------------------------------------------
    // Sets the toy up: reports an empty cache on the debug log, creates the flag byte
    // and the positions array (one zero entry per mesh vertex), builds the vertices and
    // connections (CalculateVerteciesAndConnection), fills the job from the settings with
    // the rates taken per frame of duration dt0, and points the pressure along +z until
    // the owner calls UpdatePressureDirection. The arrays never move or change size
    // afterwards.
    SqueezeSimulation(std::vector<VertexCache> verticesCache, int meshVertexCount, const SqueezerSettings& settings,
                      float dt0, JobSystem& jobs = JobSystem::Default());
    ~SqueezeSimulation();
    SqueezeSimulation(const SqueezeSimulation&) = delete;
    SqueezeSimulation& operator=(const SqueezeSimulation&) = delete;

    // The depth axis of the pressure space (the camera's forward direction in the toy's
    // space): sets pressureDirection and both matrices.
    void UpdatePressureDirection(glm::vec3 pressureDirection);

    // --- per frame ----------------------------------------------------------------
    // Runs the frame's passes: one when no touch is active, otherwise the pressure pass
    // and the wave passes until one marks nobody, at most 57; pass 56, whenever it runs,
    // logs "To vertex updated 56 times. Force interrupt loop". Returns the number of
    // passes. Allocates nothing.
    int UpdateVertecies();
    // True (in the frontier mode) when the last frame had no touch and moved no vertex:
    // every frame after it leaves the positions as they are until a touch starts, so the
    // owner may skip writing the mesh back.
    bool Settled() const { return settled_; }
    // Writes every vertex's simulated position into VerticesPositions() at its mesh
    // index and at each of its seam duplicates.
    void UpdateMesh();
    std::span<const glm::vec3> VerticesPositions() const { return {verticesPositions_.data(), verticesPositions_.size()}; }

    // --- touch slots (points in the toy's local space) ----------------------------
    // Starts slot `id` at `local`, active or not: full strength, no movement yet. Ids
    // outside 0 … 3 log "Can't add touch with id more than 4" and change nothing;
    // returns whether the slot was started.
    bool StartTouch(int id, glm::vec3 local);
    // Moves an active slot to `local` (an inactive one is left alone). Ids outside 0 … 3
    // log "Can't update tocuh with id more than 4".
    void UpdateTouch(int id, glm::vec3 local);
    // Ends slot `id`, keeping its other values. Ids outside 0 … 3 log "Can't stop touch
    // with id more than 4"; returns whether a slot was stopped.
    bool StopTouch(int id);
    // Number of active slots (0 … 4).
    int GetTouchCount() const;
    // A copy of slot `id`; an inactive, zero slot for ids outside 0 … 3.
    Touch GetTouchFromJob(int id) const;
    // Writes slot `id`; ids outside 0 … 3 are ignored.
    void SetTouchToJob(int id, const Touch& touch);

    // --- what tests, tools and the owner look at ----------------------------------
    const SqueezerJob& Job() const { return squeezerJob_; }
    std::span<const VertexData> Vertices() const { return {vertices_.get(), vertexCount_}; }
    std::span<const Connection> Connections() const { return {connections_.get(), connectionCount_}; }
    const std::vector<VertexCache>& VerticesCache() const { return verticesCache_; }
    // The more-work flag byte as the last pass left it.
    std::uint8_t UpdateFlag() const { return *updatePtr_; }
    int LastPassCount() const { return lastPassCount_; }
    // Bytes held for the simulation: vertices, connections, flag, positions, write-back
    // table and what the frontier mode keeps besides (packed copy, rings, queue).
    std::size_t SimulationBytes() const;

    void SetPassMode(PassMode mode) { passMode_ = mode; }
    PassMode GetPassMode() const { return passMode_; }
    // The pool the passes run on (not during UpdateVertecies).
    void SetJobSystem(JobSystem& jobs) { jobs_ = &jobs; }
    // How many 64-vertex batches of a pass make it worth calling in one more thread
    // (rings of the frontier mode; the passes that visit every vertex: pressure, and
    // return to rest in a frame without touches).
    // A pass does little work per vertex, and whatever another core touched has to
    // travel to the core that runs the next pass, so only long passes are shared out;
    // lower values (down to 1) share out more.
    void SetWaveBatchesPerThread(int batches) { waveBatchesPerThread_ = batches < 1 ? 1 : batches; }
    void SetPressureBatchesPerThread(int batches) { pressureBatchesPerThread_ = batches < 1 ? 1 : batches; }
    JobSystem& GetJobSystem() const { return *jobs_; }

private:
    struct RingMarks;
    template <bool shared>
    struct RingNeighbours;

    void CalculateVerteciesAndConnection();
    // Numbers the vertices breadth first for the wave and builds its packed copy.
    void BuildWave();

    std::vector<VertexCache> verticesCache_;
    JobSystem* jobs_;
    PassMode passMode_ = PassMode::Frontier;
    int waveBatchesPerThread_ = kDefaultWaveBatchesPerThread;
    int pressureBatchesPerThread_ = kDefaultPressureBatchesPerThread;

    std::unique_ptr<std::uint8_t> updatePtr_;
    std::vector<glm::vec3> verticesPositions_;
    std::unique_ptr<VertexData[]> vertices_;
    std::size_t vertexCount_ = 0;
    std::unique_ptr<Connection[]> connections_;
    std::size_t connectionCount_ = 0;
    // (vertex, mesh index) in write-back order: each vertex's index, then its duplicates.
    std::vector<std::pair<std::int32_t, std::int32_t>> writeBack_;
    SqueezerJob squeezerJob_;
    int lastPassCount_ = 0;

    // The frontier mode. Pass 0 runs over every vertex as in the plain scan (four at a
    // time: vertices that no finger reaches and that lie within reach of rest only get
    // their ring number cleared, which is all Execute would do to them) and queues the
    // pressed ones. The wave then walks one breadth-first queue, ring after ring: each
    // vertex a ring marks joins the queue's end, so the queue holds ring 1, then ring
    // 2, and so on, and a ring's vertices read only rings before them, which are done.
    // That gives the plain scan's positions and pass counts without visiting anybody
    // off the ring.
    //
    // What the wave reads of a neighbour lies in `wave_`: position and rest position, 32
    // bytes a vertex, numbered breadth first over the mesh so that neighbours lie close
    // together, and where its neighbours start lies in `waveLinks_`; ring numbers
    // lie in a byte each in `rings_` (10 kB for a 10k toy, which stays in the nearest
    // cache). A followed vertex's position is stored in its VertexData at once. A ring
    // long enough to be shared among threads marks with compare-and-swap, so that one
    // task alone queues each vertex.
    struct alignas(32) WaveVertex {
        glm::vec3 current;  // the vertex's position while `waveInSync_`; a followed one's always
        float zero0;        // 0: the records load straight into four-lane registers
        glm::vec3 init;
        float zero1;
    };
    // Where a vertex's neighbours start in `waveNeighbours_` and its index in the
    // vertices (cache order).
    struct WaveLinks {
        std::int32_t firstNeighbour;
        std::int32_t vertex;
    };
    static_assert(sizeof(WaveVertex) == 32);
    // A frame without touches: the one pass of return to rest, skipped once a pass has
    // moved no vertex (until a touch comes).
    int RunReturnFrame();
    bool settled_ = false;
    // Pass 0, the wave and the ring numbers left in the vertices; returns the passes.
    int RunFrontierFrame();
    void PressurePass(const SqueezerJob& pass);
    // Follows the ring `job.loopIndex`: the queue's [begin, end).
    void FollowRing(const SqueezerJob& job, int begin, int end);
    template <bool shared>
    void FollowRange(const SqueezerJob& job, int begin, int end, RingMarks& marks);
    // The common case (rest offsets kept whole, one thread): the follow written without
    // a branch on the neighbours' rings, which the processor could not foresee.
    void FollowRingAlone(const SqueezerJob& job, int begin, int end);
    std::unique_ptr<WaveVertex[]> wave_;
    std::unique_ptr<WaveLinks[]> waveLinks_;  // one more than vertices, closing the last neighbour list
    std::unique_ptr<std::int32_t[]> waveNeighbours_;
    std::unique_ptr<std::int32_t[]> waveIndex_;  // per vertex (cache order): its place in `wave_`
    std::unique_ptr<std::uint8_t[]> rings_;
    std::unique_ptr<std::int32_t[]> queue_;  // one spare slot for the branch-free push
    std::atomic<std::int32_t> queueEnd_{0};
    // Whether every vertex's position in `wave_` is its position now.
    bool waveInSync_ = true;
};

}  // namespace tb

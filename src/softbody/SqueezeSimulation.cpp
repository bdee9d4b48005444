#include "softbody/SqueezeSimulation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

// SSE2 is part of every x86-64 processor; other processors (the phone's ARM) take the
// scalar code, which gives the same results bit for bit. TB_SQUEEZE_NO_SIMD builds the
// scalar code here too, to check just that.
#if defined(__SSE2__) && !defined(TB_SQUEEZE_NO_SIMD)
#define TB_SQUEEZE_SSE2 1
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

#include <glm/matrix.hpp>

#include "platform/core/AtomicRef.h"
#include "platform/core/BitCast.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

constexpr std::string_view kEmptyCacheError =
    "Need to create cache in editor. Find script in inspector. Right click. Recreate cache";
static_assert(SqueezerJob::kMaxLoopIndex == 56);
constexpr std::string_view kLoopLimitError = "To vertex updated 56 times. Force interrupt loop";

#if !defined(TB_SQUEEZE_SSE2)
// `value` where `mask` is all ones, +0 where it is zero.
float Masked(float value, std::uint32_t mask) {
    return BitCast<float>(BitCast<std::uint32_t>(value) & mask);
}
#endif

#if defined(TB_SQUEEZE_SSE2)
// The return to rest loads and stores a position as four lanes, the fourth being the
// padding behind it, and loads the rest position with the position's first coordinate.
static_assert(offsetof(VertexData, current) + 16 <= offsetof(VertexData, connectionsPtr));
static_assert(offsetof(VertexData, init) + 16 <= sizeof(VertexData));
#endif

bool ValidId(int id) { return id >= 0 && id < SqueezeSimulation::touchesLength; }

std::string IdWarning(std::string_view text) {
    return std::string(text) + std::to_string(SqueezeSimulation::touchesLength);
}

}  // namespace

// Where the vertices a batch presses (pass 0) or marks (a wave pass shared among
// threads) join the queue: gathered in a small local buffer and appended a chunk at
// a time.
struct SqueezeSimulation::RingMarks : SqueezerJob::InPlace {
    static constexpr int kCapacity = 128;

    explicit RingMarks(SqueezeSimulation& s) : sim(s) {}

    // A vertex pressed in pass 0 (cache order): ring 1, first in the queue.
    void Pressed(int index) {
        const std::int32_t w = sim.waveIndex_[std::size_t(index)];
        sim.rings_[std::size_t(w)] = 1;
        Push(w);
    }
    void Push(std::int32_t w) {
        pending[count++] = w;
        if (count == kCapacity) Flush();
    }
    void Flush() {
        if (count == 0) return;
        const std::int32_t at = sim.queueEnd_.fetch_add(count, std::memory_order_relaxed);
        std::copy(pending, pending + count, sim.queue_.get() + at);
        count = 0;
    }

private:
    SqueezeSimulation& sim;
    int count = 0;
    std::int32_t pending[kCapacity];
};

// The neighbours of one ring vertex as FollowNeighbours sees them, in `wave_`. The
// rest offset and its square are worked out from the rest positions exactly as the
// connections got them at set-up. Shared among threads, a ring number is read and
// marked atomically, and only the task that turns it from 0 queues the vertex.
template <bool shared>
struct SqueezeSimulation::RingNeighbours {
    const WaveVertex* wave;
    std::uint8_t* rings;
    const std::int32_t* neighbours;
    std::int32_t count;
    glm::vec3 init;
    RingMarks& marks;

    using Neighbour = std::int32_t;
    std::int32_t Count() const { return count; }
    Neighbour At(std::int32_t c) const { return neighbours[c]; }
    std::int32_t Ring(Neighbour n) const {
        if constexpr (shared) {
            return AtomicRef<std::uint8_t>(rings[n]).load(std::memory_order_relaxed);
        } else {
            return rings[n];
        }
    }
    glm::vec3 Current(Neighbour n) const { return wave[n].current; }
    glm::vec3 InitDistance(Neighbour n) const { return wave[n].init - init; }
    float InitSqrDistance(Neighbour n) const {
        const glm::vec3 d = InitDistance(n);
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    void Mark(Neighbour n, std::int32_t ring) {
        if constexpr (shared) {
            std::uint8_t outside = 0;
            if (AtomicRef<std::uint8_t>(rings[n]).compare_exchange_strong(outside, std::uint8_t(ring),
                                                                                std::memory_order_relaxed)) {
                marks.Push(n);
            }
        } else {
            rings[n] = std::uint8_t(ring);
            marks.Push(n);
        }
    }
};

SqueezeSimulation::SqueezeSimulation(std::vector<VertexCache> verticesCache, int meshVertexCount,
                                     const SqueezerSettings& settings, float dt0, JobSystem& jobs)
    : verticesCache_(std::move(verticesCache)), jobs_(&jobs) {
    if (verticesCache_.empty()) Log::Error(kEmptyCacheError);
    updatePtr_ = std::make_unique<std::uint8_t>(0);
    verticesPositions_.assign(std::size_t(std::max(meshVertexCount, 0)), glm::vec3(0.f));
    CalculateVerteciesAndConnection();

    BuildWave();

    squeezerJob_ = SqueezerJob::FromSettings(settings, dt0, {vertices_.get(), vertexCount_}, updatePtr_.get());
    UpdatePressureDirection(glm::vec3(0.f, 0.f, 1.f));
}

SqueezeSimulation::~SqueezeSimulation() = default;

void SqueezeSimulation::CalculateVerteciesAndConnection() {
    vertexCount_ = verticesCache_.size();
    vertices_ = std::make_unique<VertexData[]>(vertexCount_);  // zero-filled

    // A damaged cache must not send the workers through wild pointers: neighbours
    // outside the cache get no connection and mesh indices outside the mesh are not
    // written, each kind reported once.
    const auto cacheSize = std::int64_t(vertexCount_);
    const auto meshSize = std::int64_t(verticesPositions_.size());
    std::size_t badNeighbours = 0;
    std::size_t badMeshIndexes = 0;
    connectionCount_ = 0;
    for (const VertexCache& entry : verticesCache_) {
        for (std::int32_t n : entry.neighboursCacheIndexes) {
            if (n >= 0 && n < cacheSize) ++connectionCount_; else ++badNeighbours;
        }
    }
    connections_ = std::make_unique<Connection[]>(connectionCount_);

    // Connections of vertex 0 first, in neighbour-list order, then those of vertex 1,
    // and so on, with no gaps.
    Connection* next = connections_.get();
    for (std::size_t i = 0; i < vertexCount_; ++i) {
        const VertexCache& entry = verticesCache_[i];
        const glm::vec3 p = entry.position;
        VertexData& vertex = vertices_[i];
        vertex.index = 0;
        vertex.init = p;
        vertex.current = p;
        vertex.connectionsPtr = next;
        vertex.connectionCount = 0;
        vertex.loopIndex = 0;
        for (std::int32_t n : entry.neighboursCacheIndexes) {
            if (n < 0 || n >= cacheSize) continue;
            const glm::vec3 d = verticesCache_[std::size_t(n)].position - p;
            next->vertexPtr = &vertices_[std::size_t(n)];
            next->initSqrDistance = d.x * d.x + d.y * d.y + d.z * d.z;
            next->initDistance = d;
            ++next;
            ++vertex.connectionCount;
        }
    }
    assert(next == connections_.get() + connectionCount_);

    writeBack_.clear();
    for (std::size_t i = 0; i < vertexCount_; ++i) {
        const VertexCache& entry = verticesCache_[i];
        auto add = [&](std::int32_t meshIndex) {
            if (meshIndex >= 0 && meshIndex < meshSize) {
                writeBack_.emplace_back(std::int32_t(i), meshIndex);
            } else {
                ++badMeshIndexes;
            }
        };
        add(entry.index);
        for (std::int32_t d : entry.duplicatedMeshIndexes) add(d);
    }

    if (badNeighbours > 0) {
        Log::Error("Vertex cache names " + std::to_string(badNeighbours) +
                   " neighbours outside the cache; they get no connection");
    }
    if (badMeshIndexes > 0) {
        Log::Error("Vertex cache names " + std::to_string(badMeshIndexes) +
                   " mesh vertices outside the mesh; they are not written");
    }
}

void SqueezeSimulation::BuildWave() {
    // Breadth first from the first vertex of each piece: a vertex's neighbours get
    // numbers close to its own, so a ring and the rings inside it share cache lines.
    const auto n = std::int32_t(vertexCount_);
    waveIndex_ = std::make_unique<std::int32_t[]>(vertexCount_);
    std::fill(waveIndex_.get(), waveIndex_.get() + n, -1);
    std::vector<std::int32_t> order;
    order.reserve(vertexCount_);
    for (std::int32_t start = 0; start < n; ++start) {
        if (waveIndex_[std::size_t(start)] >= 0) continue;
        waveIndex_[std::size_t(start)] = std::int32_t(order.size());
        order.push_back(start);
        for (std::size_t head = order.size() - 1; head < order.size(); ++head) {
            const VertexData& v = vertices_[std::size_t(order[head])];
            for (std::int32_t c = 0; c < v.connectionCount; ++c) {
                const auto q = std::size_t(v.connectionsPtr[c].vertexPtr - vertices_.get());
                if (waveIndex_[q] >= 0) continue;
                waveIndex_[q] = std::int32_t(order.size());
                order.push_back(std::int32_t(q));
            }
        }
    }

    wave_ = std::make_unique<WaveVertex[]>(vertexCount_);
    waveLinks_ = std::make_unique<WaveLinks[]>(vertexCount_ + 1);
    waveNeighbours_ = std::make_unique<std::int32_t[]>(connectionCount_);
    std::int32_t first = 0;
    for (std::int32_t w = 0; w < n; ++w) {
        const VertexData& v = vertices_[std::size_t(order[std::size_t(w)])];
        wave_[std::size_t(w)] = {v.current, 0.f, v.init, 0.f};
        waveLinks_[std::size_t(w)] = {first, order[std::size_t(w)]};
        // In connection order: the follow sums its neighbours in that order.
        for (std::int32_t c = 0; c < v.connectionCount; ++c) {
            waveNeighbours_[std::size_t(first++)] =
                waveIndex_[std::size_t(v.connectionsPtr[c].vertexPtr - vertices_.get())];
        }
    }
    waveLinks_[vertexCount_] = {first, -1};
    rings_ = std::make_unique<std::uint8_t[]>(vertexCount_);
    queue_ = std::make_unique<std::int32_t[]>(vertexCount_ + 1);
}

void SqueezeSimulation::UpdatePressureDirection(glm::vec3 pressureDirection) {
    squeezerJob_.pressureDirection = pressureDirection;
    squeezerJob_.toPressureSpace = CreateTransitionMatrix(pressureDirection);
    squeezerJob_.toObjectSpace = glm::transpose(squeezerJob_.toPressureSpace);
}

int SqueezeSimulation::UpdateVertecies() {
    const bool touched = squeezerJob_.AnyTouchActive();
    if (touched) settled_ = false;
    // The frontier is worth keeping only when a touch can start a wave.
    if (passMode_ == PassMode::Frontier && touched) {
        lastPassCount_ = RunFrontierFrame();
        return lastPassCount_;
    }
    if (passMode_ == PassMode::Frontier) {
        lastPassCount_ = RunReturnFrame();
        return lastPassCount_;
    }
    // The plain scan moves the vertices past the frontier's packed copy.
    waveInSync_ = false;
    AtomicRef<std::uint8_t> flag(*updatePtr_);
    const int vertexCount = int(vertexCount_);
    int passes = 0;
    for (int i = 0;;) {
        flag.store(0, std::memory_order_relaxed);
        squeezerJob_.loopIndex = i;
        // Every pass works on its own copy of the job record.
        const SqueezerJob pass = squeezerJob_;
        // The plain scan shares every pass out as it comes.
        jobs_->ParallelFor(vertexCount, kBatchSize, [&pass](int begin, int end) {
            for (int k = begin; k < end; ++k) pass.Execute(k);
        });
        ++passes;
        if (i >= SqueezerJob::kMaxLoopIndex) {
            Log::Error(kLoopLimitError);
            break;
        }
        ++i;
        if (flag.load(std::memory_order_relaxed) == 0) break;
    }
    lastPassCount_ = passes;
    return passes;
}

int SqueezeSimulation::RunReturnFrame() {
    squeezerJob_.loopIndex = 0;
    *updatePtr_ = 0;
    // Nothing but a touch moves a vertex, and the return to rest of a toy that moved
    // nothing last frame gives the same bits again.
    if (settled_) return 1;
    const SqueezerJob pass = squeezerJob_;
    VertexData* vertices = vertices_.get();
    std::atomic<bool> moved{false};
    jobs_->ParallelFor(int(vertexCount_), kBatchSize, pressureBatchesPerThread_, [&pass, vertices, &moved](int begin, int end) {
        bool any = false;
        int k = begin;
#if defined(TB_SQUEEZE_SSE2)
        // Each vertex in four lanes as it lies in its record: the rest position from
        // `init`, the position from `current` and the padding behind it, whose lane is
        // cleared and stored back as it was. The same operations as UpdateToInit; stores
        // and the test for a change go by the bits.
        const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
        const __m128 rate = _mm_set1_ps(SqueezerJob::Clamp01(pass.returnSpeed));
        for (; k < end; ++k) {
            VertexData& v = vertices[k];
            const __m128 raw = _mm_loadu_ps(&v.current.x);
            const __m128 c = _mm_and_ps(raw, xyz);
            const __m128 i = _mm_and_ps(_mm_loadu_ps(&v.init.x), xyz);
            const __m128 lerped = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(i, c), rate));
            const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(lerped), _mm_castps_si128(c));
            if ((_mm_movemask_epi8(same) & 0xfff) == 0xfff) continue;
            _mm_storeu_ps(&v.current.x, _mm_or_ps(_mm_and_ps(lerped, xyz), _mm_andnot_ps(xyz, raw)));
            any = true;
        }
#endif
        for (; k < end; ++k) {
            // UpdateToInit. A vertex that has come to rest gets back the very bits it
            // has, so it is not stored: a toy at rest reads its vertices and writes
            // nothing.
            VertexData& v = vertices[k];
            const glm::vec3 current = pass.ReturnToInit(v.current, v.init);
            if (std::memcmp(&current, &v.current, sizeof current) != 0) {
                v.current = current;
                any = true;
            }
        }
        if (any) moved.store(true, std::memory_order_relaxed);
    });
    settled_ = !moved.load(std::memory_order_relaxed);
    if (!settled_) waveInSync_ = false;
    return 1;
}

int SqueezeSimulation::RunFrontierFrame() {
    squeezerJob_.loopIndex = 0;
    std::fill(rings_.get(), rings_.get() + vertexCount_, std::uint8_t(0));
    queueEnd_.store(0, std::memory_order_relaxed);
    PressurePass(squeezerJob_);
    waveInSync_ = true;

    // Ring L is the queue's [begin, end); following it queues ring L + 1 behind it. Pass
    // L of the plain scan runs exactly when ring L has vertices.
    int passes = 1;
    int begin = 0;
    int end = queueEnd_.load(std::memory_order_relaxed);
    bool limitReached = false;
    for (int ring = 1; begin < end; ++ring) {
        squeezerJob_.loopIndex = ring;
        FollowRing(squeezerJob_, begin, end);
        ++passes;
        begin = end;
        end = queueEnd_.load(std::memory_order_relaxed);
        if (ring >= SqueezerJob::kMaxLoopIndex) {
            Log::Error(kLoopLimitError);
            limitReached = true;
            break;
        }
    }
    // Marked beyond the limit: the ring number shows, the vertex is never followed.
    const std::int32_t* queue = queue_.get();
    for (int k = begin; k < end; ++k) {
        vertices_[std::size_t(waveLinks_[std::size_t(queue[k])].vertex)].loopIndex = SqueezerJob::kMaxLoopIndex + 1;
    }
    // As the plain scan's last pass leaves it: raised only by marks past the limit.
    *updatePtr_ = limitReached && begin < end ? 1 : 0;
    return passes;
}

namespace {

// Which of four vertices pass 0 would leave as they are but for their ring number: no
// active finger within the drag radius, and not at or beyond maxMoveDistance from rest.
// The tests are the very comparisons UpdateTouchPressure and UpdateMaxDistance make,
// on the same values worked out in the same order, so the answer is exact.
struct QuietTest {
#if defined(TB_SQUEEZE_SSE2)
    explicit QuietTest(const SqueezerJob& job) {
        const glm::mat4& m = job.toPressureSpace;
        const glm::mat4& o = job.toObjectSpace;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                row[r][c] = _mm_set1_ps(m[c][r]);
                back[r][c] = _mm_set1_ps(o[c][r]);
            }
            direction[r] = _mm_set1_ps(job.pressureDirection[r]);
        }
        for (int id = 0; id < 4; ++id) {
            const Touch& t = job.Slot(id);
            if (!t.isActive) continue;
            Slot& s = slot[touches++];
            s.x = _mm_set1_ps(t.pressureCurrentPosition.x);
            s.y = _mm_set1_ps(t.pressureCurrentPosition.y);
            s.z = _mm_set1_ps(t.pressureCurrentPosition.z);
            const glm::vec3 drag = t.pressureDelta * t.pressureMult * job.moveSpeedMult;
            for (int c = 0; c < 3; ++c) s.drag[c] = _mm_set1_ps(drag[c]);
            s.mult = _mm_set1_ps(t.pressureMult);
            s.presses = !(t.pressureMult <= 0.f);
        }
        dragWeighted = job.moveRadiusSqr > 0.f;
        pressWeighted = job.radiusSqr > 0.f;
        one = _mm_set1_ps(1.f);
        tiny = _mm_set1_ps(1e-5f);
        moveRadiusSqr = _mm_set1_ps(job.moveRadiusSqr);
        radiusSqr = _mm_set1_ps(job.radiusSqr);
        maxDeep = _mm_set1_ps(job.maxPressureDeep);
        attenuation = _mm_set1_ps(job.pressureDeepAttenuation);
        pressRate = _mm_set1_ps(SqueezerJob::Clamp01(job.pressureSpeed));
        maxMoveDistanceSqr = _mm_set1_ps(job.maxMoveDistanceSqr);
        maxMove = _mm_set1_ps(job.maxMoveDistance);
    }

    // A bit per vertex (lowest for the first) that needs the full pressure pass.
    unsigned Busy(const VertexData* v) const {
        const __m128 px = _mm_setr_ps(v[0].current.x, v[1].current.x, v[2].current.x, v[3].current.x);
        const __m128 py = _mm_setr_ps(v[0].current.y, v[1].current.y, v[2].current.y, v[3].current.y);
        const __m128 pz = _mm_setr_ps(v[0].current.z, v[1].current.z, v[2].current.z, v[3].current.z);
        const __m128 qx = Turn(row[0], px, py, pz);
        const __m128 qy = Turn(row[1], px, py, pz);
        __m128 near = _mm_setzero_ps();
        for (int t = 0; t < touches; ++t) {
            const __m128 dx = _mm_sub_ps(qx, slot[t].x);
            const __m128 dy = _mm_sub_ps(qy, slot[t].y);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            near = _mm_or_ps(near, _mm_cmpngt_ps(d2, moveRadiusSqr));  // not (d² > radius²)
        }
        const __m128 ox = _mm_sub_ps(px, _mm_setr_ps(v[0].init.x, v[1].init.x, v[2].init.x, v[3].init.x));
        const __m128 oy = _mm_sub_ps(py, _mm_setr_ps(v[0].init.y, v[1].init.y, v[2].init.y, v[3].init.y));
        const __m128 oz = _mm_sub_ps(pz, _mm_setr_ps(v[0].init.z, v[1].init.z, v[2].init.z, v[3].init.z));
        const __m128 off2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz));
        const __m128 far = _mm_cmpge_ps(off2, maxMoveDistanceSqr);
        return unsigned(_mm_movemask_ps(_mm_or_ps(near, far)));
    }

    // Pass 0 for four vertices, lane by lane the very operations of UpdatePressure and
    // UpdateMaxDistance in their order; where the scalar code skips a step, the lane
    // keeps its old value (a select, never an added zero, which would turn -0 into +0).
    // Stores the positions and ring numbers and returns a bit per pressed vertex.
    unsigned Press(VertexData* v) const {
        __m128 px = _mm_setr_ps(v[0].current.x, v[1].current.x, v[2].current.x, v[3].current.x);
        __m128 py = _mm_setr_ps(v[0].current.y, v[1].current.y, v[2].current.y, v[3].current.y);
        __m128 pz = _mm_setr_ps(v[0].current.z, v[1].current.z, v[2].current.z, v[3].current.z);
        __m128 qx, qy, qz;
        ToPressure(px, py, pz, qx, qy, qz);
        const __m128 zero = _mm_setzero_ps();
        __m128 sumDeep = zero;
        __m128 count = zero;
        __m128 pressed = zero;
        for (int t = 0; t < touches; ++t) {
            const Slot& s = slot[t];
            const __m128 dx = _mm_sub_ps(qx, s.x);
            const __m128 dy = _mm_sub_ps(qy, s.y);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            const __m128 dragged = _mm_cmpngt_ps(d2, moveRadiusSqr);
            if (_mm_movemask_ps(dragged) == 0) continue;
            // m = pressureDelta × pressureMult × moveSpeedMult × w, turned back into the toy's space
            const __m128 w = dragWeighted ? _mm_sub_ps(one, _mm_div_ps(d2, moveRadiusSqr)) : zero;
            const __m128 mx = _mm_mul_ps(s.drag[0], w), my = _mm_mul_ps(s.drag[1], w), mz = _mm_mul_ps(s.drag[2], w);
            px = Select(dragged, _mm_add_ps(px, Turn(back[0], mx, my, mz)), px);
            py = Select(dragged, _mm_add_ps(py, Turn(back[1], mx, my, mz)), py);
            pz = Select(dragged, _mm_add_ps(pz, Turn(back[2], mx, my, mz)), pz);
            // Depth from the view of the vertex before this slot's drag.
            const __m128 depth = _mm_sub_ps(qz, s.z);
            ToPressure(px, py, pz, qx, qy, qz);
            if (!s.presses) continue;
            const __m128 ratio = pressWeighted ? _mm_div_ps(d2, radiusSqr) : one;
            const __m128 target = _mm_mul_ps(s.mult, _mm_sub_ps(maxDeep, _mm_mul_ps(ratio, attenuation)));
            const __m128 press =
                _mm_and_ps(_mm_and_ps(dragged, _mm_cmpngt_ps(d2, radiusSqr)), _mm_cmpngt_ps(depth, target));
            // Lerp(0, target − depth, pressureSpeed)
            const __m128 sink = _mm_add_ps(zero, _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(target, depth), zero), pressRate));
            sumDeep = Select(press, _mm_add_ps(sumDeep, sink), sumDeep);
            count = Select(press, _mm_add_ps(count, one), count);
            pressed = _mm_or_ps(pressed, press);
        }
        // current += pressureDirection × (sumDeep / targetCount)
        const __m128 deep = _mm_div_ps(sumDeep, Select(pressed, count, one));
        px = Select(pressed, _mm_add_ps(px, _mm_mul_ps(direction[0], deep)), px);
        py = Select(pressed, _mm_add_ps(py, _mm_mul_ps(direction[1], deep)), py);
        pz = Select(pressed, _mm_add_ps(pz, _mm_mul_ps(direction[2], deep)), pz);
        // UpdateMaxDistance
        const __m128 ix = _mm_setr_ps(v[0].init.x, v[1].init.x, v[2].init.x, v[3].init.x);
        const __m128 iy = _mm_setr_ps(v[0].init.y, v[1].init.y, v[2].init.y, v[3].init.y);
        const __m128 iz = _mm_setr_ps(v[0].init.z, v[1].init.z, v[2].init.z, v[3].init.z);
        const __m128 ox = _mm_sub_ps(px, ix), oy = _mm_sub_ps(py, iy), oz = _mm_sub_ps(pz, iz);
        const __m128 off2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)), _mm_mul_ps(oz, oz));
        const __m128 far = _mm_cmpge_ps(off2, maxMoveDistanceSqr);
        if (_mm_movemask_ps(far) != 0) {
            // init + Normalize(off) × maxMoveDistance
            const __m128 length = _mm_sqrt_ps(off2);
            const __m128 some = _mm_cmpgt_ps(length, tiny);
            const __m128 divisor = Select(some, length, one);
            const __m128 nx = _mm_and_ps(some, _mm_div_ps(ox, divisor));
            const __m128 ny = _mm_and_ps(some, _mm_div_ps(oy, divisor));
            const __m128 nz = _mm_and_ps(some, _mm_div_ps(oz, divisor));
            px = Select(far, _mm_add_ps(ix, _mm_mul_ps(nx, maxMove)), px);
            py = Select(far, _mm_add_ps(iy, _mm_mul_ps(ny, maxMove)), py);
            pz = Select(far, _mm_add_ps(iz, _mm_mul_ps(nz, maxMove)), pz);
        }
        alignas(16) float x[4], y[4], z[4];
        _mm_store_ps(x, px);
        _mm_store_ps(y, py);
        _mm_store_ps(z, pz);
        const unsigned mask = unsigned(_mm_movemask_ps(pressed));
        for (int lane = 0; lane < 4; ++lane) {
            v[lane].current = glm::vec3(x[lane], y[lane], z[lane]);
            v[lane].loopIndex = (mask >> lane) & 1u;
        }
        return mask;
    }

    static __m128 Select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
    // (m0 × p.x + m1 × p.y) + m2 × p.z, as Rotate does it per coordinate.
    static __m128 Turn(const __m128 (&m)[3], __m128 x, __m128 y, __m128 z) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[0], x), _mm_mul_ps(m[1], y)), _mm_mul_ps(m[2], z));
    }
    void ToPressure(__m128 x, __m128 y, __m128 z, __m128& qx, __m128& qy, __m128& qz) const {
        qx = Turn(row[0], x, y, z);
        qy = Turn(row[1], x, y, z);
        qz = Turn(row[2], x, y, z);
    }

    struct Slot {
        __m128 x, y, z;     // pressureCurrentPosition
        __m128 drag[3];     // pressureDelta × pressureMult × moveSpeedMult
        __m128 mult;        // pressureMult
        bool presses;       // pressureMult > 0
    };
    __m128 row[3][3];   // toPressureSpace: row[r][c] multiplies coordinate c into r
    __m128 back[3][3];  // toObjectSpace, the same way
    __m128 direction[3];
    Slot slot[4];
    int touches = 0;
    bool dragWeighted = true;   // moveRadiusSqr > 0
    bool pressWeighted = true;  // radiusSqr > 0
    __m128 one, tiny;
    __m128 moveRadiusSqr, radiusSqr, maxDeep, attenuation, pressRate;
    __m128 maxMoveDistanceSqr, maxMove;
#else
    explicit QuietTest(const SqueezerJob&) {}
#endif
};

}  // namespace

void SqueezeSimulation::PressurePass(const SqueezerJob& pass) {
    const QuietTest quiet(pass);
    VertexData* vertices = vertices_.get();
    WaveVertex* wave = wave_.get();
    const std::int32_t* waveIndex = waveIndex_.get();
    // The wave reads positions from its packed copy. After a frame with touches the copy
    // holds every vertex's position, so only the vertices this pass moves are copied;
    // after frames that moved vertices without it, all are.
    [[maybe_unused]] const bool inSync = waveInSync_;
    jobs_->ParallelFor(int(vertexCount_), kBatchSize, pressureBatchesPerThread_, [&](int begin, int end) {
        RingMarks marks(*this);
        int k = begin;
#if defined(TB_SQUEEZE_SSE2)
        // Four vertices at a time: most lie far from every finger and within reach of
        // rest, and pass 0 only clears their ring number; the others take the pass in
        // four lanes.
        for (; k + 4 <= end; k += 4) {
            const bool busy = quiet.Busy(vertices + k) != 0;
            if (busy) {
                const unsigned pressed = quiet.Press(vertices + k);
                for (int lane = 0; lane < 4; ++lane) {
                    if (pressed & (1u << lane)) marks.Pressed(k + lane);
                }
            } else {
                for (int lane = 0; lane < 4; ++lane) vertices[k + lane].loopIndex = 0;
            }
            if (busy || !inSync) {
                for (int lane = 0; lane < 4; ++lane) wave[waveIndex[k + lane]].current = vertices[k + lane].current;
            }
        }
#endif
        for (; k < end; ++k) {
            pass.Execute(k, marks);
            wave[waveIndex[k]].current = vertices[k].current;
        }
        marks.Flush();
    });
}

void SqueezeSimulation::FollowRing(const SqueezerJob& job, int begin, int end) {
    const int count = end - begin;
    // A ring is shared out only when it is long enough to pay for waking threads and
    // for the positions it writes travelling to the core that follows the next ring.
    const bool shared = jobs_->WorkerCount() > 1 && count > waveBatchesPerThread_ * kBatchSize;
    if (shared) {
        jobs_->ParallelFor(count, kBatchSize, waveBatchesPerThread_, [this, &job, begin](int from, int to) {
            RingMarks marks(*this);
            FollowRange<true>(job, begin + from, begin + to, marks);
            marks.Flush();
        });
    } else if (job.toVertexCurrentInitWeight == 1.f) {
        FollowRingAlone(job, begin, end);
    } else {
        RingMarks marks(*this);
        FollowRange<false>(job, begin, end, marks);
        marks.Flush();
    }
}

template <bool shared>
void SqueezeSimulation::FollowRange(const SqueezerJob& pass, int begin, int end, RingMarks& marks) {
    // A copy of its own, which the stores below cannot touch, keeps the job's values in
    // registers.
    const SqueezerJob job = pass;
    const std::int32_t* queue = queue_.get();
    for (int k = begin; k < end; ++k) {
        const auto index = std::size_t(queue[k]);
        WaveVertex& self = wave_[index];
        VertexData& v = vertices_[std::size_t(waveLinks_[index].vertex)];
        const std::int32_t first = waveLinks_[index].firstNeighbour;
        RingNeighbours<shared> view{wave_.get(), rings_.get(), waveNeighbours_.get() + first,
                                    waveLinks_[index + 1].firstNeighbour - first, self.init, marks};
        const glm::vec3 current = job.ReturnToInit(job.FollowNeighbours(self.current, view), self.init);
        self.current = current;
        v.current = current;
        v.loopIndex = job.loopIndex;
    }
}

void SqueezeSimulation::FollowRingAlone(const SqueezerJob& pass, int begin, int end) {
    const SqueezerJob job = pass;
    const auto ring = std::uint32_t(job.loopIndex);
    const auto next = std::uint8_t(ring + 1);
    const float keep = 1.f - job.vertexStretchDamping;
#if defined(TB_SQUEEZE_SSE2)
    const __m128 keep4 = _mm_set1_ps(keep);
    const __m128 followRate = _mm_set1_ps(SqueezerJob::Clamp01(job.toVertexSpeed));
    const __m128 returnRate = _mm_set1_ps(SqueezerJob::Clamp01(job.returnSpeed));
    const __m128 masks[2] = {_mm_setzero_ps(), _mm_castsi128_ps(_mm_set1_epi32(-1))};
#endif
    WaveVertex* wave = wave_.get();
    const WaveLinks* links = waveLinks_.get();
    std::uint8_t* rings = rings_.get();
    std::int32_t* queue = queue_.get();
    const std::int32_t* neighbours = waveNeighbours_.get();
    std::int32_t tail = queueEnd_.load(std::memory_order_relaxed);
    // A ring's vertices lie wherever the numbering put them: asked for a few vertices
    // ahead, a vertex's record and neighbour list are there by the time it is followed.
    constexpr int kAhead = 8;
    for (int k = begin; k < end; ++k) {
        if (k + 2 * kAhead < end) {
            __builtin_prefetch(&wave[queue[k + 2 * kAhead]]);
            __builtin_prefetch(&links[queue[k + 2 * kAhead]]);
        }
        if (k + kAhead < end) __builtin_prefetch(neighbours + links[queue[k + kAhead]].firstNeighbour);
        const std::int32_t index = queue[k];
        WaveVertex& self = wave[index];
        const std::int32_t* nb = neighbours + links[index].firstNeighbour;
        const std::int32_t* nbEnd = neighbours + links[index + 1].firstNeighbour;
        // 1 ≤ r < ring: an inner ring, followed; r = 0: outside the wave, marked and
        // queued. Both are worked out as values rather than taken as branches: the push
        // always writes the spare slot and moves on only for a mark, and any other
        // neighbour adds +0 to the sum (its term masked away bit for bit), which leaves
        // the sum exactly as it was.
        auto visit = [&](std::int32_t q) {
            const std::uint32_t r = rings[q];
            const std::uint32_t outside = r == 0 ? 1u : 0u;
            rings[q] = std::uint8_t(r + outside * next);
            queue[tail] = q;
            tail += std::int32_t(outside);
            return 0u - std::uint32_t(r - 1u < ring - 1u);  // all ones for an inner ring
        };
        glm::vec3 current;
#if defined(TB_SQUEEZE_SSE2)
        // x, y, z in three lanes, the fourth zero in the records and so zero throughout;
        // lane by lane the operations of the scalar code below, in its order.
        const __m128 c = _mm_load_ps(&self.current.x);
        const __m128 init = _mm_load_ps(&self.init.x);
        __m128 sum = _mm_setzero_ps();
        int n = 0;
        for (; nb != nbEnd; ++nb) {
            const std::int32_t q = *nb;
            const std::uint32_t inner = visit(q);
            const WaveVertex& other = wave[q];
            const __m128 oc = _mm_load_ps(&other.current.x);
            const __m128 oi = _mm_load_ps(&other.init.x);
            const __m128 f = _mm_sub_ps(_mm_sub_ps(oc, _mm_sub_ps(oi, init)), c);
            const __m128 term = _mm_and_ps(_mm_mul_ps(f, keep4), masks[inner & 1u]);
            sum = _mm_add_ps(sum, term);
            n += int(inner & 1u);
        }
        __m128 moved = c;
        if (n >= 1) {
            // Lerp(0, sum / n, toVertexSpeed)
            const __m128 zero = _mm_setzero_ps();
            const __m128 b = _mm_div_ps(sum, _mm_set1_ps(float(n)));
            moved = _mm_add_ps(moved, _mm_add_ps(zero, _mm_mul_ps(_mm_sub_ps(b, zero), followRate)));
        }
        // ReturnToInit: Lerp(current, init, returnSpeed)
        moved = _mm_add_ps(moved, _mm_mul_ps(_mm_sub_ps(init, moved), returnRate));
        _mm_store_ps(&self.current.x, moved);
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, moved);
        current = glm::vec3(lanes[0], lanes[1], lanes[2]);
#else
        const glm::vec3 init = self.init;
        const glm::vec3 c = self.current;
        float sx = 0.f, sy = 0.f, sz = 0.f;
        int n = 0;
        for (; nb != nbEnd; ++nb) {
            const std::int32_t q = *nb;
            const std::uint32_t inner = visit(q);
            const WaveVertex& other = wave[q];
            // follow = q − initDistance − current, initDistance = its rest − own rest
            const float fx = other.current.x - (other.init.x - init.x) - c.x;
            const float fy = other.current.y - (other.init.y - init.y) - c.y;
            const float fz = other.current.z - (other.init.z - init.z) - c.z;
            sx += Masked(fx * keep, inner);
            sy += Masked(fy * keep, inner);
            sz += Masked(fz * keep, inner);
            n += int(inner & 1u);
        }
        current = c;
        if (n >= 1) current += SqueezerJob::Lerp(glm::vec3(0.f), glm::vec3(sx, sy, sz) / float(n), job.toVertexSpeed);
        current = job.ReturnToInit(current, init);
        self.current = current;
#endif
        VertexData& v = vertices_[std::size_t(links[index].vertex)];
        v.current = current;
        v.loopIndex = job.loopIndex;
    }
    queueEnd_.store(tail, std::memory_order_relaxed);
}

void SqueezeSimulation::UpdateMesh() {
    for (const auto& [vertex, meshIndex] : writeBack_) {
        verticesPositions_[std::size_t(meshIndex)] = vertices_[std::size_t(vertex)].current;
    }
}

bool SqueezeSimulation::StartTouch(int id, glm::vec3 local) {
    if (!ValidId(id)) {
        Log::Warning(IdWarning("Can't add touch with id more than "));
        return false;
    }
    squeezerJob_.Slot(id) = Touch::Started(local, squeezerJob_.toPressureSpace);
    return true;
}

void SqueezeSimulation::UpdateTouch(int id, glm::vec3 local) {
    if (!ValidId(id)) {
        Log::Warning(IdWarning("Can't update tocuh with id more than "));
        return;
    }
    Touch touch = GetTouchFromJob(id);
    if (!touch.isActive) return;
    touch.MoveTo(local, squeezerJob_.toPressureSpace, squeezerJob_.maxMoveDistance);
    SetTouchToJob(id, touch);
}

bool SqueezeSimulation::StopTouch(int id) {
    if (!ValidId(id)) {
        Log::Warning(IdWarning("Can't stop touch with id more than "));
        return false;
    }
    squeezerJob_.Slot(id).isActive = false;
    return true;
}

int SqueezeSimulation::GetTouchCount() const {
    int count = 0;
    for (int id = 0; id < touchesLength; ++id) count += squeezerJob_.Slot(id).isActive ? 1 : 0;
    return count;
}

Touch SqueezeSimulation::GetTouchFromJob(int id) const {
    if (!ValidId(id)) return Touch{};
    return squeezerJob_.Slot(id);
}

void SqueezeSimulation::SetTouchToJob(int id, const Touch& touch) {
    if (ValidId(id)) squeezerJob_.Slot(id) = touch;
}

std::size_t SqueezeSimulation::SimulationBytes() const {
    // Per vertex: its record, the wave's copy and links, its place in the wave, its ring
    // number and its queue slot; the links and the queue have one entry more.
    return vertexCount_ * (sizeof(VertexData) + sizeof(WaveVertex) + sizeof(WaveLinks) + sizeof(std::int32_t) +
                           sizeof(std::uint8_t) + sizeof(std::int32_t)) +
           sizeof(WaveLinks) + sizeof(std::int32_t) + connectionCount_ * (sizeof(Connection) + sizeof(std::int32_t)) +
           sizeof(std::uint8_t) + verticesPositions_.size() * sizeof(glm::vec3) +
           writeBack_.size() * sizeof(writeBack_[0]);
}

}  // namespace tb

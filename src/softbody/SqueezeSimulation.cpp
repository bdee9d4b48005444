#include "softbody/SqueezeSimulation.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

#include <glm/matrix.hpp>

#include "platform/core/Log.h"

namespace tb {
namespace {

constexpr std::string_view kEmptyCacheError =
    "Need to create cache in editor. Find script in inspector. Right click. Recreate cache";
static_assert(SqueezerJob::kMaxLoopIndex == 56);
constexpr std::string_view kLoopLimitError = "To vertex updated 56 times. Force interrupt loop";

bool ValidId(int id) { return id >= 0 && id < SqueezeSimulation::touchesLength; }

std::string IdWarning(std::string_view text) {
    return std::string(text) + std::to_string(SqueezeSimulation::touchesLength);
}

}  // namespace

// What one batch of a frontier pass reports: the vertices it pressed (pass 0) or
// marked (wave passes), gathered in a small local buffer and appended to the
// candidates a chunk at a time.
struct SqueezeSimulation::FrontierMarks : SqueezerJob::InPlace {
    static constexpr int kCapacity = 128;

    explicit FrontierMarks(SqueezeSimulation& s) : candidates(s.candidates_.get()), candidateCount(&s.candidateCount_) {}

    void Pressed(int index) { Push(std::int32_t(index)); }
    void Push(std::int32_t index) {
        pending[count++] = index;
        if (count == kCapacity) Flush();
    }
    void Flush() {
        if (count == 0) return;
        const std::int32_t at = candidateCount->fetch_add(count, std::memory_order_relaxed);
        std::copy(pending, pending + count, candidates + at);
        count = 0;
    }

private:
    std::int32_t* candidates;
    std::atomic<std::int32_t>* candidateCount;
    int count = 0;
    std::int32_t pending[kCapacity];
};

// The neighbours of one ring vertex as the wave passes see them, in `wave_`. The rest
// offset and its square are worked out from the rest positions exactly as the
// connections got them at set-up.
struct SqueezeSimulation::WaveNeighbours {
    WaveVertex* wave;
    const std::int32_t* neighbours;
    std::int32_t count;
    glm::vec3 init;
    FrontierMarks& marks;

    struct Neighbour {
        WaveVertex* vertex;
        std::int32_t index;
    };
    std::int32_t Count() const { return count; }
    Neighbour At(std::int32_t c) const { return {wave + neighbours[c], neighbours[c]}; }
    static std::int32_t Ring(const Neighbour& n) {
        return std::atomic_ref<std::int32_t>(n.vertex->loopIndex).load(std::memory_order_relaxed);
    }
    static glm::vec3 Current(const Neighbour& n) { return n.vertex->current; }
    glm::vec3 InitDistance(const Neighbour& n) const { return n.vertex->init - init; }
    float InitSqrDistance(const Neighbour& n) const {
        const glm::vec3 d = InitDistance(n);
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    void Mark(const Neighbour& n, std::int32_t ring) {
        std::atomic_ref<std::int32_t>(n.vertex->loopIndex).store(ring, std::memory_order_relaxed);
        marks.Push(n.index);
    }
};

SqueezeSimulation::SqueezeSimulation(std::vector<VertexCache> verticesCache, int meshVertexCount,
                                     const SqueezerSettings& settings, float dt0, JobSystem& jobs)
    : verticesCache_(std::move(verticesCache)), jobs_(&jobs) {
    if (verticesCache_.empty()) Log::Error(kEmptyCacheError);
    updatePtr_ = std::make_unique<std::uint8_t>(0);
    verticesPositions_.assign(std::size_t(std::max(meshVertexCount, 0)), glm::vec3(0.f));
    CalculateVerteciesAndConnection();

    wave_ = std::make_unique<WaveVertex[]>(vertexCount_ + 1);
    waveNeighbours_ = std::make_unique<std::int32_t[]>(connectionCount_);
    for (std::size_t i = 0; i < vertexCount_; ++i) {
        const VertexData& v = vertices_[i];
        wave_[i] = {v.current, v.loopIndex, v.init, std::int32_t(v.connectionsPtr - connections_.get())};
    }
    wave_[vertexCount_].firstNeighbour = std::int32_t(connectionCount_);
    for (std::size_t c = 0; c < connectionCount_; ++c) {
        waveNeighbours_[c] = std::int32_t(connections_[c].vertexPtr - vertices_.get());
    }
    ringList_ = std::make_unique<std::int32_t[]>(vertexCount_);
    // A pass reports each vertex at most once per connection that leads to it.
    candidates_ = std::make_unique<std::int32_t[]>(std::max(vertexCount_, connectionCount_));
    listed_ = std::make_unique<std::uint32_t[]>(vertexCount_);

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

void SqueezeSimulation::UpdatePressureDirection(glm::vec3 pressureDirection) {
    squeezerJob_.pressureDirection = pressureDirection;
    squeezerJob_.toPressureSpace = CreateTransitionMatrix(pressureDirection);
    squeezerJob_.toObjectSpace = glm::transpose(squeezerJob_.toPressureSpace);
}

int SqueezeSimulation::UpdateVertecies() {
    // The frontier is worth keeping only when a touch can start a wave.
    const bool frontier = passMode_ == PassMode::Frontier && squeezerJob_.AnyTouchActive();
    std::atomic_ref<std::uint8_t> flag(*updatePtr_);
    const int vertexCount = int(vertexCount_);
    int passes = 0;
    int ringCount = 0;
    for (int i = 0;;) {
        flag.store(0, std::memory_order_relaxed);
        squeezerJob_.loopIndex = i;
        // Every pass works on its own copy of the job record.
        const SqueezerJob pass = squeezerJob_;
        if (frontier) {
            ringCount = RunFrontierPass(pass, ringCount);
        } else {
            // The plain scan shares every pass out as it comes; a frame without touches in
            // the frontier mode is one such pass, shared out only when long.
            const int grain = passMode_ == PassMode::LiteralScan ? 1 : pressureBatchesPerThread_;
            jobs_->ParallelFor(vertexCount, kBatchSize, grain, [&pass](int begin, int end) {
                for (int k = begin; k < end; ++k) pass.Execute(k);
            });
        }
        ++passes;
        if (i >= SqueezerJob::kMaxLoopIndex) {
            Log::Error(kLoopLimitError);
            break;
        }
        ++i;
        if (flag.load(std::memory_order_relaxed) == 0) break;
    }
    if (frontier && passes > 1) {
        // The wave passes worked on the packed copy: the vertices get their positions and
        // ring numbers back (the ring the last pass marked is not followed).
        for (std::size_t k = 0; k < vertexCount_; ++k) {
            vertices_[k].current = wave_[k].current;
            vertices_[k].loopIndex = wave_[k].loopIndex;
        }
    }
    lastPassCount_ = passes;
    return passes;
}

namespace {

// Which of four vertices pass 0 would leave as they are but for their ring number: no
// active finger within the drag radius, and not at or beyond maxMoveDistance from rest.
// The tests are the very comparisons UpdateTouchPressure and UpdateMaxDistance make,
// on the same values worked out in the same order, so the answer is exact.
struct QuietTest {
#if defined(__SSE2__)
    explicit QuietTest(const SqueezerJob& job) {
        const glm::mat4& m = job.toPressureSpace;
        for (int r = 0; r < 2; ++r) {
            row[r][0] = _mm_set1_ps(m[0][r]);
            row[r][1] = _mm_set1_ps(m[1][r]);
            row[r][2] = _mm_set1_ps(m[2][r]);
        }
        for (int id = 0; id < 4; ++id) {
            const Touch& t = job.Slot(id);
            if (!t.isActive) continue;
            touchX[touches] = _mm_set1_ps(t.pressureCurrentPosition.x);
            touchY[touches] = _mm_set1_ps(t.pressureCurrentPosition.y);
            ++touches;
        }
        moveRadiusSqr = _mm_set1_ps(job.moveRadiusSqr);
        maxMoveDistanceSqr = _mm_set1_ps(job.maxMoveDistanceSqr);
    }

    // A bit per vertex (lowest for the first) that needs the full pressure pass.
    unsigned Busy(const VertexData* v) const {
        const __m128 px = _mm_setr_ps(v[0].current.x, v[1].current.x, v[2].current.x, v[3].current.x);
        const __m128 py = _mm_setr_ps(v[0].current.y, v[1].current.y, v[2].current.y, v[3].current.y);
        const __m128 pz = _mm_setr_ps(v[0].current.z, v[1].current.z, v[2].current.z, v[3].current.z);
        // Rotate: (m0 × p.x + m1 × p.y) + m2 × p.z, per coordinate.
        const __m128 qx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(row[0][0], px), _mm_mul_ps(row[0][1], py)),
                                     _mm_mul_ps(row[0][2], pz));
        const __m128 qy = _mm_add_ps(_mm_add_ps(_mm_mul_ps(row[1][0], px), _mm_mul_ps(row[1][1], py)),
                                     _mm_mul_ps(row[1][2], pz));
        __m128 near = _mm_setzero_ps();
        for (int t = 0; t < touches; ++t) {
            const __m128 dx = _mm_sub_ps(qx, touchX[t]);
            const __m128 dy = _mm_sub_ps(qy, touchY[t]);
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

    __m128 row[2][3];
    __m128 touchX[4];
    __m128 touchY[4];
    int touches = 0;
    __m128 moveRadiusSqr;
    __m128 maxMoveDistanceSqr;
#else
    explicit QuietTest(const SqueezerJob&) {}
#endif
};

}  // namespace

int SqueezeSimulation::RunFrontierPass(const SqueezerJob& pass, int ringCount) {
    candidateCount_.store(0, std::memory_order_relaxed);
    WaveVertex* wave = wave_.get();
    if (pass.loopIndex == 0) {
        const QuietTest quiet(pass);
        VertexData* vertices = vertices_.get();
        jobs_->ParallelFor(int(vertexCount_), kBatchSize, pressureBatchesPerThread_, [&](int begin, int end) {
            FrontierMarks marks(*this);
            int k = begin;
#if defined(__SSE2__)
            // Four vertices at a time: most lie far from every finger and within reach of
            // rest, and pass 0 only clears their ring number; the others take Execute.
            for (; k + 4 <= end; k += 4) {
                const unsigned busy = quiet.Busy(vertices + k);
                for (int lane = 0; lane < 4; ++lane) {
                    VertexData& v = vertices[k + lane];
                    if (busy & (1u << lane)) {
                        pass.Execute(k + lane, marks);
                    } else {
                        v.loopIndex = 0;
                    }
                    wave[k + lane].current = v.current;
                    wave[k + lane].loopIndex = v.loopIndex;
                }
            }
#endif
            for (; k < end; ++k) {
                pass.Execute(k, marks);
                wave[k].current = vertices[k].current;
                wave[k].loopIndex = vertices[k].loopIndex;
            }
            marks.Flush();
        });
    } else {
        const std::int32_t* ring = ringList_.get();
        const std::int32_t* neighbours = waveNeighbours_.get();
        jobs_->ParallelFor(ringCount, kBatchSize, waveBatchesPerThread_, [this, &pass, wave, ring, neighbours](int begin, int end) {
            // A copy of its own, which the stores below cannot touch, keeps the job's
            // values in registers.
            const SqueezerJob job = pass;
            FrontierMarks marks(*this);
            for (int k = begin; k < end; ++k) {
                const std::int32_t index = ring[k];
                WaveVertex& self = wave[index];
                assert(self.loopIndex == job.loopIndex);
                const std::int32_t first = self.firstNeighbour;
                WaveNeighbours view{wave, neighbours + first, wave[index + 1].firstNeighbour - first, self.init, marks};
                self.current = job.ReturnToInit(job.FollowNeighbours(self.current, view), self.init);
            }
            marks.Flush();
        });
    }

    // The next ring: each reported vertex once, in the order reported.
    if (++passStamp_ == 0) {
        std::fill(listed_.get(), listed_.get() + vertexCount_, 0u);
        passStamp_ = 1;
    }
    const std::int32_t found = candidateCount_.load(std::memory_order_relaxed);
    int next = 0;
    for (std::int32_t c = 0; c < found; ++c) {
        const std::int32_t index = candidates_[std::size_t(c)];
        std::uint32_t& stamp = listed_[std::size_t(index)];
        if (stamp == passStamp_) continue;
        stamp = passStamp_;
        ringList_[std::size_t(next++)] = index;
    }
    return next;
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
    return vertexCount_ * (sizeof(VertexData) + sizeof(WaveVertex) + 2 * sizeof(std::int32_t)) +
           connectionCount_ * sizeof(std::int32_t) + std::max(vertexCount_, connectionCount_) * sizeof(std::int32_t) +
           connectionCount_ * sizeof(Connection) + sizeof(std::uint8_t) +
           verticesPositions_.size() * sizeof(glm::vec3) + writeBack_.size() * sizeof(writeBack_[0]);
}

}  // namespace tb

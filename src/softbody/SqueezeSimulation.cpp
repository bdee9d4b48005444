#include "softbody/SqueezeSimulation.h"

#include <algorithm>
#include <cassert>
#include <cstring>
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

    std::int32_t Count() const { return count; }
    std::int32_t Ring(std::int32_t c) const {
        return std::atomic_ref<std::int32_t>(wave[neighbours[c]].loopIndex).load(std::memory_order_relaxed);
    }
    glm::vec3 Current(std::int32_t c) const { return wave[neighbours[c]].current; }
    glm::vec3 InitDistance(std::int32_t c) const { return wave[neighbours[c]].init - init; }
    float InitSqrDistance(std::int32_t c) const {
        const glm::vec3 d = InitDistance(c);
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    void Mark(std::int32_t c, std::int32_t ring) {
        std::atomic_ref<std::int32_t>(wave[neighbours[c]].loopIndex).store(ring, std::memory_order_relaxed);
        marks.Push(neighbours[c]);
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
            jobs_->ParallelFor(vertexCount, kBatchSize, [&pass](int begin, int end) {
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

int SqueezeSimulation::RunFrontierPass(const SqueezerJob& pass, int ringCount) {
    candidateCount_.store(0, std::memory_order_relaxed);
    WaveVertex* wave = wave_.get();
    if (pass.loopIndex == 0) {
        const VertexData* vertices = vertices_.get();
        jobs_->ParallelFor(int(vertexCount_), kBatchSize, [&](int begin, int end) {
            FrontierMarks marks(*this);
            for (int k = begin; k < end; ++k) {
                pass.Execute(k, marks);
                wave[k].current = vertices[k].current;
                wave[k].loopIndex = vertices[k].loopIndex;
            }
            marks.Flush();
        });
    } else {
        const std::int32_t* ring = ringList_.get();
        const std::int32_t* neighbours = waveNeighbours_.get();
        jobs_->ParallelFor(ringCount, kBatchSize, waveBatchesPerThread_, [&](int begin, int end) {
            FrontierMarks marks(*this);
            for (int k = begin; k < end; ++k) {
                // Ring vertices and their neighbours lie all over the arrays: fetch the
                // coming ones ahead of time.
                if (k + 8 < end) __builtin_prefetch(&wave[ring[k + 8]]);
                if (k + 4 < end) __builtin_prefetch(neighbours + wave[ring[k + 4]].firstNeighbour);
                if (k + 2 < end) {
                    const std::int32_t ahead = ring[k + 2];
                    const std::int32_t last = wave[ahead + 1].firstNeighbour;
                    for (std::int32_t c = wave[ahead].firstNeighbour; c < last; ++c) {
                        __builtin_prefetch(&wave[neighbours[c]]);
                    }
                }
                WaveVertex& self = wave[ring[k]];
                assert(self.loopIndex == pass.loopIndex);
                const std::int32_t first = self.firstNeighbour;
                WaveNeighbours view{wave, neighbours + first, wave[ring[k] + 1].firstNeighbour - first, self.init, marks};
                self.current = pass.ReturnToInit(pass.FollowNeighbours(self.current, view), self.init);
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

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

// What a frontier pass reports: the vertices it pressed (pass 0) or the neighbours it
// marked for the next ring (wave passes), as bytes in the ring map.
struct SqueezeSimulation::FrontierMarks {
    explicit FrontierMarks(SqueezeSimulation& s)
        : base(s.vertices_.get()), next(s.nextRing_.get()), blocks(s.nextRingBlocks_.get()) {}

    void Pressed(int index) { Mark(index); }
    void Marked(VertexData* neighbour) { Mark(int(neighbour - base)); }

private:
    void Mark(int index) {
        std::atomic_ref<std::uint8_t>(next[index]).store(1, std::memory_order_relaxed);
        std::atomic_ref<std::uint8_t> block(blocks[index >> 6]);
        if (block.load(std::memory_order_relaxed) == 0) block.store(1, std::memory_order_relaxed);
    }

    VertexData* base;
    std::uint8_t* next;
    std::uint8_t* blocks;
};

SqueezeSimulation::SqueezeSimulation(std::vector<VertexCache> verticesCache, int meshVertexCount,
                                     const SqueezerSettings& settings, float dt0, JobSystem& jobs)
    : verticesCache_(std::move(verticesCache)), jobs_(&jobs) {
    if (verticesCache_.empty()) Log::Error(kEmptyCacheError);
    updatePtr_ = std::make_unique<std::uint8_t>(0);
    verticesPositions_.assign(std::size_t(std::max(meshVertexCount, 0)), glm::vec3(0.f));
    CalculateVerteciesAndConnection();

    // Whole blocks of 64 bytes, so that gathering can read them eight at a time.
    blockCount_ = (vertexCount_ + 63) / 64;
    nextRing_ = std::make_unique<std::uint8_t[]>(blockCount_ * 64);
    nextRingBlocks_ = std::make_unique<std::uint8_t[]>(blockCount_);
    ringList_ = std::make_unique<std::int32_t[]>(vertexCount_);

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
    // The wave's rings are listed only when a touch can start one.
    const bool listRings = passMode_ == PassMode::Frontier && squeezerJob_.AnyTouchActive();
    std::atomic_ref<std::uint8_t> flag(*updatePtr_);
    int passes = 0;
    int ringCount = 0;
    for (int i = 0;;) {
        flag.store(0, std::memory_order_relaxed);
        squeezerJob_.loopIndex = i;
        RunPass(squeezerJob_, listRings, ringCount);
        ++passes;
        if (i >= SqueezerJob::kMaxLoopIndex) {
            Log::Error(kLoopLimitError);
            if (listRings) GatherRing();  // the marks of the last pass are not followed
            break;
        }
        ++i;
        if (flag.load(std::memory_order_relaxed) == 0) break;
        if (listRings) {
            ringCount = GatherRing();
            assert(ringCount > 0);
        }
    }
    lastPassCount_ = passes;
    return passes;
}

void SqueezeSimulation::RunPass(const SqueezerJob& job, bool listRings, int ringCount) {
    // Every pass works on its own copy of the job record.
    const SqueezerJob pass = job;
    const int vertexCount = int(vertexCount_);
    if (!listRings) {
        jobs_->ParallelFor(vertexCount, kBatchSize, [&pass](int begin, int end) {
            for (int k = begin; k < end; ++k) pass.Execute(k);
        });
        return;
    }
    if (pass.loopIndex == 0) {
        jobs_->ParallelFor(vertexCount, kBatchSize, [&](int begin, int end) {
            FrontierMarks marks(*this);
            for (int k = begin; k < end; ++k) pass.Execute(k, marks);
        });
        return;
    }
    const std::int32_t* ring = ringList_.get();
    jobs_->ParallelFor(ringCount, kBatchSize, [&](int begin, int end) {
        FrontierMarks marks(*this);
        for (int k = begin; k < end; ++k) pass.Execute(ring[k], marks);
    });
}

int SqueezeSimulation::GatherRing() {
    std::uint8_t* next = nextRing_.get();
    std::uint8_t* blocks = nextRingBlocks_.get();
    std::int32_t* list = ringList_.get();
    int count = 0;
    for (std::size_t b = 0; b < blockCount_; ++b) {
        if (blocks[b] == 0) continue;
        blocks[b] = 0;
        std::uint8_t* block = next + b * 64;
        for (int w = 0; w < 64; w += 8) {
            std::uint64_t word;
            std::memcpy(&word, block + w, sizeof word);
            if (word == 0) continue;
            for (int k = 0; k < 8; ++k) {
                if (block[w + k] == 0) continue;
                block[w + k] = 0;
                list[count++] = std::int32_t(b * 64 + std::size_t(w + k));
            }
        }
    }
    return count;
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
    return vertexCount_ * (sizeof(VertexData) + sizeof(std::int32_t)) + blockCount_ * (64 + 1) +
           connectionCount_ * sizeof(Connection) + sizeof(std::uint8_t) +
           verticesPositions_.size() * sizeof(glm::vec3) + writeBack_.size() * sizeof(writeBack_[0]);
}

}  // namespace tb

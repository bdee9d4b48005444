#include "softbody/SqueezeSimulation.h"

#include <algorithm>
#include <cassert>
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

// What one batch of a frontier pass reports: the vertices it pressed (pass 0) or the
// neighbours it was first to mark (wave passes). They are gathered in a small local
// buffer and appended to the ring list a chunk at a time.
struct SqueezeSimulation::FrontierMarks {
    static constexpr int kCapacity = 128;

    explicit FrontierMarks(SqueezeSimulation& s)
        : base(s.vertices_.get()), listed(s.listed_.get()), stamp(s.frameStamp_), ringList(s.ringList_.get()),
          ringListEnd(&s.ringListEnd_) {}

    void Pressed(int index) { Push(index); }
    void Marked(VertexData* neighbour) {
        const auto index = std::int32_t(neighbour - base);
        if (listed[index].exchange(stamp, std::memory_order_relaxed) != stamp) Push(index);
    }
    void Flush() {
        if (count == 0) return;
        const std::int32_t at = ringListEnd->fetch_add(count, std::memory_order_relaxed);
        std::copy(pending, pending + count, ringList + at);
        count = 0;
    }

private:
    void Push(std::int32_t index) {
        pending[count++] = index;
        if (count == kCapacity) Flush();
    }

    VertexData* base;
    std::atomic<std::uint32_t>* listed;
    std::uint32_t stamp;
    std::int32_t* ringList;
    std::atomic<std::int32_t>* ringListEnd;
    int count = 0;
    std::int32_t pending[kCapacity];
};

SqueezeSimulation::SqueezeSimulation(std::vector<VertexCache> verticesCache, int meshVertexCount,
                                     const SqueezerSettings& settings, float dt0, JobSystem& jobs)
    : verticesCache_(std::move(verticesCache)), jobs_(&jobs) {
    if (verticesCache_.empty()) Log::Error(kEmptyCacheError);
    updatePtr_ = std::make_unique<std::uint8_t>(0);
    verticesPositions_.assign(std::size_t(std::max(meshVertexCount, 0)), glm::vec3(0.f));
    CalculateVerteciesAndConnection();

    ringList_ = std::make_unique<std::int32_t[]>(vertexCount_);
    listed_ = std::make_unique<std::atomic<std::uint32_t>[]>(vertexCount_);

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
    if (listRings) {
        ringListEnd_.store(0, std::memory_order_relaxed);
        if (++frameStamp_ == 0) {
            // After 2^32 touched frames the stamps start again from a clean slate.
            for (std::size_t i = 0; i < vertexCount_; ++i) listed_[i].store(0, std::memory_order_relaxed);
            frameStamp_ = 1;
        }
    }

    std::atomic_ref<std::uint8_t> flag(*updatePtr_);
    int passes = 0;
    int ringBegin = 0;
    int ringEnd = 0;
    for (int i = 0;;) {
        flag.store(0, std::memory_order_relaxed);
        squeezerJob_.loopIndex = i;
        RunPass(squeezerJob_, listRings, ringBegin, ringEnd);
        ++passes;
        if (i >= SqueezerJob::kMaxLoopIndex) {
            Log::Error(kLoopLimitError);
            break;
        }
        ++i;
        if (flag.load(std::memory_order_relaxed) == 0) break;
        ringBegin = ringEnd;
        ringEnd = ringListEnd_.load(std::memory_order_relaxed);
        assert(!listRings || ringEnd > ringBegin);
    }
    lastPassCount_ = passes;
    return passes;
}

void SqueezeSimulation::RunPass(const SqueezerJob& job, bool listRings, int ringBegin, int ringEnd) {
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
            marks.Flush();
        });
        return;
    }
    const std::int32_t* ring = ringList_.get() + ringBegin;
    jobs_->ParallelFor(ringEnd - ringBegin, kBatchSize, [&](int begin, int end) {
        FrontierMarks marks(*this);
        for (int k = begin; k < end; ++k) pass.Execute(ring[k], marks);
        marks.Flush();
    });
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
    return vertexCount_ * (sizeof(VertexData) + sizeof(std::int32_t) + sizeof(std::atomic<std::uint32_t>)) +
           connectionCount_ * sizeof(Connection) + sizeof(std::uint8_t) +
           verticesPositions_.size() * sizeof(glm::vec3) + writeBack_.size() * sizeof(writeBack_[0]);
}

}  // namespace tb

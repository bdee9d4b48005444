#pragma once
// The prepared description of a squishy toy's surface: one entry per unique
// vertex position, made ahead of time by the authoring tool (vertex-cache-build)
// and read by the squeeze simulation. The position of an entry in the cache is
// its cache index; simulation vertex i belongs to cache entry i.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace tb {

struct VertexCache {
    // Rest position of the unique vertex, in the mesh's local space.
    glm::vec3 position{0.f};
    // One mesh vertex index that receives this entry's simulated position.
    std::int32_t index = 0;
    // Further mesh vertex indices at the same position (seams) that receive it too.
    std::vector<std::int32_t> duplicatedMeshIndexes;
    // Cache indices of the neighbouring entries, in the order their connections are built.
    std::vector<std::int32_t> neighboursCacheIndexes;

    bool operator==(const VertexCache&) const = default;
};

}  // namespace tb

#pragma once
// The authoring step that turns a mesh into its vertex cache: mesh vertices at
// the same position become one entry, and the entries that share a triangle
// become neighbours. vertex-cache-build runs it on OBJ files; the game's own
// squishy meshes get their caches from it too.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "softbody/VertexCache.h"

namespace tb {

class VertexCacheBuilder {
public:
    static constexpr float kDefaultTolerance = 1e-6f;

    // Builds the cache of a mesh given by its vertex positions and its triangles
    // (three vertex indices each, all inside the mesh).
    // - Mesh vertices are taken in index order; each joins the first entry whose
    //   position lies within `tolerance` (Euclidean distance) of its own, or else
    //   starts a new entry at its position. An entry's `index` is its first mesh
    //   vertex, `duplicatedMeshIndexes` the later ones in index order.
    // - An entry's neighbours are the other entries it shares a triangle with, each
    //   once, in order of first appearance when the triangles are read front to back
    //   (and each triangle's corners in order). The lists come out symmetric.
    static std::vector<VertexCache> Build(std::span<const glm::vec3> positions,
                                          std::span<const std::int32_t> triangles,
                                          float tolerance = kDefaultTolerance);
};

}  // namespace tb

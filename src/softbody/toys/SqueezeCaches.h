#pragma once
// The vertex caches of the game's own squishy meshes, built from the mesh on
// first request (VertexCacheBuilder, ~14 ms at 10,000 positions) and kept for
// the run, so every later play-scene load gets them at once.
#include <memory>
#include <vector>

#include "softbody/VertexCache.h"

namespace tb {

class Mesh;

namespace SqueezeCaches {
// The cache of a mesh asset (its positions and triangles as they are now);
// the same array for the same asset every time. Main thread only.
const std::vector<VertexCache>& For(const std::shared_ptr<Mesh>& asset);
}  // namespace SqueezeCaches

}  // namespace tb

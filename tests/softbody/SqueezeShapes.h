/*
 * Builds the meshes and vertex caches that the squeeze tests hand to a simulation, and reduces its
 * positions to a single number for comparison. A mesh gets its cache from the cache builder, while
 * a chain is linked by hand, so its neighbour order is known exactly. The hash tells whether two
 * runs agree bit for bit, and the largest difference tells how far apart they are.
 */
#pragma once
// Small meshes and caches for the squeeze tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "softbody/IcoSphere.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/VertexCache.h"
#include "softbody/VertexCacheBuilder.h"

namespace tb::test {

using Mesh = TriangleMesh;
using tb::IcoSphere;

// Centred on the origin in x and y: n = 3 with spacing 0.5 gives the coordinates -0.5, 0 and 0.5.
inline Mesh Grid(int n, float spacing, float z = 0.f) {
    Mesh m;
    const float half = spacing * float(n - 1) / 2.f;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) m.positions.emplace_back(spacing * float(i) - half, spacing * float(j) - half, z);
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            // Both triangles share the diagonal from a to d. For n = 3 the first cell is a = 0, b
            // = 1, c = 3, d = 4, giving 0 1 4 and 0 4 3.
            const int a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, b, d, a, d, c});
        }
    }
    return m;
}

inline std::vector<VertexCache> CacheOf(const Mesh& mesh) {
    return VertexCacheBuilder::Build(mesh.positions, mesh.triangles, 1e-6f);
}

// `count` vertices along +x from `start`, `spacing` apart, each linked to the one
// before and the one after; mesh index = cache index + meshOffset.
inline std::vector<VertexCache> Chain(int count, float spacing, glm::vec3 start = glm::vec3(0.f),
                                      int meshOffset = 0, int cacheOffset = 0) {
    std::vector<VertexCache> cache(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        VertexCache& e = cache[std::size_t(i)];
        e.position = start + glm::vec3(spacing * float(i), 0.f, 0.f);
        e.index = meshOffset + i;
        // To append the chain to another cache, cacheOffset must be that cache's size; otherwise
        // these links lead into the other piece.
        if (i > 0) e.neighboursCacheIndexes.push_back(cacheOffset + i - 1);
        if (i + 1 < count) e.neighboursCacheIndexes.push_back(cacheOffset + i + 1);
    }
    return cache;
}

// FNV-1a over the bytes of every simulated position.
inline std::uint64_t PositionHash(const SqueezeSimulation& sim) {
    std::uint64_t h = 1469598103934665603ull;
    for (const VertexData& v : sim.Vertices()) {
        unsigned char bytes[sizeof v.current];
        // Works on bytes, so -0 and +0 give different hashes although they compare equal.
        std::memcpy(bytes, &v.current, sizeof bytes);
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

inline float MaxDifference(const SqueezeSimulation& a, const SqueezeSimulation& b) {
    float worst = 0.f;
    const auto va = a.Vertices();
    const auto vb = b.Vertices();
    // Only vertices that both simulations have are compared; with none in common the result is 0.
    for (std::size_t i = 0; i < va.size() && i < vb.size(); ++i) {
        const glm::vec3 d = glm::abs(va[i].current - vb[i].current);
        worst = std::max({worst, d.x, d.y, d.z});
    }
    return worst;
}

}  // namespace tb::test

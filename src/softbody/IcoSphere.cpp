/*
 * Builds a sphere mesh from a twelve-vertex icosahedron by splitting each triangle into four,
 * level after level, and pushing the new vertices out to the unit sphere. With levels at 0 or
 * below, the scaled icosahedron itself comes back.
 */
#include "softbody/IcoSphere.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

namespace tb {

TriangleMesh IcoSphere(int levels, float radius) {
    const float t = (1.f + std::sqrt(5.f)) / 2.f;
    TriangleMesh m;
    for (glm::vec3 p : {glm::vec3(-1, t, 0), glm::vec3(1, t, 0), glm::vec3(-1, -t, 0), glm::vec3(1, -t, 0),
                        glm::vec3(0, -1, t), glm::vec3(0, 1, t), glm::vec3(0, -1, -t), glm::vec3(0, 1, -t),
                        glm::vec3(t, 0, -1), glm::vec3(t, 0, 1), glm::vec3(-t, 0, -1), glm::vec3(-t, 0, 1)}) {
        m.positions.push_back(glm::normalize(p));
    }
    m.triangles = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                   3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (int level = 0; level < levels; ++level) {
        // Holds the middle vertex of each edge split at this level, so triangles sharing an edge
        // share it: the first level adds 30 vertices to the 12, not 60.
        std::map<std::pair<int, int>, int> middle;
        auto mid = [&](int a, int b) {
            // Neighbouring triangles walk a shared edge in opposite directions; ordering the ends
            // gives (5, 0) and (0, 5) one key.
            const auto key = std::minmax(a, b);
            const auto it = middle.find(key);
            if (it != middle.end()) return it->second;
            m.positions.push_back(glm::normalize(m.positions[std::size_t(a)] + m.positions[std::size_t(b)]));
            const int index = int(m.positions.size()) - 1;
            middle.emplace(key, index);
            return index;
        };
        std::vector<std::int32_t> next;
        for (std::size_t i = 0; i < m.triangles.size(); i += 3) {
            const int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // All four triangles keep the winding of a, b, c.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        m.triangles = std::move(next);
    }
    for (glm::vec3& p : m.positions) p *= radius;
    return m;
}

// A square grid of n × n vertices in the plane z = `z`, centred on the origin,
// `spacing` apart, two triangles per square.

}  // namespace tb

#pragma once
// A plain triangle mesh and the subdivided icosahedron that squishy shapes
// (and the squeeze tests and benchmark) are made from.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace tb {

struct TriangleMesh {
    std::vector<glm::vec3> positions;
    std::vector<std::int32_t> triangles;  // three indices a triangle
};

// A unit icosahedron subdivided `levels` times, pushed out to `radius`:
// 10 x 4^levels + 2 vertices, each shared by the triangles around it.
TriangleMesh IcoSphere(int levels, float radius = 1.f);

}  // namespace tb

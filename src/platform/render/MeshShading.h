#pragma once
// Private to the renderer: the pieces of smooth normals and tangents that the
// plain scatter over a mesh's triangles and the mesh's face table both use,
// so that the two give the same results to the bit.
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tb::detail {

// A sum of face normals made a unit vector; 0 where it is 0.
inline glm::vec3 UnitNormal(glm::vec3 sum) {
    const float len = glm::length(sum);
    return len > 1e-20f ? sum / len : glm::vec3(0.0f);
}

// The directions of +u and +v across one triangle, for the tangent sums of
// its corners; false when the texture gives the triangle no direction.
inline bool TextureDirections(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, glm::vec2 uv0,
                              glm::vec2 uv1, glm::vec2 uv2, glm::vec3& alongU, glm::vec3& alongV) {
    const glm::vec2 d1 = uv1 - uv0, d2 = uv2 - uv0;
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (std::fabs(det) < 1e-20f) return false;
    const float r = 1.0f / det;
    const glm::vec3 e1 = p1 - p0, e2 = p2 - p0;
    alongU = (e1 * d2.y - e2 * d1.y) * r;
    alongV = (e2 * d1.x - e1 * d2.x) * r;
    return true;
}

// A vertex's tangent from its sums along u and v: along u, made square to the
// normal; w the side of the bitangent. (1, 0, 0, 1) where no direction is left.
inline glm::vec4 TangentOf(const glm::vec3& normal, const glm::vec3& alongU, const glm::vec3& alongV) {
    glm::vec3 t = alongU - normal * glm::dot(normal, alongU);  // Gram-Schmidt against the normal
    const float len = glm::length(t);
    if (len < 1e-20f) return glm::vec4(1, 0, 0, 1);
    t /= len;
    return glm::vec4(t, glm::dot(glm::cross(normal, t), alongV) < 0.0f ? -1.0f : 1.0f);
}

}  // namespace tb::detail

/*
 * Builds a sphere and a box as parallel vertex arrays plus a list of triangle indices, and passes
 * both through one shared step that fills a new mesh. Points are repeated wherever the same place
 * needs another normal or texture coordinate. Nothing is cached, so each call makes its own mesh.
 */
#include "assets/Shapes.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace tb {

std::shared_ptr<Mesh> Shapes::FromArrays(std::string name, const std::vector<Vec3>& positions,
                                         const std::vector<Vec3>& normals, const std::vector<Vec2>& uv,
                                         const std::vector<int>& triangles) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // Vertices go in first, because the triangles index them and the bounds are taken from them.
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(uv);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Shapes::Sphere(int rings, int segments) {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    // Both loops include their end: the last column lies on the first but has u = 1 instead of 0,
    // so the texture closes without running backwards.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float theta = Mathf::kPi * float(r) / float(rings), phi = 2 * Mathf::kPi * float(s) / float(segments);
            Vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            v.push_back(p * 0.5f);
            n.push_back(p);
            uv.push_back({float(s) / float(segments), 1.f - float(r) / float(rings)});
        }
    // Wound clockwise as seen from outside: the front faces of a left-handed space.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // A row holds segments + 1 vertices: with 48 segments, r = 1 and s = 2 give a = 51 and
            // b = 100, directly below.
            int a = r * (segments + 1) + s, b = a + segments + 1;
            t.insert(t.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return FromArrays({}, v, n, uv, t);
}

std::shared_ptr<Mesh> Shapes::Box() {
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<int> t;
    const Vec3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 normal : normals) {
        // Two axes across the face, so that u x v points along the normal.
        Vec3 u = std::abs(normal.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), normal);
        // With normal +z, u is +x and w is +y.
        Vec3 w = glm::cross(normal, u);
        int base = int(v.size());
        const Vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (Vec2 c : corners) {
            v.push_back(0.5f * (normal + c.x * u + c.y * w));
            n.push_back(normal);
            uv.push_back(c * 0.5f + 0.5f);
        }
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return FromArrays({}, v, n, uv, t);
}

}  // namespace tb

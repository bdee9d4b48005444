#include "assets/MenuMeshes.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "assets/Shapes.h"
#include "platform/render/Mesh.h"

namespace tb::MenuMeshes {
namespace {

struct Builder {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;

    int Add(Vec3 p, Vec3 n, glm::vec2 t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return int(positions.size()) - 1;
    }
    // A rectangle round `centre`, spanning +-right and +-up, facing
    // cross(up, right): the side from which its corners run clockwise.
    void Face(Vec3 centre, Vec3 right, Vec3 up) {
        const Vec3 n = glm::normalize(glm::cross(up, right));
        const int a = Add(centre - right - up, n, {0, 0});
        const int b = Add(centre - right + up, n, {0, 1});
        const int c = Add(centre + right + up, n, {1, 1});
        const int d = Add(centre + right - up, n, {1, 0});
        triangles.insert(triangles.end(), {a, b, c, a, c, d});
    }
    std::shared_ptr<Mesh> Build(const char* name) const {
        return Shapes::FromArrays(name, positions, normals, uv, triangles);
    }
};

// The outward normal of a profile segment going from a to b (radius, height).
glm::vec2 ProfileNormal(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    return len > 1e-6f ? glm::vec2(d.y, -d.x) / len : glm::vec2(1, 0);
}

}  // namespace

std::shared_ptr<Mesh> Wall(float width, float height) {
    Builder b;
    b.Face({0, 0, 0}, {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
    return b.Build("Wall");
}

std::shared_ptr<Mesh> Floor(float width, float depth) {
    Builder b;
    b.Face({0, 0, 0}, {width * 0.5f, 0, 0}, {0, 0, depth * 0.5f});
    return b.Build("Floor");
}

std::shared_ptr<Mesh> Box(Vec3 size) {
    const Vec3 h = size * 0.5f;
    Builder b;
    b.Face({0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0});   // front, facing -z
    b.Face({0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0});   // back
    b.Face({-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});  // left
    b.Face({h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0});    // right
    b.Face({0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});    // top
    b.Face({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z});  // bottom
    return b.Build("Box");
}

std::shared_ptr<Mesh> Lathe(std::span<const Vec2> profile, int segments) {
    Builder b;
    const int n = int(profile.size());
    if (n < 2 || segments < 3) return b.Build("Lathe");
    std::vector<float> length(size_t(n), 0.f);
    for (int i = 1; i < n; ++i) length[size_t(i)] = length[size_t(i - 1)] + glm::distance(profile[size_t(i)], profile[size_t(i - 1)]);
    const float total = std::max(length.back(), 1e-6f);

    // One row of vertices per profile point, two where the profile bends
    // sharply (one for the segment below, one for the segment above).
    struct Row {
        glm::vec2 point;
        glm::vec2 normal;
        float v;
    };
    std::vector<std::pair<Row, Row>> rows;  // (row ending the segment below, row starting the segment above)
    const float sharp = std::cos(50.f * std::numbers::pi_v<float> / 180.f);
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = profile[size_t(i)];
        const float v = length[size_t(i)] / total;
        const glm::vec2 below = i > 0 ? ProfileNormal(profile[size_t(i - 1)], p) : ProfileNormal(p, profile[1]);
        const glm::vec2 above = i < n - 1 ? ProfileNormal(p, profile[size_t(i + 1)]) : below;
        if (glm::dot(below, above) >= sharp) {
            const glm::vec2 smooth = glm::normalize(below + above);
            rows.push_back({{p, smooth, v}, {p, smooth, v}});
        } else {
            rows.push_back({{p, below, v}, {p, above, v}});
        }
    }
    auto ring = [&](const Row& row) {
        const int first = int(b.positions.size());
        for (int k = 0; k <= segments; ++k) {
            const float u = float(k) / float(segments);
            const float a = u * 2.f * std::numbers::pi_v<float>;
            const float c = std::cos(a), s = std::sin(a);
            b.Add({row.point.x * c, row.point.y, row.point.x * s}, {row.normal.x * c, row.normal.y, row.normal.x * s},
                  {u, row.v});
        }
        return first;
    };
    for (int i = 0; i + 1 < n; ++i) {
        const int lower = ring(rows[size_t(i)].second);
        const int upper = ring(rows[size_t(i + 1)].first);
        for (int k = 0; k < segments; ++k) {
            const int a = lower + k, d = lower + k + 1, bb = upper + k, c = upper + k + 1;
            b.triangles.insert(b.triangles.end(), {a, bb, c, a, c, d});
        }
    }
    return b.Build("Lathe");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    const Vec2 profile[] = {{0, 0}, {radius, 0}, {radius, height}, {0, height}};
    auto mesh = Lathe(profile, segments);
    mesh->name = "Cylinder";
    return mesh;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float a = float(i) / float(rings) * std::numbers::pi_v<float>;
        profile.push_back({radius * std::sin(a), -radius * std::cos(a)});
    }
    auto mesh = Lathe(profile, segments);
    mesh->name = "Sphere";
    return mesh;
}

std::shared_ptr<Mesh> Cauldron() {
    constexpr float pi = std::numbers::pi_v<float>;
    // The belly: part of an ellipse 0.85 wide and 0.5 high round (0, 0.5),
    // from the bottom up to a mouth 0.5 across.
    std::vector<Vec2> profile;
    for (int i = 0; i <= 18; ++i) {
        const float a = -0.5f * pi + float(i) / 18.f * 0.8f * pi;
        profile.push_back({0.85f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    profile.front().x = 0.f;
    // The rolled rim: round a small circle above the mouth, out, over and in.
    const Vec2 mouth = profile.back();
    constexpr float rim = 0.07f;
    for (int i = 1; i <= 10; ++i) {
        const float a = -0.5f * pi + float(i) / 10.f * 1.5f * pi;
        profile.push_back({mouth.x + rim * std::cos(a), mouth.y + rim + rim * std::sin(a)});
    }
    // Down the inner wall, to below the brew.
    const Vec2 lip = profile.back();
    profile.push_back({lip.x - 0.01f, lip.y - 0.12f});
    profile.push_back({lip.x - 0.05f, lip.y - 0.35f});
    auto mesh = Lathe(profile, 56);
    mesh->name = "Cauldron";
    return mesh;
}

}  // namespace tb::MenuMeshes

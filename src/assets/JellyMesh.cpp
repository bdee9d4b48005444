#include "assets/JellyMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/MenuMeshes.h"
#include "platform/render/Mesh.h"

namespace tb::JellyMesh {
namespace {

constexpr int kRings = 16;     // profile points from rim to top
constexpr int kSegments = 40;  // round the dome

// The dome's radius at height y (its side is a quarter ellipse).
float RadiusAt(float y) {
    const float h = y / kHeight;
    return kRadius * std::sqrt(std::max(0.f, 1.f - h * h));
}

struct Parts {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv;
    std::vector<std::vector<int>> triangles{3};

    // Appends `mesh` scaled by `size` and moved to `at` as part of sub-mesh `sub`.
    void Add(const Mesh& mesh, int sub, Vec3 at = Vec3(0.f), Vec3 size = Vec3(1.f)) {
        const int first = int(positions.size());
        for (const glm::vec3& p : mesh.vertices()) positions.push_back(at + p * size);
        for (const glm::vec3& n : mesh.normals()) normals.push_back(glm::normalize(n / size));
        for (const glm::vec2& t : mesh.uv()) uv.push_back(t);
        for (int i : mesh.GetAllTriangles()) triangles[size_t(sub)].push_back(first + i);
    }
};

// A feature of the face half sunk into the dome's front at (x, y).
Vec3 OnFront(float x, float y) {
    const float r = RadiusAt(y);
    return {x, y, -std::sqrt(std::max(0.f, r * r - x * x))};
}

std::shared_ptr<Mesh> Build() {
    std::vector<Vec2> profile = {{0, 0}};
    for (int i = 0; i <= kRings; ++i) {
        const float a = float(i) / float(kRings) * std::numbers::pi_v<float> * 0.5f;
        profile.push_back({kRadius * std::cos(a), kHeight * std::sin(a)});
    }
    profile.back().x = 0.f;
    Parts parts;
    parts.Add(*MenuMeshes::Lathe(profile, kSegments), kBody);
    const auto bead = MenuMeshes::Sphere(0.5f, 12, 8);
    parts.Add(*bead, kEyes, OnFront(-0.112f, 0.388f), {0.056f, 0.072f, 0.03f});
    parts.Add(*bead, kEyes, OnFront(0.112f, 0.388f), {0.056f, 0.072f, 0.03f});
    parts.Add(*bead, kMouth, OnFront(0.f, 0.284f), {0.08f, 0.032f, 0.024f});

    auto mesh = std::make_shared<Mesh>("Jelly");
    mesh->SetVertices(parts.positions);
    mesh->SetNormals(parts.normals);
    mesh->SetUVs(parts.uv);
    mesh->SetSubMeshCount(3);
    for (int sub = 0; sub < 3; ++sub) mesh->SetTriangles(parts.triangles[size_t(sub)], sub);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Get() {
    static const std::shared_ptr<Mesh> mesh = Build();
    return mesh;
}

}  // namespace tb::JellyMesh

/*
 * Builds each prop by turning a profile of (radius, height) points round the y axis, so every call
 * makes a new mesh. The jug and the tub then get blend shapes, which hold one offset per vertex
 * and so are worked out from the finished mesh's own vertices.
 */
#include "assets/CauldronMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/MenuMeshes.h"
#include "platform/render/Mesh.h"

namespace tb::CauldronMeshes {

std::shared_ptr<Mesh> Jug() {
    const Vec2 profile[] = {{0, 0},      {0.55f, 0},    {0.72f, 0.35f}, {0.78f, 0.9f}, {0.66f, 1.45f},
                            {0.4f, 1.85f}, {0.34f, 2.1f}, {0.46f, 2.4f},  {0.3f, 2.4f}, {0, 2.2f}};
    auto mesh = MenuMeshes::Lathe(profile, 40);
    const auto& vertices = mesh->vertices();
    std::vector<Vec3> lean(vertices.size()), swell(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        const Vec3 v = vertices[k];
        // The neck bends more the higher it is; the foot stays put.
        const float up = std::max(0.f, v.y - 1.2f);
        // Squaring starts the bend without a kink at y = 1.2. At the lip, y = 2.4, the full offset
        // is -0.648 in x and -0.12 in y.
        lean[k] = Vec3(-0.45f * up * up, -0.1f * up, 0);
        // Peaks at 1 for y = 0.9 and fades to 0 at y = 0 and 1.8, so foot and lip keep their
        // width.
        const float belly = std::max(0.f, 1.f - std::abs(v.y - 0.9f) / 0.9f);
        swell[k] = Vec3(v.x, 0, v.z) * (0.15f * belly);
    }
    mesh->AddBlendShape("Pour", lean);
    mesh->AddBlendShape("Swell", swell);
    mesh->name = "Jug";
    return mesh;
}

std::shared_ptr<Mesh> Tub() {
    auto mesh = MenuMeshes::Cylinder(0.5f, 0.8f);
    const auto& vertices = mesh->vertices();
    // Vertices below the top stay at zero. The wall's upper ring moves with the lid, which rises
    // 0.15 at x = -0.5 and 0.65 at x = 0.5.
    std::vector<Vec3> open(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        const Vec3 v = vertices[k];
        // The lid hinges on its -x edge.
        if (v.y > 0.79f) open[k] = Vec3(0, 0.15f + 0.5f * (v.x + 0.5f), 0);
    }
    mesh->AddBlendShape("Open", open);
    mesh->name = "Tub";
    return mesh;
}

std::shared_ptr<Mesh> Bottle() {
    const Vec2 profile[] = {{0, 0}, {0.3f, 0}, {0.34f, 0.1f}, {0.34f, 0.7f}, {0.14f, 0.95f}, {0.12f, 1.2f}, {0, 1.2f}};
    auto mesh = MenuMeshes::Lathe(profile, 32);
    mesh->name = "Bottle";
    return mesh;
}

std::shared_ptr<Mesh> Flask() {
    const Vec2 profile[] = {{0, 0}, {0.42f, 0}, {0.5f, 0.2f}, {0.44f, 0.55f}, {0.16f, 0.8f}, {0.15f, 1.f}, {0, 1.f}};
    auto mesh = MenuMeshes::Lathe(profile, 32);
    mesh->name = "Flask";
    return mesh;
}

std::shared_ptr<Mesh> Mound() {
    std::vector<Vec2> profile;
    constexpr int kSteps = 8;
    for (int k = 0; k <= kSteps; ++k) {
        // Runs from the outer edge up to the axis, so the mound has no underside.
        const float a = float(k) / kSteps * 1.5707963f;
        profile.push_back({0.1f * std::cos(a), 0.05f * std::sin(a)});
    }
    auto mesh = MenuMeshes::Lathe(profile, 32);
    mesh->name = "Mound";
    return mesh;
}

}  // namespace tb::CauldronMeshes

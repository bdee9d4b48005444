/*
 * Assembles a stick from simple meshes, with one child object for each part under a parent named
 * "Look". BuildStickLook creates that parent, then hands it to one builder chosen by the stick's
 * number. The builders take mesh shapes from MenuMeshes, materials from Lit, and attach both
 * through Part, so positions are local to the look. Head positions are worked out from the shaft's
 * length, which is kStickLength less the room kept for the head.
 */
#include "assets/StickLooks.h"

#include <cmath>
#include <string>

#include "assets/MenuMeshes.h"
#include "assets/RoomTextures.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

std::shared_ptr<Material> Lit(Color color, float gloss, std::shared_ptr<Texture> texture = nullptr) {
    auto m = std::make_shared<Material>("Toy/Lit");
    m->SetColor(color);
    if (texture) {
        m->SetMainTexture(std::move(texture));
        // Scale in the first two numbers, offset in the last two: the texture repeats once across
        // and six times along the part.
        m->SetVector("_MainTex_ST", {1.f, 6.f, 0.f, 0.f});
    }
    m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject& Part(World& world, GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vec3 at, Vec3 scale = Vec3(1), Vec3 euler = Vec3(0)) {
    GameObject& o = world.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(scale);
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

// A ring round the y axis: the wand's soap loop.
std::shared_ptr<Mesh> Ring(float radius, float thickness) {
    // The outline is a circle of radius `thickness` whose centre lies `radius` from the axis. It
    // starts at its lowest point and takes 13 points for 12 steps, so the last meets the first and
    // closes the tube. Ring(0.3, 0.06) therefore spans 0.24 to 0.36 from the axis; a thickness
    // above the radius would cross it.
    std::vector<Vec2> profile;
    constexpr int kSteps = 12;
    for (int k = 0; k <= kSteps; ++k) {
        const float a = float(k) / kSteps * 6.2831853f - 1.5707963f;
        profile.push_back({radius + thickness * std::cos(a), thickness * std::sin(a)});
    }
    return MenuMeshes::Lathe(profile, 32);
}

void CandyCane(World& w, GameObject& look) {
    const float shaft = kStickLength - 0.45f;
    Part(w, look, "Shaft", MenuMeshes::Cylinder(0.09f, shaft), Lit({1.f, 0.95f, 0.95f}, 0.8f, RoomTextures::CandyStripes()),
         {0, 0, 0});
    Part(w, look, "Candy", MenuMeshes::Sphere(0.42f), Lit({1.f, 0.35f, 0.45f}, 0.85f, RoomTextures::CandyStripes()),
         {0, shaft + 0.3f, 0}, {1.f, 1.f, 0.45f});
}

void StarWand(World& w, GameObject& look) {
    const float shaft = kStickLength - 0.5f;
    Part(w, look, "Shaft", MenuMeshes::Cylinder(0.07f, shaft), Lit({0.55f, 0.40f, 0.86f}, 0.6f), {0, 0, 0});
    // Five gold points round a gold middle.
    auto gold = Lit({1.f, 0.82f, 0.25f}, 0.9f);
    const Vec3 centre{0, shaft + 0.35f, 0};
    Part(w, look, "StarMiddle", MenuMeshes::Sphere(0.2f), gold, centre, {1.f, 1.f, 0.5f});
    for (int k = 0; k < 5; ++k) {
        const float a = float(k) * 72.f;
        const float r = 0.22f, rad = a * 3.14159265f / 180.f;
        // The offset and the turn use the same angle, so a box's long side points away from the
        // middle. For k = 1 the angle is 72 degrees and the offset about (-0.21, 0.07). Changing
        // the sign of one without the other would set the points askew.
        Part(w, look, "StarPoint" + std::to_string(k), MenuMeshes::Box({0.16f, 0.34f, 0.08f}), gold,
             centre + Vec3(-std::sin(rad) * r, std::cos(rad) * r, 0), Vec3(1), {0, 0, a});
    }
}

void LeafTwig(World& w, GameObject& look) {
    auto bark = Lit({0.55f, 0.36f, 0.20f}, 0.1f);
    auto leaf = Lit({0.36f, 0.78f, 0.35f}, 0.4f);
    Part(w, look, "Shaft", MenuMeshes::Cylinder(0.1f, kStickLength), bark, {0, 0, 0});
    Part(w, look, "Branch", MenuMeshes::Cylinder(0.05f, 0.6f), bark, {0.05f, kStickLength * 0.62f, 0}, Vec3(1),
         {0, 0, -40});
    const Vec3 leaves[] = {{0.3f, kStickLength * 0.78f, 0}, {-0.25f, kStickLength * 0.9f, 0}, {0.1f, kStickLength + 0.1f, 0}};
    // The count must match the `leaves` array. Leaves 0 and 2 tilt by 35 degrees and leaf 1 by
    // -35, so neighbours lean opposite ways.
    for (int k = 0; k < 3; ++k)
        Part(w, look, "Leaf" + std::to_string(k), MenuMeshes::Sphere(0.22f), leaf, leaves[k], {1.f, 0.45f, 0.25f},
             {0, 0, k % 2 ? -35.f : 35.f});
}

void BubbleWand(World& w, GameObject& look) {
    const float shaft = kStickLength - 0.6f;
    Part(w, look, "Shaft", MenuMeshes::Cylinder(0.07f, shaft), Lit({0.30f, 0.65f, 0.98f}, 0.7f), {0, 0, 0});
    // Ring lies flat round the y axis, so a quarter turn about x stands it up to face along z. Its
    // outer radius of 0.36 is more than the 0.32 between its centre and the shaft's end, so the
    // two overlap by 0.04 and show no gap. The film below shares this centre and turn; move them
    // together.
    Part(w, look, "Loop", Ring(0.3f, 0.06f), Lit({0.42f, 0.86f, 0.95f}, 0.9f), {0, shaft + 0.32f, 0}, Vec3(1),
         {90, 0, 0});
    auto film = Lit({0.85f, 0.95f, 1.f, 0.45f}, 1.f);
    Part(w, look, "Film", MenuMeshes::Cylinder(0.27f, 0.01f), film, {0, shaft + 0.32f, 0}, Vec3(1), {90, 0, 0});
}

}  // namespace

GameObject& BuildStickLook(World& world, int stick, Transform* parent) {
    // Made before the number is checked, so an unknown stick still gives the caller a usable
    // object.
    GameObject& look = world.CreateObject("Look", parent);
    switch (stick) {
        case 0: CandyCane(world, look); break;
        case 1: StarWand(world, look); break;
        case 2: LeafTwig(world, look); break;
        case 3: BubbleWand(world, look); break;
        default:
            Log::Warning("No look for stick " + std::to_string(stick) + "; a plain shaft instead");
            Part(world, look, "Shaft", MenuMeshes::Cylinder(0.08f, kStickLength), Lit({0.8f, 0.8f, 0.8f}, 0.3f), {0, 0, 0});
    }
    return look;
}

}  // namespace tb

/*
 * Builds each stick look in a fresh World and checks its shape and its colours. Measure folds the
 * bounds of the meshes under a look into one Extent. The first test reads the heights and the
 * sideways reach from it; the second keeps the Extents of all the looks and compares their colour
 * sets pair by pair.
 */
#include "assets/StickLooks.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tb {
namespace {

struct Extent {
    // low starts above and high below a real corner, so the first corner replaces both; a look
    // without meshes keeps them and fails the height check.
    float low = 1e9f, high = -1e9f, wide = 0;
    std::set<std::tuple<float, float, float>> colours;
};

// Where the look's meshes reach, in the look's own space, and its colours.
Extent Measure(GameObject& look) {
    Extent e;
    for (MeshFilter* f : look.GetComponentsInChildren<MeshFilter>(true)) {
        const Bounds b = f->sharedMesh()->bounds();
        const Transform& t = f->transform();
        for (int corner = 0; corner < 8; ++corner) {
            // The bits of corner pick Max or Min per axis: corner 5 is binary 101, so x and z take
            // Max and y takes Min.
            const Vec3 local{corner & 1 ? b.Max().x : b.Min().x, corner & 2 ? b.Max().y : b.Min().y,
                             corner & 4 ? b.Max().z : b.Min().z};
            const Vec3 p = look.transform().InverseTransformPoint(t.TransformPoint(local));
            e.low = std::min(e.low, p.y);
            e.high = std::max(e.high, p.y);
            // This is a distance from the upright axis, so the limit of 0.6 allows 1.2 across.
            e.wide = std::max(e.wide, std::max(std::abs(p.x), std::abs(p.z)));
        }
        const Color c = f->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->color();
        e.colours.insert({c.r, c.g, c.b});
    }
    return e;
}

TEST(StickLooksTest, EachStickStandsOnItsFootAndIsThinEnoughToStir) {
    World world;
    for (int stick = 0; stick < kStickLooks; ++stick) {
        GameObject& look = BuildStickLook(world, stick, nullptr);
        const Extent e = Measure(look);
        EXPECT_NEAR(e.low, 0.f, 0.05f) << "stick " << stick;
        EXPECT_GT(e.high, kStickLength * 0.95f) << "stick " << stick;
        EXPECT_LT(e.high, kStickLength * 1.15f) << "stick " << stick;
        EXPECT_LT(e.wide, 0.6f) << "stick " << stick;
    }
}

TEST(StickLooksTest, NoTwoSticksShareTheirColours) {
    World world;
    std::vector<Extent> looks;
    for (int stick = 0; stick < kStickLooks; ++stick) looks.push_back(Measure(BuildStickLook(world, stick, nullptr)));
    for (int a = 0; a < kStickLooks; ++a)
        for (int b = a + 1; b < kStickLooks; ++b) EXPECT_NE(looks[a].colours, looks[b].colours) << a << " and " << b;
}

}  // namespace
}  // namespace tb

// The pop toys' bodies and bubbles, the slab they are made of, and the cube's
// stickers: shapes that must not lie in each other's faces.
#include "assets/ToyLooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "assets/Slab.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tb {
namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    const float d0 = Cross(b - a, p - a), d1 = Cross(c - b, p - b), d2 = Cross(a - c, p - c);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

std::vector<Vec2> Square(Vec2 centre, float half) {
    return {centre + Vec2(-half, -half), centre + Vec2(half, -half), centre + Vec2(half, half), centre + Vec2(-half, half)};
}

// ---- Slab ----

struct FillCase {
    const char* label;
    bool clockwise;  // outline and holes given the other way round
};

class SlabFillTest : public ::testing::TestWithParam<FillCase> {};

// A square with two square holes, the second just right of the first, so the
// left one's bridge must get past the right one: every point of the square
// outside the holes lies in exactly one triangle, no point of a hole in any.
TEST_P(SlabFillTest, CoversTheOutlineOnceAndTheHolesNever) {
    std::vector<Vec2> outline = Square({0, 0}, 1.f);
    std::vector<std::vector<Vec2>> holes = {Square({-0.3f, 0.05f}, 0.2f), Square({0.3f, 0.f}, 0.2f)};
    if (GetParam().clockwise) {
        std::reverse(outline.begin(), outline.end());
        for (auto& h : holes) std::reverse(h.begin(), h.end());
    }
    std::vector<Vec2> points = outline;
    for (const auto& h : holes) points.insert(points.end(), h.begin(), h.end());
    const std::vector<int> tris = Slab::Fill(outline, holes);
    ASSERT_EQ(tris.size() % 3, 0u);
    float area = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
        const Vec2 a = points[size_t(tris[t])], b = points[size_t(tris[t + 1])], c = points[size_t(tris[t + 2])];
        EXPECT_GT(Cross(b - a, c - a), 0) << "triangle " << t / 3 << " is not counter-clockwise";
        area += 0.5f * Cross(b - a, c - a);
    }
    EXPECT_NEAR(area, 4.f - 2 * 0.16f, 1e-5f);
    for (float y = -0.99f; y < 1.f; y += 0.0373f)
        for (float x = -0.99f; x < 1.f; x += 0.0371f) {
            int in = 0;
            for (size_t t = 0; t < tris.size(); t += 3)
                in += InTriangle(points[size_t(tris[t])], points[size_t(tris[t + 1])], points[size_t(tris[t + 2])], {x, y});
            const bool hole = (std::abs(x + 0.3f) < 0.2f && std::abs(y - 0.05f) < 0.2f) ||
                              (std::abs(x - 0.3f) < 0.2f && std::abs(y) < 0.2f);
            EXPECT_EQ(in, hole ? 0 : 1) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Windings, SlabFillTest,
                         ::testing::Values(FillCase{"CounterClockwise", false}, FillCase{"Clockwise", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Bubbles ----

// Raised, a bubble is a dome on the face (y >= 0) lit from outside; pushed in,
// it is a hollow below the face (y <= 0) as deep as it is meant to be, its rim
// still on the face, and every normal faces into the hollow: up, out of the
// toy, and towards the bubble's middle, so light falls on its far wall.
TEST(BubbleTest, PushedInItIsAHollowBelowTheFaceLitFromInside) {
    const auto bubble = ToyLooks::Bubble();
    ASSERT_EQ(bubble->GetBlendShapeIndex("PressedIn"), 0);
    std::vector<glm::vec3> v, n;
    const float raised[] = {0.f}, pushed[] = {100.f};
    bubble->ApplyBlendShapes(raised, v, n);
    float top = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_GE(v[i].y, -1e-6f);
        EXPECT_GE(glm::dot(Vec2(n[i].x, n[i].z), Vec2(v[i].x, v[i].z)), -1e-6f) << "a dome faces outwards";
        top = std::max(top, v[i].y);
    }
    EXPECT_NEAR(top, ToyLooks::kBubbleHeight, 1e-6f);

    bubble->ApplyBlendShapes(pushed, v, n);
    float bottom = 0;
    int rim = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vec2 across(v[i].x, v[i].z);
        EXPECT_LE(v[i].y, 1e-6f) << "vertex " << i << " stands out of the face";
        bottom = std::min(bottom, v[i].y);
        if (glm::length(across) > ToyLooks::kBubbleRadius - 1e-5f) {
            ++rim;
            EXPECT_NEAR(v[i].y, 0.f, 1e-6f);
        } else {
            EXPECT_LT(v[i].y, -1e-4f) << "vertex " << i << " lies in the face";
        }
        EXPECT_GT(n[i].y, 0.f) << "normal " << i << " faces into the toy";
        EXPECT_LE(glm::dot(Vec2(n[i].x, n[i].z), across), 1e-6f) << "normal " << i << " faces away from the middle";
    }
    EXPECT_GT(rim, 0);
    EXPECT_NEAR(bottom, -ToyLooks::kBubbleDepth, 1e-6f);
    EXPECT_LT(ToyLooks::kBubbleDepth, ToyLooks::kPopHalfThickness) << "a hollow must stay inside the body";
}

// ---- Pop toys ----

struct PopLook {
    const char* name;
    void (*build)(World&, GameObject&);
};

class PopBodyTest : public ::testing::TestWithParam<PopLook> {
protected:
    World world;
    GameObject* root = nullptr;
    void SetUp() override {
        root = &world.CreateObject(GetParam().name);
        GetParam().build(world, *root);
    }
    GameObject* Child(GameObject& parent, const std::string& name) {
        for (Transform* c : parent.transform().children())
            if (c->gameObject().name == name) return &c->gameObject();
        return nullptr;
    }
};

// Each bubble sits over a hole through the body, on both sides: the body's
// faces cover nothing within a bubble's rim (so a bubble pushed in shows as
// a hollow and flickers against no face), and the rim's every corner is a
// corner of the face, so bubble and face meet without a crack.
TEST_P(PopBodyTest, EveryBubbleSitsOverAHoleItsRimCloses) {
    GameObject* body = Child(*root, "Body");
    GameObject *a = Child(*root, "SideA"), *b = Child(*root, "SideB");
    ASSERT_TRUE(body && a && b);
    const Mesh& mesh = *body->GetComponent<MeshFilter>()->sharedMesh();
    const auto& v = mesh.vertices();
    const std::vector<int> tris = mesh.GetAllTriangles();
    ASSERT_EQ(a->transform().childCount(), b->transform().childCount());
    for (GameObject* side : {a, b}) {
        const float face = side == a ? -ToyLooks::kPopHalfThickness : ToyLooks::kPopHalfThickness;
        for (Transform* place : side->transform().children()) {
            const Vec3 at = root->transform().InverseTransformPoint(place->position());
            ASSERT_NEAR(at.z, face, 1e-5f) << place->gameObject().name;
            const Vec2 centre(at.x, at.y);
            for (size_t t = 0; t < tris.size(); t += 3) {
                const Vec3 p = v[size_t(tris[t])], q = v[size_t(tris[t + 1])], r = v[size_t(tris[t + 2])];
                if (std::abs(p.z - face) > 1e-6f || std::abs(q.z - face) > 1e-6f || std::abs(r.z - face) > 1e-6f)
                    continue;
                for (int k = 0; k < 16; ++k) {
                    const float angle = float(k) * 0.3927f, reach = 0.95f * ToyLooks::kBubbleRadius * float(k % 4) / 3.f;
                    const Vec2 probe = centre + reach * Vec2(std::cos(angle), std::sin(angle));
                    EXPECT_FALSE(InTriangle(Vec2(p), Vec2(q), Vec2(r), probe))
                        << place->gameObject().name << " on " << side->name << " is covered by the face";
                }
            }
            for (const Vec2 corner : ToyLooks::BubbleRim(centre)) {
                bool found = false;
                for (const Vec3& p : v) found = found || (glm::distance(Vec2(p), corner) < 1e-5f && std::abs(p.z - face) < 1e-6f);
                EXPECT_TRUE(found) << place->gameObject().name << " on " << side->name << ": a rim corner off the face";
            }
        }
    }
}

// The body's front face covers no point twice (two triangles in one plane
// flicker against each other) and, between the bubbles, covers every point.
TEST_P(PopBodyTest, TheFaceCoversItsPointsOnce) {
    GameObject* body = Child(*root, "Body");
    ASSERT_NE(body, nullptr);
    const Mesh& mesh = *body->GetComponent<MeshFilter>()->sharedMesh();
    const auto& v = mesh.vertices();
    const std::vector<int> all = mesh.GetAllTriangles();
    std::vector<std::array<Vec2, 3>> front;
    for (size_t t = 0; t < all.size(); t += 3) {
        const Vec3 p = v[size_t(all[t])], q = v[size_t(all[t + 1])], r = v[size_t(all[t + 2])];
        if (std::max({p.z, q.z, r.z}) < -ToyLooks::kPopHalfThickness + 1e-6f) front.push_back({Vec2(p), Vec2(q), Vec2(r)});
    }
    ASSERT_FALSE(front.empty());
    std::vector<Vec2> places;
    for (Transform* place : Child(*root, "SideA")->transform().children()) places.push_back(Vec2(place->localPosition()));
    int covered = 0;
    for (float y = -0.6f; y < 0.6f; y += 0.0137f)
        for (float x = -0.6f; x < 0.6f; x += 0.0131f) {
            int in = 0;
            for (const auto& t : front) in += InTriangle(t[0], t[1], t[2], {x, y});
            EXPECT_LE(in, 1) << x << ", " << y;
            covered += in > 0;
        }
    EXPECT_GT(covered, 1000);
    // Halfway between the two nearest bubbles of the first: on the face.
    const Vec2 gap = 0.5f * (places[0] + places[1]);
    int in = 0;
    for (const auto& t : front) in += InTriangle(t[0], t[1], t[2], gap);
    EXPECT_EQ(in, 1);
}

INSTANTIATE_TEST_SUITE_P(Toys, PopBodyTest,
                         ::testing::Values(PopLook{"PopRound", ToyLooks::PopRound}, PopLook{"PopHeart", ToyLooks::PopHeart}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Cube ----

// A sticker's rims, seen edge-on past the core's edges, are the core's
// colour: a bright rim there crawls and flickers as the cube turns.
TEST(CubeLookTest, StickerRimsAreTheCoresColour) {
    World world;
    GameObject& root = world.CreateObject("Cube");
    ToyLooks::Cube(world, root);
    GameObject* core = nullptr;
    int stickers = 0;
    for (const auto& o : world.objects())
        if (o->name == "Core") core = o.get();
    ASSERT_NE(core, nullptr);
    const auto ink = core->GetComponent<MeshRenderer>()->sharedMaterial();
    for (const auto& o : world.objects()) {
        if (o->name.rfind("Tile", 0) != 0) continue;
        ++stickers;
        const auto& materials = o->GetComponent<MeshRenderer>()->sharedMaterials();
        ASSERT_EQ(materials.size(), 2u) << o->name;
        EXPECT_NE(materials[0], ink) << o->name;
        EXPECT_EQ(materials[1], ink) << o->name;
        const Mesh& m = *o->GetComponent<MeshFilter>()->sharedMesh();
        // Sub-mesh 0, the coloured face, points out of the cube's face the sticker is on.
        const Vec3 at = o->transform().localPosition(), reach = glm::abs(at);
        const int axis = reach.x > reach.y && reach.x > reach.z ? 0 : reach.y > reach.z ? 1 : 2;
        Vec3 normal(0.f);
        normal[axis] = at[axis] > 0 ? 1.f : -1.f;
        EXPECT_GT(glm::dot(o->transform().TransformDirection({0, 0, -1}), normal), 0.99f) << o->name;
        EXPECT_EQ(m.triangles(0).size(), 6u);
    }
    EXPECT_EQ(stickers, 54);
}

}  // namespace
}  // namespace tb

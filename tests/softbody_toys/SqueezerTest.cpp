#include "softbody/toys/Squeezer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ToyTestSupport.h"
#include "assets/Shapes.h"
#include "platform/core/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/MeshFilter.h"
#include "state/GameManager.h"

namespace tb::test {
namespace {

using Squeezer::Squeezer;
constexpr float kDt = 1.f / 60.f;
// The grid's middle vertex (5 x 5, spacing 0.1) and the one at x = +0.2, y = 0.
constexpr int kCentre = 12;
constexpr int kRightEdge = 14;

class SqueezerTest : public ::testing::Test {
protected:
    Squeezer& Make(std::shared_ptr<Mesh> mesh, std::shared_ptr<Texture2D> texture) {
        World::Construction build(world);
        GameObject& o = world.CreateObject("Toy");
        o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        auto& s = o.AddComponent<Squeezer>();
        s.pressureTexture = std::move(texture);
        return s;
    }
    float Depth(const Squeezer& s, int i) const { return s.vertices()[size_t(i)].current.z; }

    World world;
};

// Red r gives the target depth t = (r − 0.5) × pressureDeep; each pressed
// frame moves the depth off to (off + (t − off) × s) × (1 − q), s = pressureSpeed × dt,
// q = returnSpeed × dt, and each frame after the press only relaxes it by (1 − q).
struct DentCase {
    uint8_t red;
    int pressedFrames;
    int relaxFrames;
};
class SqueezerDentTest : public SqueezerTest, public ::testing::WithParamInterface<DentCase> {};

TEST_P(SqueezerDentTest, DepthFollowsTheTextureThenRelaxes) {
    const DentCase c = GetParam();
    Squeezer& s = Make(FlatGrid(5, 0.1f), RedTexture(8, 8, c.red));
    const float target = (float(c.red) / 255.f - 0.5f) * s.pressureDeep;
    const float sp = s.pressureSpeed * kDt, q = s.returnSpeed * kDt;
    float off = 0;
    for (int f = 0; f < c.pressedFrames; ++f) {
        s.AddPressure({0, 0, 0}, {0, 0, 1});
        world.Tick(kDt);
        off = (off + (target - off) * sp) * (1 - q);
        ASSERT_NEAR(Depth(s, kCentre), off, 1e-5f) << "pressed frame " << f;
    }
    for (int f = 0; f < c.relaxFrames; ++f) {
        world.Tick(kDt);
        off *= 1 - q;
        ASSERT_NEAR(Depth(s, kCentre), off, 1e-5f) << "relax frame " << f;
    }
    // The corner lies outside the radius; only depth changes under the press.
    EXPECT_EQ(s.vertices()[0].current, s.vertices()[0].init);
    EXPECT_FLOAT_EQ(s.vertices()[kCentre].current.x, 0.f);
    EXPECT_EQ(s.mesh()->vertices()[kCentre], s.vertices()[kCentre].current);
}

INSTANTIATE_TEST_SUITE_P(Reds, SqueezerDentTest,
                         ::testing::Values(DentCase{128, 30, 0},    // mid-grey: (almost) no dent
                                           DentCase{255, 120, 0},   // red 1: towards pressureDeep / 2
                                           DentCase{0, 20, 0},      // red 0: pushed out
                                           DentCase{255, 20, 60},   // no points: relax only
                                           DentCase{255, 0, 5}));   // never pressed: stays at rest

TEST_F(SqueezerTest, PointAtTheRadiusFallsInTheLastColumn) {
    // Only the last column is deep; the vertex at exactly +radius must land in it.
    auto texture = RedTexture(4, 4, 128);
    for (int y = 0; y < 4; ++y) texture->SetPixel32(3, y, Color32{255, 255, 255, 255});
    Squeezer& s = Make(FlatGrid(5, 0.1f), texture);
    s.AddPressure({0, 0, 0}, {0, 0, 1});
    world.Tick(kDt);
    EXPECT_GT(Depth(s, kRightEdge), 0.01f);
    EXPECT_LT(std::abs(Depth(s, kCentre)), 1e-3f);
    EXPECT_LT(std::abs(Depth(s, 10)), 1e-3f);  // x = −radius: first column
}

TEST_F(SqueezerTest, SurfaceFacingAlongThePressIsNeverPressed) {
    Squeezer& s = Make(FlatGrid(5, 0.1f, /*facingAway=*/true), RedTexture(4, 4, 255));
    for (int f = 0; f < 10; ++f) {
        s.AddPressure({0, 0, 0}, {0, 0, 1});
        world.Tick(kDt);
    }
    for (const auto& v : s.vertices()) EXPECT_EQ(v.current, v.init);
}

TEST_F(SqueezerTest, FifthPointOfAFrameIsIgnored) {
    Squeezer& s = Make(FlatGrid(5, 0.1f), RedTexture(4, 4, 255));
    // Four presses far off the toy fill the frame; the fifth, on it, must not count.
    for (int k = 0; k < 4; ++k) s.AddPressure({5, 5, 0}, {0, 0, 1});
    s.AddPressure({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(s.pressureIndex(), 4);
    world.Tick(kDt);
    EXPECT_EQ(s.pressureIndex(), 0);
    for (const auto& v : s.vertices()) EXPECT_EQ(v.current, v.init);
}

TEST_F(SqueezerTest, UnusableInputPressesNothing) {
    const float nan = std::nan("");
    struct Bad {
        const char* what;
        float radius;
        Vec3 direction;
        bool texture;
    };
    const Bad cases[] = {{"zero radius", 0.f, {0, 0, 1}, true},
                         {"negative radius", -0.2f, {0, 0, 1}, true},
                         {"zero direction", 0.2f, {0, 0, 0}, true},
                         {"nan direction", 0.2f, {nan, 0, 1}, true},
                         {"no texture", 0.2f, {0, 0, 1}, false}};
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Squeezer& s = Make(FlatGrid(5, 0.1f), c.texture ? RedTexture(4, 4, 255) : nullptr);
        s.pressureRadius = c.radius;
        for (int f = 0; f < 3; ++f) {
            s.AddPressure({0, 0, 0}, c.direction);
            world.Tick(kDt);
        }
        for (const auto& v : s.vertices()) EXPECT_EQ(v.current, v.init);
        const bool badDirection = c.direction != Vec3(0, 0, 1);
        EXPECT_EQ(log.Count(LogLevel::Warning,
                            "Squeezer: a press needs a finite point and a finite, non-zero direction; ignored"),
                  badDirection ? 3 : 0);
        EXPECT_EQ(log.Count(LogLevel::Error, "Squeezer: no pressure texture; presses leave no dent"),
                  c.texture ? 0 : 1);
    }
}

TEST_F(SqueezerTest, RewritesMeshWithoutWarningsWhetherOrNotItHasUvs) {
    for (bool withUv : {false, true}) {
        SCOPED_TRACE(withUv ? "with uv" : "without uv");
        LogCapture log;
        Squeezer& s = Make(FlatGrid(5, 0.1f, false, withUv), RedTexture(4, 4, 255));
        s.AddPressure({0, 0, 0}, {0, 0, 1});
        world.Tick(kDt);
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        EXPECT_EQ(!s.mesh()->tangents().empty() && s.mesh()->tangents()[0] != Vec4(0.f), withUv);
        // The mesh keeps its own copy: the bounds follow the dent.
        EXPECT_GT(s.mesh()->bounds().Max().z, 0.f);
    }
}

TEST(SqueezerNeighbours, TwoTrianglesInOrderOfFirstAppearance) {
    const int triangles[] = {0, 1, 2, 2, 1, 3};
    const auto lists = Squeezer::BuildNeighbors(triangles, 4);
    const std::vector<std::vector<int>> expected = {{1, 2}, {0, 2, 3}, {0, 1, 3}, {2, 1}};
    EXPECT_EQ(lists, expected);
}

TEST(SqueezerNeighbours, OnePassMatchesTheScanOnAwkwardLists) {
    const std::vector<std::vector<int>> triangleLists = {
        {0, 1, 2, 2, 1, 3},
        {0, 0, 1, 1, 2, 2, 2, 1, 0},  // corners repeated within a triangle
        {0, 1, 9, 1, 2, 3},           // an index past the mesh
    };
    for (const auto& t : triangleLists) {
        const auto lists = Squeezer::BuildNeighbors(t, 4);
        for (int i = 0; i < 4; ++i) {
            // An index past the mesh makes the scan list it; the pass drops
            // the triangle, and so does set-up.
            if (std::find(t.begin(), t.end(), 9) != t.end() && (i == 0 || i == 1)) continue;
            EXPECT_EQ(lists[size_t(i)], Squeezer::ScanNeighbors(t, i)) << "vertex " << i;
        }
    }
    const auto sphere = Shapes::Sphere(8, 12);
    const auto all = sphere->GetAllTriangles();
    const auto lists = Squeezer::BuildNeighbors(all, sphere->vertexCount());
    for (int i = 0; i < sphere->vertexCount(); ++i) ASSERT_EQ(lists[size_t(i)], Squeezer::ScanNeighbors(all, i));
}

TEST_F(SqueezerTest, ConnectionsHoldNeighbourOffsets) {
    Squeezer& s = Make(FlatGrid(2, 1.f), RedTexture(1, 1, 128));
    for (const auto& v : s.vertices()) {
        ASSERT_EQ(s.GetNeighbors(v.index).size(), v.connections.size());
        for (const auto& c : v.connections)
            EXPECT_EQ(c.initDistance, s.vertices()[size_t(c.other)].init - v.init);
    }
    EXPECT_TRUE(s.GetNeighbors(-1).empty());
    EXPECT_TRUE(s.GetNeighbors(4).empty());
}

// ---- Decals ----

using DecalHandle = std::shared_ptr<Squeezer::Decal>;

TEST_F(SqueezerTest, DecalRemovedDuringFadeInFadesOutItsShare) {
    Squeezer& s = Make(FlatGrid(2, 1.f), RedTexture(1, 1, 128));
    const float dt = 0.05f;  // fade-in and fade-out take 0.5 s: 10 frames each
    world.Tick(dt);  // decals are added inside a frame, which the fade's first step counts
    auto decal = std::make_shared<Squeezer::Decal>();
    s.AddDecal(decal);
    ASSERT_EQ(s.decals().size(), 1u);
    for (int f = 0; f < 5; ++f) world.Tick(dt);
    const float power = s.decals()[0]->power;
    EXPECT_NEAR(power, 0.5f, 1e-4f);
    s.RemoveDecal(decal);
    s.RemoveDecal(decal);  // already fading out: starts nothing
    int frames = 0;
    float last = power;
    while (!s.decals().empty() && frames < 100) {
        world.Tick(dt);
        ++frames;
        if (!s.decals().empty()) {
            EXPECT_LE(s.decals()[0]->power, last);
            last = s.decals()[0]->power;
        }
    }
    // Half the strength: half of decalDisappearTime, give or take the frame.
    EXPECT_NEAR(frames, 5, 1);
}

TEST_F(SqueezerTest, FadeOutRemovesItsOwnEntryOnly) {
    Squeezer& s = Make(FlatGrid(2, 1.f), RedTexture(1, 1, 128));
    auto a = std::make_shared<Squeezer::Decal>();
    auto b = std::make_shared<Squeezer::Decal>();  // equal values, another decal
    s.AddDecal(a);
    s.AddDecal(b);
    for (int f = 0; f < 20; ++f) world.Tick(0.05f);
    EXPECT_FLOAT_EQ(s.decals()[0]->power, s.decalMaxAlpha);
    EXPECT_FALSE(s.decals()[0]->showDecalCoroutine.has_value());
    s.RemoveDecal(std::make_shared<Squeezer::Decal>());  // not held: nothing
    s.RemoveDecal(a);
    world.Tick(0.05f);
    s.RemoveDecal(b);
    // Removing b slides nothing under a's fade: a goes first, then b.
    for (int f = 0; f < 9; ++f) world.Tick(0.05f);
    ASSERT_EQ(s.decals().size(), 1u);
    EXPECT_EQ(s.decals()[0]->decal, b);
    for (int f = 0; f < 5; ++f) world.Tick(0.05f);
    EXPECT_TRUE(s.decals().empty());
}

TEST_F(SqueezerTest, DecalWithoutFullStrengthLeavesAtOnce) {
    Squeezer& s = Make(FlatGrid(2, 1.f), RedTexture(1, 1, 128));
    s.decalMaxAlpha = 0;
    auto d = std::make_shared<Squeezer::Decal>();
    s.AddDecal(d);
    world.Tick(0.05f);
    s.RemoveDecal(d);
    EXPECT_TRUE(s.decals().empty());
}

// ---- Sound ----

TEST_F(SqueezerTest, SoundIsPannedToTheScreenSideAndSilentWhenSwitchedOff) {
    AudioSystem::Install(world, AudioOutput::Silent);
    const int savedW = Screen::Width(), savedH = Screen::Height();
    Screen::SetSize(400, 800);
    Squeezer& s = Make(FlatGrid(2, 1.f), RedTexture(1, 1, 128));
    s.soundStereoPower = 2;
    s.soundPrefab = Prefab{"Squish", [](World& w) -> GameObject& {
                               GameObject& o = w.CreateObject("Squish");
                               o.AddComponent<AudioSource>();
                               return o;
                           }};
    const auto copies = [&] {
        std::vector<AudioSource*> found;
        for (auto& o : world.objects())
            if (!o->isDestroyed() && o->name == "Squish") found.push_back(o->GetComponent<AudioSource>());
        return found;
    };
    GameManager::soundOn = false;
    s.AddSoundAtScreenPosition({300, 10});
    EXPECT_TRUE(copies().empty());
    GameManager::soundOn = true;
    s.AddSoundAtScreenPosition({300, 10});
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_FLOAT_EQ(copies()[0]->panStereo(), (300.f / 400.f - 0.5f) * 2.f);
    world.Tick(0.02f);  // a copy without a clip lasts no time
    EXPECT_TRUE(copies().empty());
    Screen::SetSize(savedW, savedH);
    GameManager::ResetForLaunch();
}

}  // namespace
}  // namespace tb::test

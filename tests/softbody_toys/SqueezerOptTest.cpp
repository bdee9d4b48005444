/*
 * Drives a squeezable cat toy in a small headless world and checks what its touches do: turning
 * the toy, denting its mesh, drawing decals, playing sounds and giving haptic taps. The fixture
 * builds the world and camera, MakeToy adds a fully wired toy, and the tests then call StartTouch,
 * UpdateTouch and StopTouch directly and step time with Frames. Results are read back from the
 * toy's transform, the mesh of its filter, the drawer's queue, the world's object list and the
 * captured log. Screen size, the random seed and the sound switch are global, so the fixture sets
 * them before each test.
 */
#include "softbody/toys/SqueezerOpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/SquishyMeshes.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "softbody/toys/DecalDrawer.h"
#include "softbody/toys/SqueezeCaches.h"
#include "state/GameManager.h"

namespace tb {
namespace {

// Folds an angle into (-180, 180] so that one read as 0 to 360 can be compared with a signed one:
// 300 becomes 660, then 300, and comes back as -60. The added 360 covers inputs down to -360,
// because fmod keeps the sign of its first argument.
float Normalized(float a) {
    const float b = std::fmod(a + 360.f, 360.f);
    return b > 180.f ? b - 360.f : b;
}

// The cat toy at the origin on its pivot, a camera 5 units before it looking
// along +z, a decal drawer, and a squish sound. Frames last 1/50 s.
class SqueezerOptTest : public ::testing::Test {
protected:
    // The world owns the objects, so the raw pointers below hold only while it lives and their
    // objects are not destroyed. MakeToy overwrites toy, filter and drawer, which therefore refer
    // to the latest toy.
    World world;
    Haptics* haptics = nullptr;
    GameObject* toy = nullptr;
    MeshFilter* filter = nullptr;
    DecalDrawer* drawer = nullptr;
    Camera* camera = nullptr;
    int savedWidth = 0, savedHeight = 0;
    std::shared_ptr<Mesh> asset = SquishyMeshes::SquishyCat();

    // The width of 1000 is what the pan cases count on, and the old size is kept so that TearDown
    // can put it back for other tests in the same process.
    void SetUp() override {
        savedWidth = Screen::Width();
        savedHeight = Screen::Height();
        Screen::SetSize(1000, 2000);
        Random::Seed(3);
        GameManager::soundOn = true;
        haptics = &Haptics::Install(world);
        GameObject& eye = world.CreateObject("Main Camera");
        eye.tag = "MainCamera";
        eye.transform().SetPosition({0, 0, -5});
        camera = &eye.AddComponent<Camera>();
    }
    void TearDown() override {
        Screen::SetSize(savedWidth, savedHeight);
        Graphics::ClearQueuedDraws();
    }
    // The toy, set up as the scene would set it; `edit` changes the scene data first.
    SqueezerOpt& MakeToy(const std::function<void(SqueezerOpt&)>& edit = {}) {
        // The toy stays inactive while its fields are filled, so set-up sees the finished scene
        // data when SetActive(true) runs. Tests that expect set-up errors must therefore open
        // their LogCapture before calling this.
        GameObject& pivot = world.CreateObject("SquishyCatHolder");
        toy = &world.CreateObject("SquishyCat", &pivot.transform());
        toy->SetActive(false);
        filter = &toy->AddComponent<MeshFilter>();
        filter->SetSharedMesh(asset);
        drawer = &world.CreateObject("SquishyCatDecals", &toy->transform()).AddComponent<DecalDrawer>();
        auto& opt = toy->AddComponent<SqueezerOpt>();
        opt.camera = *camera;
        opt.meshFilter = *filter;
        opt.decalDrawer = *drawer;
        opt.verticesCache = SqueezeCaches::For(asset);
        // The object's name matters: Sounds() and the pan test find the copies by "Squish".
        opt.soundsPrefabs = {Prefab{"Squish", [](World& w) -> GameObject& {
                                        GameObject& o = w.CreateObject("Squish");
                                        o.AddComponent<AudioSource>();
                                        return o;
                                    }}};
        // Runs after the defaults are in place, so an edit can replace or damage any of them
        // before set-up reads them.
        if (edit) edit(opt);
        toy->SetActive(true);
        return opt;
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.Tick(1.f / 50.f);
            // Nothing renders here, so the draws queued by a tick are dropped before they pile up.
            Graphics::ClearQueuedDraws();
        }
    }
    // The asset vertex nearest (x, y) on the side facing the camera, in world space.
    Vec3 Front(float x, float y) const {
        // Only x and y count for the distance, and z < 0 picks the camera's side. The search uses
        // the asset's rest shape, so dents do not move the result, but the toy's current turn
        // does. With no vertex on that side the toy's origin would be returned.
        Vec3 best(0.f);
        float nearest = 1e9f;
        for (Vec3 v : asset->vertices())
            if (const float d = glm::distance(Vec2(v), Vec2(x, y)); v.z < 0 && d < nearest) {
                nearest = d;
                best = v;
            }
        return toy->transform().TransformPoint(best);
    }
    int Sounds() const {
        int n = 0;
        // Destroyed objects can still be in the list, so they are skipped.
        for (const auto& o : world.objects())
            if (o->name == "Squish" && !o->isDestroyed()) ++n;
        return n;
    }
};

// A toy posed at toyEuler is asked to turn by turnEuler; in is the expected part within the limits
// and out the expected rest. For YCutAtSixty, 50 + 20 = 70 passes the limit of 60, so 10 is
// allowed and 10 is left over.
struct TurnCase {
    const char* name;
    Vec3 toyEuler;
    Vec3 turnEuler;
    Vec3 limits;
    Vec3 in;
    Vec3 out;
};

class TurnLimitsTest : public SqueezerOptTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnLimitsTest, SplitsATurnIntoAllowedAndRest) {
    const TurnCase c = GetParam();
    SqueezerOpt& opt = MakeToy([&](SqueezerOpt& o) { o.rotationAngleLimit = c.limits; });
    toy->transform().SetLocalEulerAngles(c.toyEuler);
    const auto [in, out] = opt.GetInAndOutConstrainsRotation(Quaternion::Euler(c.turnEuler));
    for (int k = 0; k < 3; ++k) {
        // The angles are compared raw, without Normalized, so a rest of 360 does not pass for 0.
        EXPECT_NEAR(in[k], c.in[k], 1e-3f) << "axis " << k;
        EXPECT_NEAR(out[k], c.out[k], 1e-3f) << "axis " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnLimitsTest,
    ::testing::Values(TurnCase{"WithinLimits", {0, 10, 0}, {0, 20, 0}, {180, 60, 30}, {0, 20, 0}, {0, 0, 0}},
                      TurnCase{"YCutAtSixty", {0, 50, 0}, {0, 20, 0}, {180, 60, 30}, {0, 10, 0}, {0, 10, 0}},
                      TurnCase{"ZCutAtThirty", {0, 0, 0}, {0, 0, 45}, {180, 60, 30}, {0, 0, 30}, {0, 0, 15}},
                      // A leftward turn reads near 360: allowed whole, yet its rest is not zero.
                      TurnCase{"NegativeTurnLeavesARest", {0, 0, 0}, {0, -20, 0}, {180, 60, 30}, {0, -20, 0}, {0, 360, 0}},
                      // A toy past its limit goes back to it even when no turn is asked.
                      TurnCase{"PastTheLimitTurnsBack", {0, 70, 0}, {0, 0, 0}, {180, 60, 30}, {0, -10, 0}, {0, 10, 0}},
                      TurnCase{"NegativeLimitCountsAsItsSize", {0, 50, 0}, {0, 20, 0}, {180, -60, 30}, {0, 10, 0}, {0, 10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The part of a drag that the turn cannot take up must show as a shift of the touch point in the
// toy's own space. Dragging towards +x turns the toy by a negative y angle, which is read back
// near 300 and folded to -60.
TEST_F(SqueezerOptTest, OneTouchTurnsTheToyUpToItsLimitThenSlides) {
    SqueezerOpt& opt = MakeToy();
    const Vec3 start = Front(0, 0);
    opt.StartTouch(0, start, {0, 0, -1});
    // Asks for about 70 degrees about y: 60 are allowed, and the touch point moves.
    opt.UpdateTouch(0, start + Vec3(1.5f, 0, 0));
    EXPECT_NEAR(Normalized(toy->transform().localEulerAngles().y), -60.f, 1e-3f);
    const Touch t = opt.GetTouchFromJob(0);
    EXPECT_GT(glm::distance(t.localCurrentPosition, t.localInitPosition), 0.01f);
}

// With the turn ruled out, the whole drag has to appear as the touch's local shift. Each finger
// moves 0.1 in x and 0.1 in y, a length of sqrt(0.01 + 0.01) = sqrt(0.02), about 0.141.
TEST_F(SqueezerOptTest, TwoTouchesNeverTurnTheToy) {
    SqueezerOpt& opt = MakeToy();
    opt.StartTouch(0, Front(-0.3f, 0), {0, 0, -1});
    opt.StartTouch(1, Front(0.3f, 0), {0, 0, -1});
    opt.UpdateTouch(0, Front(-0.3f, 0) + Vec3(-0.1f, 0.1f, 0));
    opt.UpdateTouch(1, Front(0.3f, 0) + Vec3(0.1f, 0.1f, 0));
    EXPECT_EQ(toy->transform().localRotation(), Quaternion::Identity());
    for (int id : {0, 1}) {
        const Touch t = opt.GetTouchFromJob(id);
        EXPECT_NEAR(glm::distance(t.localCurrentPosition, t.localInitPosition), std::sqrt(0.02f), 1e-4f);
    }
}

TEST_F(SqueezerOptTest, IdsOutsideTheSlotsOnlyWarn) {
    SqueezerOpt& opt = MakeToy();
    LogCapture log;
    // The slots are 0 to 3, so 4 is the first id past the end. Three ids through three calls give
    // the nine lines counted below, which leaves no room for any other message.
    for (int id : {4, -1, 1000}) {
        opt.StartTouch(id, Front(0, 0), {0, 0, -1});
        opt.UpdateTouch(id, Front(0.1f, 0));
        opt.StopTouch(id);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can't add touch with id more than 4"), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can't update tocuh with id more than 4"), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can't stop touch with id more than 4"), 3);
    EXPECT_EQ(log.Lines().size(), 9u);
    EXPECT_EQ(opt.GetTouchCount(), 0);
    EXPECT_EQ(Sounds(), 0);

    log.Clear();
    // Reading a bad slot is reported as an error, unlike the warnings above, and still hands back
    // an inactive touch.
    EXPECT_FALSE(opt.GetTouchFromJob(4).isActive);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTouchFromJob: there is no touch slot 4; ids run from 0 to 3"));
}

// The tap count adds up over the whole test, while Sounds() sees only objects still alive, so the
// later steps check taps. A tap shares the sound's gate and its switch.
TEST_F(SqueezerOptTest, SoundsComeAtMostTwiceASecondAndOnlyWithSoundOn) {
    SqueezerOpt& opt = MakeToy();
    opt.StartTouch(0, Front(0, 0), {0, 0, -1});
    opt.StartTouch(1, Front(0.2f, 0), {0, 0, -1});  // gate shut: a decal, no sound, no tap
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(haptics->TotalCount(), 1);
    ASSERT_NE(opt.decalCoroutine(1), nullptr);
    // 26 frames of 0.02 s make 0.52 s, just past the half second, so rounding at exactly 25 frames
    // cannot decide the result.
    Frames(26);
    opt.StartTouch(2, Front(-0.2f, 0), {0, 0, -1});
    EXPECT_EQ(haptics->TotalCount(), 2);
    Frames(26);
    GameManager::soundOn = false;
    opt.StartTouch(3, Front(0, 0.2f), {0, 0, -1});
    EXPECT_EQ(haptics->TotalCount(), 2);
    GameManager::soundOn = true;
}

// On the 1000 wide screen the expected pan is x / 1000 - 0.5: the left edge gives -0.5, the middle
// 0 and the right edge 0.5.
struct PanCase {
    float screenX;
    float pan;
};
class SoundPanTest : public SqueezerOptTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(SoundPanTest, PansByTheTouchsSideOfTheScreen) {
    SqueezerOpt& opt = MakeToy();
    opt.AddSoundAtScreenPosition({GetParam().screenX, 700});
    // The copy is looked up before any tick, while it is sure to exist.
    AudioSource* source = nullptr;
    for (const auto& o : world.objects())
        if (o->name == "Squish") source = o->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_NEAR(source->panStereo(), GetParam().pan, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Edges, SoundPanTest, ::testing::Values(PanCase{0, -0.5f}, PanCase{500, 0}, PanCase{1000, 0.5f}));

// Strengths queued for the drawer in one frame, in order.
std::vector<float> Queued(const DecalDrawer& d) {
    std::vector<float> p;
    for (const DecalDrawData& q : d.decalsData) p.push_back(q.power);
    return p;
}

TEST_F(SqueezerOptTest, DecalStoppedInItsFadeInFadesOutFromWhereItWas) {
    Frames();  // touches come inside frames of 1/50 s
    SqueezerOpt& opt = MakeToy();
    opt.StartTouch(0, Front(0, 0), {0, 0, -1});
    EXPECT_EQ(Queued(*drawer), std::vector<float>{0.f});  // first draw at strength 0
    Frames(10);
    // Read before StopTouch, since the slot lets go of its decal there and would return null.
    const float reached = opt.decalCoroutine(0)->decal.power;
    EXPECT_NEAR(reached, 0.4f, 1e-4f);  // 10 of 25 frames of fade-in
    opt.StopTouch(0);
    EXPECT_EQ(opt.decalCoroutine(0), nullptr);
    std::vector<float> out;
    // The cap of 40 frames makes a fade that never ends fail the size check below instead of
    // hanging the test. Steps of 0.04 give 0.4, 0.36 and so on down to 0, which is 11 draws.
    for (int i = 0; i < 40; ++i) {
        Frames();
        const auto q = Queued(*drawer);
        if (q.empty()) break;
        ASSERT_EQ(q.size(), 1u);
        out.push_back(q[0]);
    }
    // 0.4 of the fade-out time: 10 frames down from 0.4 (one more when the
    // timer's rounding leaves a sliver), then the last draw at 0.
    ASSERT_GE(out.size(), 11u);
    ASSERT_LE(out.size(), 12u);
    EXPECT_NEAR(out.front(), 0.4f, 1e-4f);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i], out[i - 1]);
    EXPECT_EQ(out.back(), 0.f);
}

TEST_F(SqueezerOptTest, RestartingASlotHidesItsOldDecalAndStartsANewOne) {
    SqueezerOpt& opt = MakeToy();
    opt.StartTouch(0, Front(0, 0), {0, 0, -1});
    // The fade-in takes 25 frames, so 30 are enough to reach full strength.
    Frames(30);  // held at full strength
    // Holding the handle keeps the old decal readable after the slot has moved on to the new one.
    const auto first = opt.decalCoroutine(0);
    opt.StartTouch(0, Front(0.3f, 0), {0, 0, -1});
    EXPECT_TRUE(first->needToHide);
    EXPECT_NE(opt.decalCoroutine(0), first);
    Frames();
    const auto q = Queued(*drawer);
    ASSERT_EQ(q.size(), 2u);  // the old one fading out, the new one fading in
    EXPECT_LT(q[0], 1.f);
    EXPECT_GT(q[0], 0.9f);
    // One frame of the 25 in the fade-in: 1 / 25 = 0.04.
    EXPECT_NEAR(q[1], 0.04f, 1e-4f);
}

TEST_F(SqueezerOptTest, PressDentsTheOwnMeshWithSeamsClosedAndLeavesTheAsset) {
    SqueezerOpt& opt = MakeToy();
    EXPECT_FLOAT_EQ(drawer->size, 0.2f);
    EXPECT_FLOAT_EQ(drawer->depth, 0.6f);
    EXPECT_EQ(drawer->mesh, filter->mesh());
    // A copy taken before the press; a reference would change along with the asset and hide a
    // write to it.
    const std::vector<Vec3> rest = asset->vertices();
    opt.StartTouch(0, Front(0, 0), {0, 0, -1});
    Frames(30);
    const auto& own = filter->mesh()->vertices();
    ASSERT_NE(filter->mesh(), asset);
    EXPECT_EQ(asset->vertices(), rest);
    float deepest = 0;
    for (size_t i = 0; i < rest.size(); ++i) deepest = std::max(deepest, glm::distance(own[i], rest[i]));
    EXPECT_GT(deepest, 0.1f);
    // Each cache entry stands for one point that several mesh vertices may share. The copies must
    // match exactly, as the smallest difference would open a crack in the surface.
    for (const VertexCache& e : SqueezeCaches::For(asset))
        for (int d : e.duplicatedMeshIndexes) ASSERT_EQ(own[size_t(d)], own[size_t(e.index)]);
    // The bounds were set once to hold any dent.
    EXPECT_GE(filter->mesh()->bounds().extents.x, asset->bounds().extents.x + 0.4f - 1e-5f);
}

TEST_F(SqueezerOptTest, ReleasedToyReturnsToRestAndThenIsLeftAlone) {
    SqueezerOpt& opt = MakeToy();
    opt.StartTouch(0, Front(0, 0), {0, 0, -1});
    Frames(20);
    opt.StopTouch(0);
    // 700 frames, or 14 s, give the dent time to relax. The shape is then compared within 1e-3,
    // because the return need not end exactly on the rest position.
    Frames(50 * 14);
    EXPECT_GT(opt.settledFrames(), 0);
    const auto& own = filter->mesh()->vertices();
    for (size_t i = 0; i < own.size(); ++i) ASSERT_LT(glm::distance(own[i], asset->vertices()[i]), 1e-3f);
}

TEST_F(SqueezerOptTest, NoFittingCacheOrMeshLeavesTheRestMeshWithOneError) {
    struct BadCase {
        const char* error;
        std::function<void(SqueezerOpt&)> spoil;
    };
    // In order: an empty cache, one entry too few, an entry whose position is 0.1 off its vertex,
    // a vertex claimed by two entries, and no mesh filter at all.
    const BadCase cases[] = {
        {"Need to create cache in editor. Find script in inspector. Right click. Recreate cache",
         [](SqueezerOpt& o) { o.verticesCache.clear(); }},
        {"SqueezerOpt SquishyCat: the vertex cache does not fit the mesh; the toy is not squeezed",
         [](SqueezerOpt& o) { o.verticesCache.pop_back(); }},
        {"SqueezerOpt SquishyCat: the vertex cache does not fit the mesh; the toy is not squeezed",
         [](SqueezerOpt& o) { o.verticesCache[5].position.x += 0.1f; }},
        {"SqueezerOpt SquishyCat: the vertex cache does not fit the mesh; the toy is not squeezed",
         [](SqueezerOpt& o) { o.verticesCache[5].duplicatedMeshIndexes.push_back(o.verticesCache[6].index); }},
        {"SqueezerOpt SquishyCat: no mesh to squeeze", [](SqueezerOpt& o) { o.meshFilter = Ref<MeshFilter>(); }},
    };
    for (const BadCase& c : cases) {
        // A fresh capture for each case, so the exact comparison below proves one error and
        // nothing else.
        LogCapture log;
        SqueezerOpt& opt = MakeToy([&](SqueezerOpt& o) { c.spoil(o); });
        EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Error, c.error}}));
        EXPECT_EQ(opt.simulation(), nullptr);
        opt.StartTouch(0, Front(0, 0), {0, 0, -1});
        Frames(3);
        // The fixture's own filter pointer is used, so this also works in the case that cleared
        // the toy's reference.
        EXPECT_EQ(filter->mesh()->vertices(), asset->vertices());
        // Destroying the pivot takes the toy and its decals with it, so the next case starts
        // without them.
        world.DestroyImmediate(toy->transform().parent()->gameObject());
    }
}

TEST_F(SqueezerOptTest, MissingSceneDataIsReportedOnceAndTheRestWorks) {
    LogCapture log;
    SqueezerOpt& opt = MakeToy([](SqueezerOpt& o) {
        o.camera = Ref<Camera>();
        o.decalDrawer = Ref<DecalDrawer>();
        o.soundsPrefabs.clear();
    });
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>{
                  {LogLevel::Error, "SqueezerOpt SquishyCat: no camera; presses go along the toy's +z and sounds are not panned"},
                  {LogLevel::Error, "SqueezerOpt SquishyCat: no decal drawer; touches leave no mark"},
                  {LogLevel::Error, "SqueezerOpt SquishyCat: no squish sounds; touches are silent"}}));
    // The toy is not turned, so its +z is also the camera's direction and the fallback press still
    // dents the front. The tap comes even though there is no sound to play.
    opt.StartTouch(0, Front(0, 0), {0, 0, -1});
    Frames(20);
    EXPECT_EQ(haptics->TotalCount(), 1);
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_NE(filter->mesh()->vertices(), asset->vertices());
}

// No Frames call may come before MakeToy here, or the clock would hold 1/50 s. The job's speeds
// are per-second rates times the frame time, 1 x 1/60 and 5 x 1/60; a duration of 0 would make
// both 0.
TEST_F(SqueezerOptTest, SetUpInAFrameWithoutDurationTakesSixtiethsOfASecond) {
    // Set up outside any frame: the clock says 0 s since the last one.
    SqueezerOpt& opt = MakeToy();
    ASSERT_NE(opt.simulation(), nullptr);
    EXPECT_FLOAT_EQ(opt.simulation()->Job().returnSpeed, 1.f / 60.f);
    EXPECT_FLOAT_EQ(opt.simulation()->Job().pressureSpeed, 5.f / 60.f);
}

}  // namespace
}  // namespace tb

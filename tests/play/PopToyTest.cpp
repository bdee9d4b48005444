// Pop toys in the built scene, popped through the finger pressers by real
// contacts.
#include "PlayTestSupport.h"
#include "assets/ToyLooks.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "play/ModelManager.h"
#include "platform/services/PlayerPrefs.h"
#include "state/GameManager.h"

namespace tb::test {
namespace {

// Puts the round pop toy into the play scene and gives short ways to read its bubbles. A bubble's
// state shows in two places: its collider is on while it can be popped, and its first blend shape
// runs from 0 (standing out) to 100 (pushed in).
class PopToyTest : public PlayWorldTest {
protected:
    ModelManager* model = nullptr;
    void SetUp() override {
        PlayWorldTest::SetUp();
        // The snapshot and the toy's name must be in place before LoadToys, because that call
        // already lets the scene start.
        Snapshot("PopRound");
        GameManager::ObjName = "PopRound.png";
        LoadToys();
        model = Named("PopRound").GetComponent<ModelManager>();
        ASSERT_NE(model, nullptr);
    }
    // Bubble("SideA", 4) looks up "PopRound/SideA/Bubble4". Named throws when there is no such
    // object, so the reference can be used unchecked.
    GameObject& Bubble(const char* side, int i) { return Named(std::string("PopRound/") + side + "/Bubble" + std::to_string(i)); }
    static bool ColliderOn(GameObject& o) { return o.GetComponent<Collider>()->enabled(); }
    static float Weight(GameObject& o) { return o.GetComponent<SkinnedMeshRenderer>()->GetBlendShapeWeight(0); }
};

TEST_F(PopToyTest, ATapOnABubbleCentrePopsItAloneAndPaysOneCoin) {
    Tap(Bubble("SideA", 0));
    Seconds(0.3f);
    EXPECT_FALSE(ColliderOn(Bubble("SideA", 0)));
    EXPECT_FLOAT_EQ(Weight(Bubble("SideA", 0)), 100.f);
    // The neighbours must stay armed: a presser that reached past the tapped bubble would switch
    // off one of these colliders.
    for (int i = 1; i < 12; ++i) EXPECT_TRUE(ColliderOn(Bubble("SideA", i))) << i;
    // Both paths hear the one contact; it pays once.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1);
    EXPECT_EQ(model->bubbleCount, 1);
    // The presser rests once its finger is up, so it cannot pop anything between taps.
    EXPECT_FALSE(Named("PopFinger0").GetComponent<Collider>()->enabled());
}

// As drawn after a pop: the bubble lies wholly behind the toy's face, sunk
// into the body as deep as a hollow goes, and faces the camera (lit as a
// dimple), not flattened into the face where it would flicker against it.
TEST_F(PopToyTest, APoppedBubbleIsDrawnAsAHollowSunkIntoTheBody) {
    GameObject& bubble = Bubble("SideA", 4);
    Tap(bubble);
    Seconds(0.3f);
    auto* skin = bubble.GetComponent<SkinnedMeshRenderer>();
    Mesh drawn;
    // The baked mesh has the blend shape applied, so the checks measure the pushed-in form and not
    // the resting one.
    skin->BakeMesh(drawn);
    const Transform& toy = Named("PopRound").transform();
    const float face = -ToyLooks::kPopHalfThickness;  // the camera looks along +z
    float deepest = face;
    for (size_t i = 0; i < drawn.vertices().size(); ++i) {
        // Going through world space into the toy's own space keeps the toy's place and turn out of
        // the numbers. Depth grows with z there, so the largest z is the bottom of the hollow.
        const Vec3 p = toy.InverseTransformPoint(bubble.transform().TransformPoint(drawn.vertices()[i]));
        EXPECT_GE(p.z, face - 1e-5f) << "vertex " << i << " stands out of the face";
        deepest = std::max(deepest, p.z);
        const Vec3 n = toy.InverseTransformDirection(bubble.transform().TransformDirection(drawn.normals()[i]));
        EXPECT_LT(n.z, 0.f) << "normal " << i << " faces away from the camera";
    }
    EXPECT_NEAR(deepest, face + ToyLooks::kBubbleDepth, 1e-4f);
}

TEST_F(PopToyTest, ClearingASideTurnsTheToyAfterTheLastPushInArmsTheBackAndSpringsTheFrontOut) {
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(ColliderOn(Bubble("SideB", i)));
    const Vec3 rest = Named("PopRound").transform().position();
    for (int i = 0; i < 12; ++i) {
        // Bubble 5, for example, goes to finger 1. The three frames after each tap last only 0.06
        // s, so the last bubble is still moving when the loop ends.
        Tap(Bubble("SideA", i), i % 4);  // four fingers take turns
        Frames(3);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 12);
    EXPECT_TRUE(model->isFirstSide);  // the last push-in is still running
    int frames = 0;
    // The limit of 50 frames is one second; a toy that never turns then fails the next check
    // instead of hanging the test.
    while (model->isFirstSide && frames < 50) {
        Frames();
        ++frames;
    }
    ASSERT_FALSE(model->isFirstSide);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(ColliderOn(Bubble("SideB", i))) << i;
        EXPECT_FALSE(ColliderOn(Bubble("SideA", i))) << i;
    }
    // The front stays pushed in at first and springs out between 0.1 and 0.2 s after the turn
    // begins.
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(Weight(Bubble("SideA", 3)), 100.f);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(Weight(Bubble("SideA", 3)), 0.f);
    Seconds(1.f);
    const Transform& t = Named("PopRound").transform();
    EXPECT_NEAR(t.localEulerAngles().y, 180.f, 0.5f);
    EXPECT_NEAR(glm::distance(t.position(), rest), 0.f, 1e-3f);
    // The back is in front now and pops as the front did.
    Tap(Bubble("SideB", 5));
    Seconds(0.3f);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 13);
    EXPECT_FALSE(ColliderOn(Bubble("SideB", 5)));
}

TEST_F(PopToyTest, TurnsThatOverlapBringTheToyBackToItsStand) {
    const Vec3 rest = Named("PopRound").transform().position();
    // One short of the total, so the next IncrementCounter starts a turn without any bubble being
    // pressed.
    model->bubbleCount = model->totalBubbleCount - 1;
    model->IncrementCounter();
    Seconds(0.1f);  // mid-lift
    model->bubbleCount = model->totalBubbleCount - 1;
    // The second turn starts while the toy is off its stand. Taking that lifted position as the
    // one to return to would leave the toy displaced at the end. Two turns also bring the first
    // side back.
    model->IncrementCounter();
    Seconds(1.5f);
    EXPECT_NEAR(glm::distance(Named("PopRound").transform().position(), rest), 0.f, 1e-3f);
    EXPECT_TRUE(model->isFirstSide);
}

TEST_F(PopToyTest, PopSoundFollowsBothMusicAndSoundSwitches) {
    struct Case {
        bool music, sound, heard;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    int i = 0;
    for (const Case& c : cases) {
        GameManager::musicnOn = c.music;
        GameManager::soundOn = c.sound;
        const size_t before = world.objects().size();
        // Each case takes a fresh bubble, since a popped one has its collider off and would stay
        // silent whatever the switches say.
        Tap(Bubble("SideA", i++));
        // An independent sound plays on an object of its own.
        bool heard = false;
        // New objects are looked for from the old count onwards, so sources that were in the scene
        // before the tap do not count.
        for (size_t k = before; k < world.objects().size(); ++k)
            heard |= world.objects()[k]->GetComponent<AudioSource>() != nullptr;
        EXPECT_EQ(heard, c.heard) << "music " << c.music << " sound " << c.sound;
    }
}

TEST(PopCountTest, ACountUnlikeASideWarnsAtStart) {
    World world;
    LogCapture log;
    GameObject& toy = world.CreateObject("Pop");
    auto& m = toy.AddComponent<ModelManager>();
    // Three agrees with the second side but not with the first, which has two bubbles, so exactly
    // one warning is due.
    m.totalBubbleCount = 3;
    m.firstSide = {world.CreateObject("a"), world.CreateObject("b")};
    m.secondSide = {world.CreateObject("c"), world.CreateObject("d"), world.CreateObject("e")};
    world.Tick(0.02f);
    int warnings = 0;
    for (const LogLine& l : log.Lines())
        warnings += l.level == LogLevel::Warning && l.text == "The pop toy turns after 3 bubbles but a side has 2";
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace tb::test

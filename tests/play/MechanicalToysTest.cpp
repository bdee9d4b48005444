// The spinner, the tap toys, the breaking toy, the lighting toy and the stick
// stages, in the built scene unless a smaller fixture shows the fault.
#include <algorithm>

#include "PlayTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/touch/FingerGrab.h"
#include "play/DoggyController.h"
#include "play/FidgetScript.h"
#include "play/LightAnim.h"
#include "play/ManBreakController.h"
#include "state/CoinBalance.h"
#include "state/GameManager.h"

namespace tb::test {
namespace {

// Show puts one toy on stage through the play scene's own startup, and the two counters let a test
// read coins and warnings without knowing the scene's layout. The suites for the spinner, tap
// toys, robot, cube, water gun, sticks and lighting build on it.
class ToyTest : public PlayWorldTest {
protected:
    // The snapshot and ObjName are set before LoadToys because the scene picks its toy while it
    // starts; set afterwards, they would leave the toy inactive and the assertion would fail.
    void Show(const std::string& toy) {
        Snapshot(toy);
        GameManager::ObjName = toy;
        LoadToys();
        ASSERT_TRUE(Named(toy).activeInHierarchy());
    }
    // A coin is a child of CoinSpawner only while it flies, so the count drops back to 0 once it
    // lands. Tests therefore read it soon after the gesture and read the stored "Coin" balance
    // after a wait. The lighting stage keeps its coins under LightCoins instead.
    int CoinsInFlight() { return int(Named("CoinSpawner").transform().children().size()); }
    // Both the level and the whole text must match, so a reworded message counts as 0.
    int Warnings(const LogCapture& log, const std::string& text) {
        int n = 0;
        for (const LogLine& l : log.Lines()) n += l.level == LogLevel::Warning && l.text == text;
        return n;
    }
};

// ---- Spinner ----

struct SwipeCase {
    const char* label;
    // Sideways finger travel in screen pixels; its sign is the direction of the swipe and 0 makes
    // the gesture a tap.
    float dx;
    bool soundOn;
    int spin;  // sign of the rotor's spin afterwards, 0: still
    int coins;
    bool hum;
};

class SpinnerSwipeTest : public ToyTest, public ::testing::WithParamInterface<SwipeCase> {};

// Each case presses on the spinner, moves by dx and releases, then reads the rotor's spin, the
// coins in flight, the hum and the haptics after the same seven frames.
TEST_P(SpinnerSwipeTest, ASwipeSpinsItsWayAndPaysATapStopsIt) {
    const SwipeCase& c = GetParam();
    Show("Spinner");
    GameManager::soundOn = c.soundOn;
    Rigidbody& rotor = *Named("Spinner/Rotor").GetComponent<Rigidbody>();
    // The starting spin of 5 gives the cases something to overcome: a tap has to stop it, and a
    // left swipe has to turn it negative instead of merely starting from rest.
    rotor.SetAngularVelocity({0, 0, 5});  // already spinning
    const Vec2 at = ScreenPoint(Named("Spinner"));
    Down(0, at);
    Frames();
    Move(0, at + Vec2(c.dx, 0));
    Frames();
    Up(0, at + Vec2(c.dx, 0));
    Frames(2);
    // Haptics from the press and the release are dropped here, so the counts below come only from
    // the five frames of spinning that follow.
    haptics->Clear();
    Frames(5);
    const float w = rotor.angularVelocity().z;
    // Speeds within 0.5 of zero count as still, so a small leftover does not decide the sign: 0.3
    // gives 0, -2 gives -1.
    EXPECT_EQ(w > 0.5f ? 1 : w < -0.5f ? -1 : 0, c.spin) << w;
    EXPECT_EQ(CoinsInFlight(), c.coins);
    auto* hum = Named("Spinner").GetComponent<AudioSource>();
    EXPECT_EQ(hum->isPlaying(), c.hum);
    // With sound off the hum is still expected to play, only at volume 0, and the spin must not
    // buzz either.
    if (!c.soundOn) {
        EXPECT_EQ(hum->volume(), 0.f);
        EXPECT_EQ(haptics->TotalCount(), 0);
    } else if (c.spin != 0) {
        EXPECT_GT(haptics->TotalCount(), 0);  // fast spinning buzzes
    }
}

// The label becomes part of the test's name, so it has to be unique in the suite and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Swipes, SpinnerSwipeTest,
                         ::testing::Values(SwipeCase{"Right", 300, true, 1, 1, true},
                                           SwipeCase{"Left", -300, true, -1, 1, true},
                                           SwipeCase{"Tap", 0, true, 0, 0, false},
                                           SwipeCase{"RightSilent", 300, false, 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ToyTest, ASpinKeepsGoingForSeconds) {
    Show("Spinner");
    const Vec2 at = ScreenPoint(Named("Spinner"));
    Down(0, at);
    Frames();
    // No Move comes before this release, so the 300 pixels must be taken from where the finger was
    // pressed and where it was lifted.
    Up(0, at + Vec2(300, 0));
    Frames();
    Seconds(3);
    EXPECT_GT(std::abs(Named("Spinner/Rotor").GetComponent<Rigidbody>()->angularVelocity().z), 2.f);
}

// ---- Tap toys ----

TEST_F(ToyTest, EveryTapToyTrickLastsAtMostOneAndAHalfSecondsAndEndsInLanding) {
    // No toy is put on show: the clips and their events are read straight from the controllers,
    // which the inactive toys already carry.
    LoadToys();
    for (const char* name : {"Doggy", "Penguin", "Boat", "Plane"}) {
        auto* tap = Named(name).GetComponent<DoggyController>();
        ASSERT_NE(tap, nullptr) << name;
        ASSERT_EQ(tap->animName.size(), 3u) << name;
        for (const std::string& state : tap->animName) {
            const AnimatorState* s = tap->animator->controller->FindState(state);
            ASSERT_TRUE(s && s->clip) << name << " " << state;
            EXPECT_LE(s->clip->length, 1.5f);
            ASSERT_FALSE(s->clip->events.empty());
            // The last event has to be Landing and sit exactly at the clip's end. The tap tests
            // rely on this: a toy takes no new tap until it lands, and their waits of 1.6 s cover
            // the longest allowed clip of 1.5 s.
            EXPECT_EQ(s->clip->events.back().function, "Landing") << name << " " << state;
            EXPECT_FLOAT_EQ(s->clip->events.back().time, s->clip->length);
        }
    }
}

TEST_F(ToyTest, TapsPlayTheTricksInTurnAndWaitForTheLanding) {
    Show("Doggy");
    GameObject& dog = Named("Doggy");
    Animator& animator = *dog.GetComponent<Animator>();
    std::vector<std::string> played;
    // Four rounds over three tricks make the last tap wrap round to the first trick.
    for (int i = 0; i < 4; ++i) {
        Tap(dog);
        played.push_back(animator.currentState());
        Tap(dog);  // mid-trick: ignored
        EXPECT_EQ(animator.currentState(), played.back());
        Seconds(1.6f);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"Jump", "Spin", "Wiggle", "Jump"}));
    // The last trick's coins are still on their way when the loop ends; this wait lets them reach
    // the balance before it is read.
    Seconds(1.1f);
    // The bounds allow one to three coins for each of the four tricks: 4 x 1 = 4 and 4 x 3 = 12.
    EXPECT_GE(PlayerPrefs::GetInt("Coin"), 4);
    EXPECT_LE(PlayerPrefs::GetInt("Coin"), 12);
}

TEST_F(ToyTest, ATapToyWithNoTricksWarnsAndIgnoresTheTap) {
    Show("Penguin");
    // The list is emptied after the scene has started, so the tap itself meets the empty list. The
    // collider must stay enabled afterwards, or the toy could not be tapped again.
    Named("Penguin").GetComponent<DoggyController>()->animName.clear();
    LogCapture log;
    Tap(Named("Penguin"));
    EXPECT_EQ(Warnings(log, "The tap toy Penguin has no animation to play"), 1);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_TRUE(Named("Penguin").GetComponent<Collider>()->enabled());
}

// ---- Breaking toy ----

TEST_F(ToyTest, RobotFallsApartComesBackAfterThreeAndAHalfSecondsInOneAndBreaksAgainAtSevenAndAHalf) {
    Show("Robot");
    auto& robot = *Named("Robot").GetComponent<ManBreakController>();
    const Vec3 head = Named("Robot/Head").transform().localPosition();
    Tap(Named("BreakButton"));
    EXPECT_EQ(CoinsInFlight(), 1);
    // A part without the CanDrop tag does not react to taps, and a Rigidbody is what lets it fall.
    // Both change at the break and are undone at different times, the body first and the tag last.
    for (const Ref<GameObject>& part : robot.allobjects) {
        EXPECT_EQ(part->tag, "Untagged");
        EXPECT_NE(part->GetComponent<Rigidbody>(), nullptr);
    }
    // Time since the break runs through the checks: at 3.4 s the head still lies away from home
    // with its body, at 3.6 s the body is gone, at 4.6 s the head is back in place, and the tags
    // return at about 7.5 s.
    Seconds(3.4f);
    EXPECT_GT(glm::distance(Named("Robot/Head").transform().localPosition(), head), 0.05f);
    EXPECT_NE(Named("Robot/Head").GetComponent<Rigidbody>(), nullptr);
    Seconds(0.2f);
    EXPECT_EQ(Named("Robot/Head").GetComponent<Rigidbody>(), nullptr);
    Seconds(1.f);
    EXPECT_NEAR(glm::distance(Named("Robot/Head").transform().localPosition(), head), 0.f, 1e-3f);
    Tap(Named("Robot/Head"));  // home, but not yet breakable
    EXPECT_EQ(Named("Robot/Head").GetComponent<Rigidbody>(), nullptr);
    Seconds(2.9f);  // 7.5 s after the break
    for (const Ref<GameObject>& part : robot.allobjects) EXPECT_EQ(part->tag, "CanDrop");
    Tap(Named("Robot/Head"));
    EXPECT_NE(Named("Robot/Head").GetComponent<Rigidbody>(), nullptr);
}

TEST_F(ToyTest, RobotBrokenAfterItsSecondPartFellAloneFallsQuietlyAndStillComesBack) {
    Show("Robot");
    auto& robot = *Named("Robot").GetComponent<ManBreakController>();
    Tap(Named("Robot/Head"));
    Tap(Named("Robot/Head"));  // fallen already: nothing
    EXPECT_EQ(CoinsInFlight(), 1);
    // The coin paid for the head has to land first, so that the balance saved next is final and
    // can be compared after the full break.
    Seconds(1.2f);
    const int coins = PlayerPrefs::GetInt("Coin");
    robot.OnClickToExplore();
    Frames();
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_FALSE(sound->efxSource->isPlaying());
    // Eight seconds go past the 7.5 s after which parts can drop again, so every tag must be back
    // by then.
    Seconds(8.f);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), coins);
    for (const Ref<GameObject>& part : robot.allobjects) EXPECT_EQ(part->tag, "CanDrop");
}

TEST(ManBreakTest, AOnePartToyBreaksByThatPartAndSizesItsStartLists) {
    World world;
    GameObject& toy = world.CreateObject("Toy");
    GameObject& part = world.CreateObject("Part", &toy.transform());
    part.tag = ManBreakController::kCanDrop;
    part.transform().SetLocalPosition({1, 2, 3});
    auto& c = toy.AddComponent<ManBreakController>();
    // The list is filled before the first tick because the controller takes its start positions
    // from it when it starts. With a single part, the start list must have one entry and the break
    // has to work without a second part.
    c.allobjects = {part};
    world.Tick(0.02f);
    ASSERT_EQ(c.allobjectsstartpos.size(), 1u);
    EXPECT_EQ(c.allobjectsstartpos[0], Vec3(1, 2, 3));
    c.OnClickToExplore();
    EXPECT_TRUE(c.reassembling());
    EXPECT_EQ(part.tag, "Untagged");
}

// ---- Cube, water gun, squeezing stick ----

TEST_F(ToyTest, HoldingTheCubeForThreeAndAHalfSecondsSendsFourCoins) {
    Show("Cube");
    const Vec2 at = ScreenPoint(Named("Cube"));
    Down(0, at);
    int sent = 0;
    // At 0.02 s a frame, 175 frames make the 3.5 s of holding.
    for (int i = 0; i < 175; ++i) {
        // The offset runs from 0 to 19 pixels and starts again, which keeps the finger moving on
        // the cube without carrying it off.
        Move(0, at + Vec2(float(i % 20), 0));  // turning it
        const size_t before = Named("CoinSpawner").transform().children().size();
        Frames();
        // Frames in which the number of coins rises are counted, because early coins may have
        // landed and gone before the last one is sent; the count at the end would miss them.
        sent += int(Named("CoinSpawner").transform().children().size() > before);
    }
    Up(0, at);
    Frames();
    EXPECT_EQ(sent, 4);
    // The quaternion is written w first, so this is the identity, and the cube must have left it.
    EXPECT_NE(Named("Cube").transform().rotation(), Quat(1, 0, 0, 0));
}

TEST_F(ToyTest, TheWaterGunFiresOnceForTwoPressesWithinAFifthOfASecond) {
    Show("WaterGun");
    auto* water = Named("WaterGun/Water").GetComponent<ParticleSystem>();
    Tap(Named("WaterGun"));
    EXPECT_TRUE(water->isPlaying());
    // Stopping and clearing the water by hand means isPlaying after the next tap tells only
    // whether that tap fired.
    water->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    Tap(Named("WaterGun"));  // 0.04 s later: the gun is reloading
    EXPECT_FALSE(water->isPlaying());
    Seconds(0.2f);
    Tap(Named("WaterGun"));
    EXPECT_TRUE(water->isPlaying());
    // A coin needs about a second to reach the balance, so the wait comes before checking that the
    // gun pays none.
    Seconds(1.2f);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
}

// What a child sees of one squirt on the narrowest phone: the water leaves
// the nozzle, stays on screen for at least half a second and falls in an arc
// (the first drop's path bends away from its chord).
TEST_F(ToyTest, TheWaterGunsSquirtArcsFromTheNozzleAndStaysOnScreenHalfASecond) {
    // The size is set before the scene loads and has to agree with the 360 and 780 in onScreen
    // below.
    Screen::SetSize(360, 780);
    Show("WaterGun");
    auto* water = Named("WaterGun/Water").GetComponent<ParticleSystem>();
    const Vec3 nozzle = Named("WaterGun/Nozzle").transform().position();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    auto onScreen = [&](Vec3 p) {
        const Vec3 s = camera->WorldToScreenPoint(p);
        // A point behind the camera can still project inside the screen's rectangle, so a positive
        // depth is required as well.
        return s.z > 0 && s.x >= 0 && s.x <= 360 && s.y >= 0 && s.y <= 780;
    };
    const Vec2 at = ScreenPoint(Named("WaterGun"));
    Down(0, at);
    Frames();
    // This must be an ASSERT, since front() of an empty list is undefined.
    ASSERT_GT(water->particleCount(), 0);
    EXPECT_LT(glm::distance(water->particles().front().position, nozzle), 0.15f);
    Up(0, at);
    std::vector<Vec3> firstDrop;  // while it is on screen
    bool firstGone = false;
    // The frame already run after the press counts as the first 0.02 s, so about 24 more frames
    // with a visible drop reach the half second.
    float seen = 0.02f;
    for (int frame = 0; frame < 150; ++frame) {
        const auto& drops = water->particles();
        // Once the first drop has left the screen firstGone stays set, so nothing that later
        // stands at the front of the list can add points to its path.
        if (!drops.empty() && !firstGone) {
            if (onScreen(drops.front().position))
                firstDrop.push_back(drops.front().position);
            else
                firstGone = true;
        }
        if (std::any_of(drops.begin(), drops.end(), [&](const auto& d) { return onScreen(d.position); })) seen += 0.02f;
        Frames();
    }
    EXPECT_GE(seen, 0.5f);
    ASSERT_GE(firstDrop.size(), 10u);
    const Vec3 a = firstDrop.front(), b = firstDrop.back(), mid = firstDrop[firstDrop.size() / 2];
    const Vec3 chord = glm::normalize(b - a);
    // The part of mid - a along the chord is taken away, and what remains is the distance from the
    // chord. With a = (0,0), b = (2,0) and mid = (1,0.5), the part along it is 1 and the bend is
    // 0.5.
    const float bend = glm::length((mid - a) - chord * glm::dot(mid - a, chord));
    EXPECT_GT(bend, 0.03f) << "a drop flies straight";
    EXPECT_GT(mid.y, a.y + 0.5f * (b.y - a.y)) << "the arc bows upwards, as water lobbed up falls";
}

TEST_F(ToyTest, TheChosenSqueezingStickGoesIntoTheToyWhilePressedAndBackAfter) {
    // The choice is made before Show because the stage picks its stick while it loads.
    GameManager::sticks = 2;
    Show("SquishyCat");
    GameObject& stick = Named("SquishyStick2");
    ASSERT_TRUE(stick.activeInHierarchy());
    EXPECT_FALSE(Named("SquishyStick0").activeInHierarchy());
    const Vec2 at = ScreenPoint(stick);
    Down(0, at);
    // The finger slides 4 pixels left each frame, 120 in all over 0.6 s, which gives the stick
    // time to reach its pressed depth while it follows.
    for (int i = 1; i <= 30; ++i) {
        Move(0, at + Vec2(-4.f * float(i), 0));
        Frames();
    }
    EXPECT_EQ(stick.tag, "Stick");
    EXPECT_NEAR(stick.transform().position().z, -4.4f, 1e-3f);
    EXPECT_LT(stick.transform().position().x, 0.45f);  // followed the finger meanwhile
    Up(0, at);
    // The way back needs its own time: the tag and the resting depth of -5.44 are expected only
    // after it, and the coins land later still.
    Seconds(0.6f);
    EXPECT_EQ(stick.tag, "Untagged");
    EXPECT_NEAR(stick.transform().position().z, -5.44f, 1e-3f);
    Seconds(0.5f);
    EXPECT_EQ(Named("CoinSpawner").transform().children().size(), 0u);
    EXPECT_GE(PlayerPrefs::GetInt("Coin"), 1);
}

// ---- Lighting toy ----

class LightingTest : public ToyTest {
protected:
    // The stick dragged by finger 1 from its rest onto the toy.
    void DragStickOnto(const std::string& toy) {
        GameObject& stick = Named("LightStick0");
        // Both screen points are taken before the press, because the stick moves with the finger
        // and its own point would shift during the drag.
        const Vec2 from = ScreenPoint(stick), to = ScreenPoint(Named(toy)) + Vec2(0, 60);
        Down(1, from);
        Frames();
        for (int i = 1; i <= 10; ++i) {
            Move(1, from + (to - from) * (float(i) / 10.f));
            Frames();
        }
        Up(1, to);
        Frames();
    }
};

TEST_F(LightingTest, TheStickGlowsTheToyAndTheDrawIsAddedToTheBalanceAsItIsWhenTheShakeEnds) {
    Show("LightStar");
    GameObject& glow = Named("LightStar/Glow");
    GameObject& stick = Named("LightStick0");
    Seconds(0.5f);
    EXPECT_FALSE(glow.GetComponent<Light>()->enabled());  // the stick rests clear of the toy
    DragStickOnto("LightStar");
    EXPECT_TRUE(glow.GetComponent<Light>()->enabled());
    EXPECT_TRUE(glow.GetComponent<LightAnim>()->enabled());
    EXPECT_FALSE(stick.GetComponent<FingerGrab>()->enabled());
    EXPECT_EQ(Named("LightCoins").transform().children().size(), 1u);
    // The 50 coins arrive between the draw and its payment. A total of 51 to 53 holds only if the
    // draw of one to three is added to the balance of that later moment; a balance remembered from
    // the touch would lose the 50.
    CoinBalance::Add(50);  // earned meanwhile
    Seconds(1.6f);
    const int balance = PlayerPrefs::GetInt("Coin");
    EXPECT_GE(balance, 51);
    EXPECT_LE(balance, 53);
    EXPECT_FALSE(glow.GetComponent<Light>()->enabled());
    // The stick travels home after the light goes out, and can be grabbed again only once it is
    // there.
    Seconds(1.1f);
    EXPECT_NEAR(glm::distance(stick.transform().position(), Named("StickRest").transform().position()), 0.f, 1e-3f);
    EXPECT_TRUE(stick.GetComponent<FingerGrab>()->enabled());
    EXPECT_TRUE(stick.GetComponent<Collider>()->enabled());
    EXPECT_EQ(Named("LightCoins").transform().children().size(), 0u);
}

TEST_F(LightingTest, APickOutsideTheListsShowsStickZeroAndTheCoinStartsAtThePlayToy) {
    // Both picks lie outside their lists. The stick falls back to number 0 with one warning, while
    // the coin's start has to come from the toy on show.
    GameManager::sticks = 7;
    GameManager::toys = 5;
    LogCapture log;
    Show("LightBall");
    EXPECT_EQ(Warnings(log, "The lighting stage has no stick 7; it shows stick 0"), 1);
    EXPECT_TRUE(Named("LightStick0").activeInHierarchy());
    EXPECT_FALSE(Named("LightStick1").activeInHierarchy());
    // The first lighting toy, the coins' usual start, is put far away.
    Named("LightStarHolder").transform().SetPosition({9, 0, 0});
    DragStickOnto("LightBall");
    ASSERT_EQ(Named("LightCoins").transform().children().size(), 1u);
    const Vec3 coin = Named("LightCoins").transform().children().front()->position();
    EXPECT_LT(glm::distance(coin, Named("LightBall/Glow").transform().position()), 1.f);
}

TEST_F(LightingTest, WithNoPlayToyTheTouchedToyGlows) {
    Show("LightStar");
    // The reference is cleared after loading, so the toy is on stage but the touch finds no play
    // toy and must light the one it hit.
    play().Object.Reset();
    DragStickOnto("LightStar");
    EXPECT_TRUE(Named("LightStar/Glow").GetComponent<Light>()->enabled());
}

struct CycleCase {
    float t, L;
    // Empty means the cycle is over at this time.
    std::optional<Color> expected;
};

class LightCycleTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(LightCycleTest, BlendsThePairOfItsStep) {
    const Color colors[5] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    const CycleCase& c = GetParam();
    std::optional<Color> got = LightAnim::CycleColor(c.t, c.L, colors);
    // Presence is settled first because the reads below dereference both values; when both are
    // empty there is nothing more to compare.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) return;
    EXPECT_NEAR(got->r, c.expected->r, 1e-5f);
    EXPECT_NEAR(got->g, c.expected->g, 1e-5f);
    EXPECT_NEAR(got->b, c.expected->b, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Steps, LightCycleTest,
                         ::testing::Values(CycleCase{0, 3, Color{1, 0, 0, 1}}, CycleCase{1.5f, 3, Color{0.5f, 0.5f, 0, 1}},
                                           CycleCase{4.5f, 3, Color{0, 0.5f, 0.5f, 1}},
                                           CycleCase{11.9f, 3, Color{0.0333333f, 1, 0.9666667f, 1}},
                                           CycleCase{12.1f, 3, std::nullopt}, CycleCase{5, 0, Color{1, 0, 0, 1}},
                                           CycleCase{5, -1, Color{1, 0, 0, 1}}));

TEST(LightAnimTest, AStepOfZeroWarnsOnceAndKeepsTheFirstColour) {
    World world;
    LogCapture log;
    GameObject& o = world.CreateObject("Glow");
    auto& light = o.AddComponent<Light>();
    auto& anim = o.AddComponent<LightAnim>();
    anim.a = {1, 0, 0, 1};
    anim.lerpDuration = 0;
    // Several ticks are needed to tell one warning in all from one per frame.
    for (int i = 0; i < 5; ++i) world.Tick(0.02f);
    int warnings = 0;
    for (const LogLine& l : log.Lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(light.color.r, 1.f);
    EXPECT_EQ(light.color.g, 0.f);
}

}  // namespace
}  // namespace tb::test

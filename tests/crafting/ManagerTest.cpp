/*
 * Checks how the Manager answers shelf picks, presses and releases up to the point where an
 * ingredient is in the pot. A table test covers the static mapping from state to action; the rest
 * run a small cauldron built by ManagerTest in ticks of 0.02 s. A pick moves an item into place
 * and only then sets steps to a state that accepts a press; a hold, a tap or a drop then carries
 * it further. Further tests cover what Start reads from the preferences, the parent gate before
 * links, and the sound and music switches. Preferences are swapped for a store in memory, and
 * static game state is reset around each test.
 */
#include "crafting/Manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/SoundClips.h"
#include "ads/ParentGateSupport.h"
#include "audio/SoundManagerPernix_9.h"
#include "flow/MenuLayer.h"
#include "menus/Shelfgenerator.h"
#include "menus/UiManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/TweenManager.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Application.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"

namespace tb {
namespace {

using Action = Manager::StepAction;

struct DispatchCase {
    int steps;
    Action press, release;
};
class ManagerDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// Both functions are static and depend on the number alone, so no world or Manager is needed.
TEST_P(ManagerDispatchTest, EachStateHasItsPressAndRelease) {
    EXPECT_EQ(Manager::PressAction(GetParam().steps), GetParam().press);
    EXPECT_EQ(Manager::ReleaseAction(GetParam().steps), GetParam().release);
}

// Only 1, 2, 4, 7 and 10 accept a press; the numbers between them are waits during which something
// is moving. The release matches the press except at 10, where the press does everything and the
// release has nothing to stop. The cases at -1 and 0 show that a scene with no item in place
// ignores the finger.
INSTANTIATE_TEST_SUITE_P(
    Steps, ManagerDispatchTest,
    ::testing::Values(DispatchCase{-1, Action::None, Action::None}, DispatchCase{0, Action::None, Action::None},
                      DispatchCase{1, Action::Jug, Action::Jug}, DispatchCase{2, Action::Shelf1, Action::Shelf1},
                      DispatchCase{3, Action::None, Action::None}, DispatchCase{4, Action::Shelf2, Action::Shelf2},
                      DispatchCase{5, Action::None, Action::None}, DispatchCase{6, Action::None, Action::None},
                      DispatchCase{7, Action::Shelf3, Action::Shelf3}, DispatchCase{8, Action::None, Action::None},
                      DispatchCase{9, Action::None, Action::None}, DispatchCase{10, Action::Shelf4, Action::None},
                      DispatchCase{11, Action::None, Action::None}, DispatchCase{12, Action::None, Action::None}));

// A cauldron cut down to what the picks and presses touch: one shelf of
// items per phase with the children the chains reach, markers, the brew.
class ManagerTest : public ::testing::Test {
protected:
    World world;
    MemoryPreferenceStore prefs;
    // Kept so that a test can select an interface element by hand; the world owns the system.
    EventSystem* events = nullptr;
    Manager* m = nullptr;
    Shelfgenerator* shelves = nullptr;
    GameObject* shelf = nullptr;

    void SetUp() override {
        GameManager::ResetForLaunch();
        PlayerPrefs::Use(&prefs);
        events = &world.AddSystem(std::make_unique<EventSystem>(world));
        world.AddSystem(std::make_unique<TweenManager>());
    }
    // The store is a member of this fixture, so PlayerPrefs must drop its pointer before the
    // fixture is destroyed.
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        GameManager::ResetForLaunch();
    }

    GameObject& Make(const std::string& name, GameObject* parent = nullptr, Vec3 at = Vec3(0)) {
        GameObject& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetLocalPosition(at);
        return o;
    }
    // An item with `children` children named `<name>/c<k>`, all off.
    GameObject& Item(const std::string& name, int children) {
        GameObject& item = Make(name, shelf);
        // The index is appended directly, so the third child of Leaf is called Leafc2, the name
        // the squishy leaf drop looks for.
        for (int k = 0; k < children; ++k) Make(name + "c" + std::to_string(k), &item).SetActive(false);
        return item;
    }
    GameObject& ButtonFor(const std::string& name) {
        GameObject& o = Make(name);
        o.AddComponent<Button>();
        return o;
    }

    // The fields are wired before the first tick, when Start reads them. `extra` runs last, still
    // inside the construction scope, so it can add fields or replace what was set above it.
    void Build(ShelfCategori category, const std::function<void()>& extra = {}) {
        World::Construction build(world);
        shelves = &Make("Shelfgenerator").AddComponent<Shelfgenerator>();
        shelves->shelfCategori = category;
        PlayerPrefs::SetInt(PrefKeys::kCategory, category);
        // The shelf must exist before the first call to Item, which parents its items to it. With
        // no shelf they would be created at the top level, and a pick that frees its item from the
        // shelf could not be told from one that does not.
        shelf = &Make("Shelf");
        m = &Make("PressArea").AddComponent<Manager>();
        m->cmera = Make("Camera");
        m->CamPos1 = Make("CamPos1", nullptr, {0, 5, -10});
        m->MStickPoS = Make("MStickPoS", nullptr, {3, 1, 0});
        m->Jug = Make("Jug");
        m->Water = Make("Water");
        m->Sand = Make("Sand");
        m->Bulbuly = Make("Bulbuly");
        // Starts off so that a test decides for itself whether the brew is bubbling.
        m->Bulbuly->SetActive(false);
        m->indication = Make("indication");
        m->indication->SetActive(false);
        m->LeafPos1 = Make("LeafPos1", nullptr, {0, 3, 0});
        m->LeafPos = Make("LeafPos", nullptr, {0, 1, 0});
        m->LeafPos->transform().SetLocalScale(Vec3(0.5f));
        m->ingridiantPos = Make("ingridiantPos", nullptr, {1, 2, 0});
        m->Sticks = {Item("Stick0", 1), Item("Stick1", 1)};
        m->Stickbuttons = {ButtonFor("StickBtn0"), ButtonFor("StickBtn1")};
        // The chains reach into an item by child index, so the number of children matters: a
        // missing index makes the Manager log an error and skip that step.
        m->Objects = {Item("Bottle", 3)};
        m->buttons = {ButtonFor("Btn1")};
        m->Objects1 = {Item("Leaf", 4)};
        m->Objects2 = {Item("Tub", 3)};
        if (extra) extra();
    }
    // The time is summed in float, so rounding can add a tick compared with the exact quotient.
    // Leave more than one tick between a run's end and the moment it is meant to fall before or
    // after.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) world.Tick(0.02f);
    }
    // The child must exist, because the result of GetChild is used without a check.
    static GameObject& Child(const Ref<GameObject>& o, int k) { return o->transform().GetChild(k)->gameObject(); }
};

// Start reads both indices from the preferences, so they are stored before the first tick. Room 1
// is valid and is shown; pot 9 lies outside the two textures, so a warning is logged and entry 0
// is used.
TEST_F(ManagerTest, StartShowsTheStoredRoomAndPotAndTheStickHint) {
    PlayerPrefs::SetInt(PrefKeys::kBgIndex, 1);
    PlayerPrefs::SetInt(PrefKeys::kPotIndex, 9);
    std::shared_ptr<Texture> potA = std::make_shared<Texture2D>(1, 1), potB = std::make_shared<Texture2D>(1, 1);
    Build(PLASTICTOYS, [&] {
        m->bgAndtable = {Make("Room0"), Make("Room1")};
        // Both rooms start off, so the one found on afterwards was switched on by Start.
        for (auto& room : m->bgAndtable) room->SetActive(false);
        m->pot = {potA, potB};
        m->potmat = std::make_shared<Material>("Toy/Lit");
        GameObject& bar = Make("fillbar");
        // A fill other than 0 shows that Start takes fillValue from the image and does not simply
        // begin at zero.
        bar.AddComponent<Image>().SetFillAmount(0.25f);
        m->fillbar = bar;
    });
    LogCapture log;
    world.Tick(0.02f);
    EXPECT_FALSE(m->bgAndtable[0]->activeSelf());
    EXPECT_TRUE(m->bgAndtable[1]->activeSelf());
    EXPECT_EQ(m->potmat->mainTexture(), potA);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stored potindex 9 is outside the 2 entries; using 0"));
    EXPECT_TRUE(m->indication->activeSelf());
    EXPECT_FLOAT_EQ(m->fillValue, 0.25f);
    EXPECT_EQ(m->steps, -1);
    EXPECT_EQ(m->steps1, 0);
}

// A child who chose Play by mistake finds the way home in the cauldron.
TEST_F(ManagerTest, StartShowsTheMenuLayersHomeButton) {
    GameObject& home = Make("HomeBtn");
    // Switched off first, so that only Start can have brought it back.
    home.SetActive(false);
    MenuLayer::homeButton = home;
    Build(PLASTICTOYS);
    world.Tick(0.02f);
    EXPECT_TRUE(home.activeSelf());
    // The static reference must not outlast the button, which goes with this world.
    MenuLayer::homeButton.Reset();
}

// Each link is only a request until the parent gate has been held. The recorder keeps the order of
// openings, so the final comparison checks the three addresses and also that each opened exactly
// once.
TEST_F(ManagerTest, LinksOpenTheirSettingsAndTheStorePageEndsInTheAppsIdentifier) {
    RecordingLinkOpener opener;
    Application::UseLinkOpener(&opener);
    Build(PLASTICTOYS, [&] {
        m->privacyPolicyLink = "https://example.org/privacy";
        m->moreGamesLink = "market://search?q=pub:Maker";
        m->rateUsBase = "market://details?id=";
    });
    m->privacyPolicy();
    EXPECT_TRUE(opener.Links().empty()) << "nothing opens before a grown-up says yes";
    // The gate is passed anew for every link; one passage does not cover the next.
    testing::HoldParentGate(world);
    m->MoreGames();
    testing::HoldParentGate(world);
    m->RateUs();
    testing::HoldParentGate(world);
    // The opener is a local object, so Application has to forget it before the test returns.
    Application::UseLinkOpener(nullptr);
    EXPECT_EQ(opener.Links(), (std::vector<std::string>{"https://example.org/privacy", "market://search?q=pub:Maker",
                                                        std::string("market://details?id=") + Application::Identifier()}));
}

// Nothing about a jug says "hold": the hand on the pot says it from the
// jug's arrival until the jug has emptied, again after each early release.
TEST_F(ManagerTest, TheHoldHandShowsWhileTheJugWaitsForAHold) {
    Build(PLASTICTOYS, [&] {
        m->jugHint = Make("HoldHint");
        m->jugHint->SetActive(false);
    });
    world.Tick(0.02f);
    m->gallary(0);
    Run(0.5f);
    EXPECT_FALSE(m->jugHint->activeSelf()) << "not before the jug is there";
    Run(1.7f);
    ASSERT_EQ(m->steps, 1);
    EXPECT_TRUE(m->jugHint->activeSelf());
    m->OnPointerDown();
    EXPECT_FALSE(m->jugHint->activeSelf());
    // Two seconds are too short to empty the jug, so this release must bring the hand back.
    Run(2.f);
    m->OnPointerUp();
    EXPECT_TRUE(m->jugHint->activeSelf()) << "let go too soon: hold again";
    m->OnPointerDown();
    Run(6.f);
    EXPECT_EQ(m->steps, 0);
    // This is the same call that showed the hand before, but the jug is now empty and steps is 0.
    // The hand must stay hidden, because there is nothing left to hold for.
    m->OnPointerUp();
    Run(1.f);
    EXPECT_FALSE(m->jugHint->activeSelf()) << "the jug has emptied";
}

TEST_F(ManagerTest, NoStickHintOnceThePlayerHasPressed) {
    PlayerPrefs::SetInt(PrefKeys::kHint, 1);
    Build(PLASTICTOYS);
    world.Tick(0.02f);
    EXPECT_FALSE(m->indication->activeSelf());
}

// A pick does two kinds of work. The hint, the stored choice and the locked buttons change at
// once; the stick, the camera and the jug then travel for about two seconds, and steps becomes 1
// only when they have arrived.
TEST_F(ManagerTest, PickedStickBringsTheJugAndLocksTheShelves) {
    Build(PLASTICTOYS);
    m->indication->SetActive(true);
    world.Tick(0.02f);
    m->gallary(1);
    EXPECT_FALSE(m->indication->activeSelf());
    EXPECT_EQ(GameManager::sticks, 1);
    EXPECT_TRUE(Child(m->Sticks[1], 0).activeSelf());
    for (auto& b : m->Stickbuttons) EXPECT_FALSE(b->GetComponent<Button>()->interactable);
    EXPECT_FALSE(m->buttons[0]->GetComponent<Button>()->interactable);
    // While steps is -1 the press action is None, so the press is not even remembered in mouseDown
    // and cannot take effect once the jug arrives.
    m->OnPointerDown();  // nothing to press yet
    EXPECT_FALSE(m->mouseDown);
    Run(1.5f);
    EXPECT_EQ(m->steps, -1);  // the jug is still on its way
    Run(0.6f);
    EXPECT_EQ(m->steps, 1);
    EXPECT_EQ(m->MStick.Get(), m->Sticks[1].Get());
    // The stick leaves its shelf for the top level, so it does not move away with the shelf later
    // on.
    EXPECT_EQ(m->MStick->transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(m->MStick->transform().position(), Vec3(3, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(m->cmera->transform().position(), Vec3(0, 5, -10)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(m->Jug->transform().localPosition(), Vec3(-1.95f, 1.81f, 3.53f)), 0, 1e-4f);
}

// The two sticks have indices 0 and 1, so 2 is the first index too high, and -1 covers the lower
// end. A refused pick must return before it hides the hint or locks a button, or the player would
// be left with no way to pick again.
TEST_F(ManagerTest, PickOutsideTheShelfChangesNothing) {
    Build(PLASTICTOYS);
    m->indication->SetActive(true);
    world.Tick(0.02f);
    LogCapture log;
    m->gallary(2);
    m->gallary1(-1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Pick 2 is outside the 2 items of shelf 0; ignored"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Pick -1 is outside the 1 items of shelf 1; ignored"));
    EXPECT_TRUE(m->indication->activeSelf());
    EXPECT_TRUE(m->Stickbuttons[0]->GetComponent<Button>()->interactable);
    // A valid pick has set steps by 2.1 s, so 2.5 s is long enough to rule out a late effect.
    Run(2.5f);
    EXPECT_EQ(m->steps, -1);
}

// Presses wait while the interface holds them; their releases still run.
TEST_F(ManagerTest, InterfaceHoldsThePressButNotTheRelease) {
    Build(PLASTICTOYS);
    GameObject& menuObject = Make("Menu");
    menuObject.SetActive(false);  // its controller stays asleep: only the flag matters
    UiManager& ui = menuObject.AddComponent<UiManager>();
    UiManager::Instance = ui;
    world.Tick(0.02f);
    // State 2 accepts a press, so a refusal below can only come from the interface.
    m->steps = 2;
    GameObject& pour = Child(m->Objects[0], 1);
    pour.SetActive(true);

    ui.isUi = true;
    m->OnPointerDown();
    EXPECT_FALSE(m->mouseDown);
    // The release has to pass even though the press did not. A pour that was already running when
    // a menu opened would otherwise go on with no finger down.
    m->OnPointerUp();
    EXPECT_FALSE(pour.activeSelf());  // the release turned the pour off

    ui.isUi = false;
    // A selected interface element blocks the press by itself, even with the menu's flag off.
    // Clearing the selection on the next lines lets the same press through.
    events->SetSelectedGameObject(m->buttons[0].Get());
    m->OnPointerDown();
    EXPECT_FALSE(m->mouseDown);
    events->SetSelectedGameObject(nullptr);
    m->OnPointerDown();
    EXPECT_TRUE(m->mouseDown);
    UiManager::Instance.Reset();
}

// UiManager::Instance is empty here. The check for an open menu must treat that as no menu and
// accept the press, not refuse it or fail.
TEST_F(ManagerTest, WithoutAMenuControllerPressesCount) {
    Build(PLASTICTOYS);
    world.Tick(0.02f);
    m->steps = 2;
    m->OnPointerDown();
    EXPECT_TRUE(m->mouseDown);
}

struct PourCase {
    const char* label;
    ShelfCategori category;
    float holdFor;  // seconds before the release
    int stepsAfter;
    // The pile is built at scale 1, so Vec3(1) means that nothing was poured.
    Vec3 sandScale;  // after 4 s
};
class ManagerFirstPourTest : public ManagerTest, public ::testing::WithParamInterface<PourCase> {};

// Brings the first item into place, holds for the given time, lets go and waits. Only the hold
// differs between a tap and a full pour, so the outcome shows whether the category goes on pouring
// after the release.
TEST_P(ManagerFirstPourTest, PourNeedsTheHoldItsCategoryAsksFor) {
    const PourCase& c = GetParam();
    Build(c.category);
    world.Tick(0.02f);
    m->gallary1(0);
    Run(2.1f);  // in place, cap off
    ASSERT_EQ(m->steps, 2);
    m->OnPointerDown();
    Run(c.holdFor);
    m->OnPointerUp();
    // A whole pour takes about three seconds, so one that went on by itself after the release
    // would be finished within this wait.
    Run(4.f);
    EXPECT_EQ(m->steps, c.stepsAfter);
    const Vec3 sand = m->Sand->transform().localScale();
    EXPECT_NEAR(glm::distance(sand, c.sandScale), 0, 1e-3f) << sand.x << " " << sand.y << " " << sand.z;
}

// Tilting takes one second and pouring two, so a hold of 3.2 s completes the pour and one of 0.3 s
// ends during the tilt. With plastic and squishy such a tap leaves steps at 2 and the pile at 1;
// with rubber it runs on to the end. A finished pour shrinks the plastic pile to nothing and grows
// the other two to (10, 2, 10).
INSTANTIATE_TEST_SUITE_P(
    Categories, ManagerFirstPourTest,
    ::testing::Values(PourCase{"PlasticHeldPoursAway", PLASTICTOYS, 3.2f, 3, Vec3(0)},
                      PourCase{"PlasticTapDoesNotPour", PLASTICTOYS, 0.3f, 2, Vec3(1)},
                      PourCase{"RubberTapStillPours", RUBBERTOYS, 0.3f, 3, Vec3(10, 2, 10)},
                      PourCase{"SquishyHeldGrowsThePile", SQUISHYTOY, 3.2f, 3, Vec3(10, 2, 10)},
                      PourCase{"SquishyTapDoesNotPour", SQUISHYTOY, 0.3f, 2, Vec3(1)}),
    [](const auto& info) { return std::string(info.param.label); });

// A release keeps the pile as it is but not the time already poured. After one second of pouring
// the next hold still needs a second of tilt and two of pouring: 2.9 s is not enough, 3.1 s is.
TEST_F(ManagerTest, ReleasedPourPausesAndTheNextPressTakesTwoFullSeconds) {
    Build(PLASTICTOYS);
    world.Tick(0.02f);
    m->gallary1(0);
    Run(2.1f);
    m->OnPointerDown();
    Run(2.f);  // tilt and one second of pouring
    m->OnPointerUp();
    Run(1.5f);
    EXPECT_EQ(m->steps, 2);
    // Strictly between 0 and 1 means that the pile has begun to shrink and then stopped.
    const float paused = m->Sand->transform().localScale().x;
    EXPECT_GT(paused, 0.f);
    EXPECT_LT(paused, 1.f);
    m->OnPointerDown();
    Run(2.9f);  // a new tilt and not quite two seconds
    EXPECT_EQ(m->steps, 2);
    Run(0.2f);
    EXPECT_EQ(m->steps, 3);
}

TEST_F(ManagerTest, FirstItemWithoutACapStillComesIntoPlace) {
    // One child means that only index 0 exists. The step that asks for child 1 is skipped with an
    // error, and because it takes no time the item is ready after 1.1 s, where a complete one is
    // given 2.1 s.
    Build(PLASTICTOYS, [&] { m->Objects = {Item("Bare", 1)}; });
    world.Tick(0.02f);
    LogCapture log;
    m->gallary1(0);
    Run(1.1f);
    EXPECT_EQ(m->steps, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Bare has no child 1; that step is skipped"));
}

// With squishy the item is only a carrier: its child at index 2 moves into the water and is
// remembered in Leafparts for the later dissolve, while the item itself stays out of the brew.
TEST_F(ManagerTest, SquishyLeafDropLeavesOnlyTheLeavesInTheBrew) {
    Build(SQUISHYTOY);
    world.Tick(0.02f);
    m->gallary2(0);
    Run(1.1f);
    ASSERT_EQ(m->steps, 4);
    m->OnPointerDown();
    EXPECT_EQ(m->steps, 5);  // a drop goes at once
    // State 5 has no release action, so letting go cannot interrupt the leaves on their way down.
    m->OnPointerUp();
    Run(2.2f);
    GameObject& leaves = Child(m->Water, 0);
    // The count matters as much as the name: a second child would mean that more than the leaves
    // had been left in the water.
    EXPECT_EQ(m->Water->transform().childCount(), 1);
    EXPECT_EQ(leaves.name, "Leafc2");
    EXPECT_TRUE(leaves.activeSelf());
    EXPECT_EQ(m->Leafparts.Get(), &leaves);
    EXPECT_NE(m->Objects1[0]->transform().parent(), &m->Water->transform());
}

// With rubber the item is the ingredient itself, so it is parented to the water whole and later
// moves and dissolves as one piece.
TEST_F(ManagerTest, RubberLeafDropParksTheWholeItem) {
    Build(RUBBERTOYS);
    world.Tick(0.02f);
    m->gallary2(0);
    Run(1.1f);
    m->OnPointerDown();
    m->OnPointerUp();
    Run(2.2f);
    EXPECT_EQ(m->Objects1[0]->transform().parent(), &m->Water->transform());
}

TEST_F(ManagerTest, PlasticTubOpensBeforeItTakesAPress) {
    auto mesh = std::make_shared<Mesh>();
    Build(PLASTICTOYS, [&] {
        // The lid is the child at index 2, and its mesh needs a blend shape, since opening it
        // means raising the weight of shape 0. This runs in `extra` because Objects2 has to be
        // filled first.
        GameObject& tubLid = Child(m->Objects2[0], 2);
        auto& skin = tubLid.AddComponent<SkinnedMeshRenderer>();
        const Vec3 corners[] = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
        const Vec3 open[] = {Vec3(0), Vec3(0), Vec3(0, 1, 0)};
        mesh->SetVertices(corners);
        mesh->AddBlendShape("open", open);
        skin.SetSharedMesh(mesh);
    });
    world.Tick(0.02f);
    m->steps = 6;
    m->gallary3(0);
    Run(1.3f);  // in place, the lid half open
    EXPECT_EQ(m->steps, 6);
    // The tub already looks ready, but steps is still 6, which has no press action. It becomes 7
    // only when the lid is fully open, so a hasty finger cannot pour through a half-closed one.
    m->OnPointerDown();
    EXPECT_FALSE(m->mouseDown);
    Run(0.4f);
    EXPECT_EQ(m->steps, 7);
    auto* skin = Child(m->Objects2[0], 2).GetComponent<SkinnedMeshRenderer>();
    EXPECT_FLOAT_EQ(skin->GetBlendShapeWeight(0), 100.f);
}

// The cauldron's own switches: the bubbling follows the sound switch only
// while the brew bubbles; the scene music follows the music switch.
struct SwitchCase {
    const char* label;
    bool bubbling;
    // These describe the switches before the test flips each of them once.
    bool soundOnBefore, musicOnBefore;
    bool bubblesAfter, musicAfter;  // the two background channels playing
};
class ManagerSwitchTest : public ManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ManagerSwitchTest, SwitchesStartAndStopTheirChannels) {
    const SwitchCase& c = GetParam();
    // The audio system is installed before any source is created, and its silent output lets
    // isPlaying be tested without a sound device.
    AudioSystem::Install(world, AudioOutput::Silent);
    SoundManagerPernix_9* sound = nullptr;
    {
        World::Construction build(world);
        GameObject& o = Make("SoundManager");
        sound = &o.AddComponent<SoundManagerPernix_9>();
        sound->efxBackgrondSource = o.AddComponent<AudioSource>();
        sound->efxBackgrondSource2 = o.AddComponent<AudioSource>();
        sound->bubbles = SoundClips::Get("bubbles");
        sound->BG1 = SoundClips::Get("BG1");
    }
    Build(PLASTICTOYS);
    world.Tick(0.02f);
    // Set after the first tick, so that nothing done at the start can change it before the
    // switches are tried.
    m->Bulbuly->SetActive(c.bubbling);
    // Both channels are started first and then stopped where the switch is meant to be off.
    // Setting a flag does not touch a channel, so the two must be brought into agreement by hand.
    sound->PlayMusicEfxBG2InLoop(sound->bubbles);
    sound->PlayMusicEfxBGInLoop(sound->BG1);
    GameManager::soundOn = c.soundOnBefore;
    GameManager::musicnOn = c.musicOnBefore;
    if (!c.soundOnBefore) sound->StopPlayingEfxBG2MusicWithVolume();
    if (!c.musicOnBefore) sound->StopPlayingEfxBGMusicWithVolume();
    m->Sounds();
    m->Music();
    EXPECT_EQ(GameManager::soundOn, !c.soundOnBefore);
    EXPECT_EQ(GameManager::musicnOn, !c.musicOnBefore);
    EXPECT_EQ(sound->efxBackgrondSource2->isPlaying(), c.bubblesAfter);
    EXPECT_EQ(sound->efxBackgrondSource->isPlaying(), c.musicAfter);
    m->Vibrations();
    EXPECT_FALSE(GameManager::vibrationOn);
}

// In the last case the sound is switched on, yet the bubbles stay silent because the brew is not
// bubbling. The music, which was on, stops in the same run, which shows that the two switches act
// on separate channels.
INSTANTIATE_TEST_SUITE_P(
    States, ManagerSwitchTest,
    ::testing::Values(SwitchCase{"BubblingSwitchedOff", true, true, true, false, false},
                      SwitchCase{"BubblingSwitchedOn", true, false, false, true, true},
                      SwitchCase{"QuietBrewStaysQuiet", false, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tb

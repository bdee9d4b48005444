/*
 * Plays the cauldron's timed chains in a hand-built world: emptying the jug, stirring until the
 * bar is full, the four ingredient completions and the closing toy show. MixingTest builds the
 * scene and advances it in ticks of 0.02 s, so every wait is a number of ticks and not real time.
 * ShowTest adds a camera, a sound manager and a snapshot folder. A test builds the scene, ticks
 * once so that the Manager has started, then sets its state directly and presses, which spares it
 * the earlier steps of the game. Static state outlives a world, so it is cleared around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/SoundManagerPernix_9.h"
#include "crafting/Ending.h"
#include "crafting/Manager.h"
#include "flow/MenuLayer.h"
#include "menus/Shelfgenerator.h"
#include "menus/UiManager.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/TweenManager.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SceneList.h"
#include "state/ScreenShoot.h"

namespace tb {
namespace {

// Counts how often its object is switched on: the countdown panel's openings.
class Openings : public Component {
public:
    int count = 0;
    void OnEnable() override { ++count; }
};

// The cauldron cut down to the jug, the stick with its markers, the bar, the
// shelves and the toys: what the pour, the stirring and the show move.
class MixingTest : public ::testing::Test {
protected:
    World world;
    // Preferences live in memory, so each test begins with none stored and leaves none behind on
    // the machine.
    MemoryPreferenceStore prefs;
    // The pointers here are borrowed: world owns the objects and their components. They stay null
    // until the test has called Build.
    Manager* m = nullptr;
    Shelfgenerator* shelves = nullptr;
    SkinnedMeshRenderer* jugMesh = nullptr;
    Image* bar = nullptr;
    int loadingAsked = 0;

    void SetUp() override {
        GameManager::ResetForLaunch();
        PlayerPrefs::Use(&prefs);
        world.AddSystem(std::make_unique<EventSystem>(world));
        world.AddSystem(std::make_unique<TweenManager>());
        // Each scene gets a builder that creates nothing and only counts requests for the loading
        // scene. Asking for a scene therefore leaves a trace in loadingAsked without any real
        // scene being needed.
        for (const GameScene& scene : Scenes::kAll)
            RegisterGameScene(world, scene, [this, scene](World&) {
                if (scene.buildIndex == Scenes::Loading.buildIndex) ++loadingAsked;
            });
    }
    // PlayerPrefs points at the prefs member, and the two Instance fields can refer to objects of
    // this world. They are let go here, while the fixture's members still exist, so that the next
    // test does not start with references into a destroyed world.
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        GameManager::ResetForLaunch();
        UiManager::Instance.Reset();
        ScreenShoot::Instance.Reset();
    }

    // The position is local. For the parentless markers it is also the world position; a toy made
    // at zero inside its holder at (0, -1, 0) stands at (0, -1, 0) in the world.
    GameObject& Make(const std::string& name, GameObject* parent = nullptr, Vec3 at = Vec3(0)) {
        GameObject& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetLocalPosition(at);
        return o;
    }
    // The item itself stays on and its children start off. Item("Stick") gives an active Stick
    // with one inactive child, Stickc0.
    GameObject& Item(const std::string& name, int children = 1) {
        GameObject& item = Make(name);
        for (int k = 0; k < children; ++k) Make(name + "c" + std::to_string(k), &item).SetActive(false);
        return item;
    }
    // The starting state is passed in so that a test can tell a button the Manager switched from
    // one that merely kept its default.
    GameObject& ButtonFor(const std::string& name, bool on) {
        GameObject& o = Make(name);
        o.AddComponent<Button>().interactable = on;
        return o;
    }

    // Wires the whole scene before the first tick, because the Manager takes its starting values
    // then. Calls made later in a test may still replace single fields, as long as they come
    // before the step that reads them.
    void Build(ShelfCategori category = PLASTICTOYS) {
        World::Construction build(world);
        shelves = &Make("Shelfgenerator").AddComponent<Shelfgenerator>();
        shelves->shelfCategori = category;
        // The stored category and the shelf generator's field are given the same value, so it
        // makes no difference to a test which of the two is consulted.
        PlayerPrefs::SetInt(PrefKeys::kCategory, category);
        m = &Make("PressArea").AddComponent<Manager>();
        m->cmera = Make("Camera");
        m->CamPos = Make("CamPos", nullptr, {0, 3, -8});
        m->CamPos1 = Make("CamPos1", nullptr, {0, 5, -10});
        m->CamPosZoom = Make("CamPosZoom", nullptr, {0, 4, -4});
        m->Water = Make("Water");
        m->Sand = Make("Sand");
        m->Indication = Make("Indication");
        m->Indication->SetActive(false);
        // The jug: child 0 the bending mesh, child 1 the stream.
        GameObject& jug = Make("Jug", nullptr, {-2, 2, 3});
        GameObject& body = Make("JugBody", &jug);
        auto mesh = std::make_shared<Mesh>();
        // The same three offsets serve as corners and as both shape deltas. The tests read blend
        // weights and never the deformed vertices, so the geometry only has to exist.
        const Vec3 corners[] = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
        mesh->SetVertices(corners);
        mesh->AddBlendShape("tilt", corners);
        mesh->AddBlendShape("lip", corners);
        jugMesh = &body.AddComponent<SkinnedMeshRenderer>();
        jugMesh->SetSharedMesh(mesh);
        // The stream has to be created after the body: children are reached by index, and the
        // tests look for the stream at index 1.
        Make("Stream", &jug).SetActive(false);
        m->Jug = jug;
        m->blendInComValue = 100;
        m->blendInComValue1 = 60;
        // With this value the bend takes about half a second, which is why a hold must last about
        // 5.5 s and not 5 s before the jug is empty.
        m->blendInSpeed = 0.5f;
        // The stick and where it goes.
        m->MStick = Item("Stick");
        m->MStickPoS = Make("MStickPoS", nullptr, {3, 1, 0});
        m->MStickPoS->SetActive(false);
        m->MStickPoS1 = Make("MStickPoS1", nullptr, {2, 4, 0});
        m->MStickPoS2 = Make("MStickPoS2", nullptr, {0.5f, 2, 0});
        m->MStickPoS3 = Make("MStickPoS3", nullptr, {1, 3, 0});
        m->MStickPoS4 = Make("MStickPoS4", nullptr, {2.5f, 4, 0});
        m->StickParent = Make("StickParent", nullptr, {0, 2, 0});
        m->SticksecondParent = Make("SticksecondParent", nullptr, {0, 2, 0});
        GameObject& panel = Make("FillBarPanel");
        // The bar needs a parent of its own, since the panel that opens and closes is found
        // through the fillbar's parent. Its fill is set to 0 because the Manager takes its first
        // fillValue from this image.
        bar = &Make("fillbar", &panel).AddComponent<Image>();
        bar->SetFillAmount(0);
        panel.SetActive(false);
        m->fillbar = bar->gameObject();
        // Shelves 0 to 4 with one item and one button each.
        for (int s = 0; s < 5; ++s) {
            // Shelves wait at x = -30, far from Gallarypos at (0, 8, 7), so a shelf found there
            // has really travelled. Only shelf 0 starts switched on.
            GameObject& shelf = Make("Shelf" + std::to_string(s), nullptr, {-30, 0, 0});
            shelf.SetActive(s == 0);
            m->Gallary.push_back(shelf);
        }
        m->Gallarypos = Make("Gallarypos", nullptr, {0, 8, 7});
        m->buttons = {ButtonFor("Btn1", false)};
        m->buttons1 = {ButtonFor("Btn2", false)};
        m->Objects1 = {Item("Shelf2Item")};
        m->Objects2 = {Item("Shelf3Item")};
        m->Objects3 = {Item("Shelf4Item")};
        // The toys, each in its holder inside the pot.
        m->toysCategories.resize(3);
        for (const char* name : {"Boat", "Robot"}) {
            // The holder is what grows during the show, so the toy needs one as its parent; the
            // show test reads the scale from there.
            GameObject& holder = Make(std::string(name) + "Holder", nullptr, {0, -1, 0});
            GameObject& toy = Make(name, &holder);
            toy.SetActive(false);
            m->toysCategories[0].Toy.push_back(toy);
        }
        m->ToyPOs = Make("ToyPOs", nullptr, {0, 2, 0});
        m->ToyPOs1 = Make("ToyPOs1", nullptr, {0, 3, -2});
    }
    void Steps(int n) {
        for (int k = 0; k < n; ++k) world.Tick(0.02f);
    }
    // Adding 0.5 rounds to the nearest tick. A quotient such as 0.6 / 0.02 may come out just under
    // 30 in float, and plain truncation would then lose a tick.
    void Run(float seconds) { Steps(int(seconds / 0.02f + 0.5f)); }
    // The object must carry a Button; the component is used without a null check.
    static bool Interactable(const Ref<GameObject>& o) { return o->GetComponent<Button>()->interactable; }
};

// ---- The jug ----

TEST_F(MixingTest, JugHeldLongEnoughEmptiesAndShelfOneComesIn) {
    Build();
    world.Tick(0.02f);
    m->steps = 1;
    m->OnPointerDown();
    Run(0.6f);  // the bend is done
    EXPECT_FLOAT_EQ(jugMesh->GetBlendShapeWeight(0), 100.f);
    EXPECT_FLOAT_EQ(jugMesh->GetBlendShapeWeight(1), 60.f);
    EXPECT_TRUE(m->Jug->transform().GetChild(1)->gameObject().activeSelf());
    // The hold now adds up to 5.4 s, just short of the bend and five seconds of growth together.
    // The next 0.3 s makes it 5.7 s and carries it past the end.
    Run(4.8f);
    EXPECT_EQ(m->steps, 1);  // 5 s of growth not yet over
    Run(0.3f);
    EXPECT_EQ(m->steps, 0);
    EXPECT_FALSE(m->Jug->transform().GetChild(1)->gameObject().activeSelf());
    Run(1.1f);  // the jug has gone
    EXPECT_FALSE(m->Jug->activeSelf());
    EXPECT_TRUE(Interactable(m->buttons[0]));
    EXPECT_EQ(m->a, 0);
    EXPECT_EQ(m->b, 1);
    // Emptying the jug sets off a chain nobody presses for: the jug leaves, the next shelf's
    // button opens, then the shelves change places. Each wait here ends after one link of it.
    Run(2.6f);  // the snap sent shelf 0 away and brought shelf 1
    EXPECT_FALSE(m->Gallary[0]->activeSelf());
    ASSERT_TRUE(m->Gallary[1]->activeSelf());
    EXPECT_NEAR(glm::distance(m->Gallary[1]->transform().position(), Vec3(0, 8, 7)), 0, 1e-3f);
}

// The four seconds already poured do not count after a release. The second hold runs 5.3 s with
// steps still at 1 and ends the pour only by 5.6 s, so both the bend and the growth start afresh.
TEST_F(MixingTest, ReleasedJugNeedsAnotherFullFiveSeconds) {
    Build();
    world.Tick(0.02f);
    m->steps = 1;
    m->OnPointerDown();
    Run(4.f);
    m->OnPointerUp();
    EXPECT_FALSE(m->Jug->transform().GetChild(1)->gameObject().activeSelf());
    Run(2.f);
    EXPECT_EQ(m->steps, 1);
    m->OnPointerDown();
    Run(5.3f);  // a new bend and not quite five seconds of growth
    EXPECT_EQ(m->steps, 1);
    Run(0.3f);
    EXPECT_EQ(m->steps, 0);
}

// Each emptying starts the hand's shelf transition; with shelf 0 gone each
// transition says so once, so the lines count the emptyings.
TEST_F(MixingTest, TwoOverlappingPoursEmptyTheJugOnce) {
    Build();
    // Emptying the slot turns each shelf transition into one error line, which can be counted
    // below.
    m->Gallary[0] = Ref<GameObject>();
    world.Tick(0.02f);
    m->steps = 1;
    LogCapture log;
    m->OnPointerDown();
    Run(0.2f);
    // This press comes while the first bend is still running. If both chains ran to their end, the
    // jug would empty twice and the error line would appear twice.
    m->OnPointerDown();  // a second press before the first was released
    // Nine seconds leave room for either press to finish its 5.5 s and for the shelf transition
    // that follows.
    Run(9.f);
    EXPECT_EQ(m->steps, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "There is no shelf 0; that step is skipped"), 1);
}

// ---- Stirring ----

struct StirCase {
    const char* label;
    int before, after;  // physics steps held, with a release between
    int steps1;
    // `fill` is the Manager's own value and `bar` is what the image shows. They are kept apart
    // because the image trails the value by one step during a hold.
    float fill, bar;
};
class StirTest : public MixingTest, public ::testing::WithParamInterface<StirCase> {};

TEST_P(StirTest, BarFillsByHeldPhysicsSteps) {
    const StirCase& c = GetParam();
    Build();
    world.Tick(0.02f);
    // PressAction answers None for 12, so the press below can only mean stirring. Setting steps1
    // to 1 is what opens the stirring.
    m->steps = 12;  // no ingredient press competes
    m->steps1 = 1;
    LogCapture log;
    m->OnPointerDown();
    EXPECT_TRUE(m->fillbar->transform().parent()->gameObject().activeSelf());
    Steps(c.before);
    if (c.after > 0) {
        m->OnPointerUp();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "stop"));
        // The release brings the image level with the value: after 100 held steps it shows 0.39,
        // with no step of lag. The tolerance is far below one step of 0.0039, so a lag would be
        // noticed.
        EXPECT_NEAR(bar->fillAmount(), 0.0039f * float(c.before), 1e-4f);
        EXPECT_TRUE(m->Indication->activeSelf());
        Steps(50);  // nothing fills while released
        EXPECT_NEAR(m->fillValue, 0.0039f * float(c.before), 1e-4f);
        m->OnPointerDown();
        Steps(c.after);
    }
    EXPECT_EQ(m->steps1, c.steps1);
    EXPECT_NEAR(m->fillValue, c.fill, 1e-4f);
    EXPECT_NEAR(bar->fillAmount(), c.bar, 1e-4f);
}

// Each held step adds 0.0039. After 256 steps the value is 0.9984, still short of full, and the
// image shows the 0.9945 of step 255. Step 257 would give 1.0023, which is held at 1 and moves
// steps1 to 2. The last case reaches the same total as 100 + 157, which proves that a release
// keeps the fill.
INSTANTIATE_TEST_SUITE_P(
    Holds, StirTest,
    ::testing::Values(StirCase{"OneStepShort", 256, 0, 1, 0.0039f * 256, 0.0039f * 255},
                      StirCase{"FullAtStep257", 257, 0, 2, 1.f, 1.f},
                      StirCase{"ReleaseKeepsTheFill", 100, 157, 2, 1.f, 1.f}),
    [](const auto& info) { return std::string(info.param.label); });

// Follows everything a full bar sets off: the stick travels back to MStickPoS, the value and the
// panel are reset for the next stirring, one shelf's button opens and that shelf slides in.
TEST_F(MixingTest, FullBarSendsTheStickHomeAndBringsTheNextShelf) {
    Build();
    world.Tick(0.02f);
    m->steps = 6;
    m->b = 3;
    m->steps1 = 1;
    m->OnPointerDown();
    // This is the smallest number of held steps that fills the bar from zero.
    Steps(257);
    m->OnPointerUp();
    Run(2.5f);  // out, shaken, up and back to its rest
    EXPECT_NEAR(glm::distance(m->MStick->transform().position(), Vec3(3, 1, 0)), 0, 1e-3f);
    EXPECT_FLOAT_EQ(m->fillValue, 0.f);
    EXPECT_FALSE(m->fillbar->transform().parent()->gameObject().activeSelf());
    // Both buttons were built switched off, so the one that is on now was opened by this chain
    // alone.
    EXPECT_FALSE(Interactable(m->buttons[0]));
    EXPECT_TRUE(Interactable(m->buttons1[0]));
    Run(1.1f);
    EXPECT_TRUE(m->Gallary[3]->activeSelf());
    EXPECT_NEAR(glm::distance(m->Gallary[3]->transform().position(), Vec3(0, 8, 7)), 0, 1e-3f);
}

// The ad countdown opens once a run: at the second of the three shelf
// arrivals (shelf 3), never after the fourth stirring.
TEST_F(MixingTest, CountdownOpensOnceWhenShelfThreeArrives) {
    Build();
    GameObject& menu = Make("Menu");
    // The menu object is switched off before its controller is added, so the controller does not
    // start up in a scene without its menu. The static Instance still makes it reachable.
    menu.SetActive(false);
    UiManager& ui = menu.AddComponent<UiManager>();
    UiManager::Instance = ui;
    GameObject& panel = Make("LoadingAdPanel");
    // Switching the panel off before adding the counter keeps the setup itself from being counted
    // as an opening.
    panel.SetActive(false);
    Openings& openings = panel.AddComponent<Openings>();
    ui.loadingAdPanel = panel;
    world.Tick(0.02f);
    const int expected[] = {0, 1, 1, 1};  // openings after shelves 2, 3, 4 and the last stirring
    for (int next = 2; next <= 5; ++next) {
        m->b = next;
        // The completion is called directly, which skips the 257 held steps of each stirring. Four
        // seconds are enough for the shelf to arrive and for the countdown, if due, to open.
        m->mixingcompletetion();
        Run(4.f);
        EXPECT_EQ(openings.count, expected[next - 2]) << "after the stirring before shelf " << next;
        // The panel is closed by hand after each round. OnEnable runs only on a change from off to
        // on, so a second opening of a panel left open would go uncounted.
        panel.SetActive(false);
    }
}

// ---- Completions and dissolving ----

struct CompletionCase {
    const char* label;
    ShelfCategori category;
    int phase;  // 1 to 4
    // These are expected right after the completion call, before any time has passed.
    int steps, a, b;
    const char* logLine;  // "" for none
};
class CompletionTest : public MixingTest, public ::testing::WithParamInterface<CompletionCase> {};

// Walks one completion along its timeline: the state at once, the stirring open by 3.1 s, no
// ingredient changed at 4.9 s, and the dissolve finished by 15.2 s.
TEST_P(CompletionTest, EachPhaseEndsWithItsShelvesStirringAndDissolve) {
    const CompletionCase& c = GetParam();
    Build(c.category);
    GameObject& leaves = Make("LeafParts");
    for (int k = 0; k < 2; ++k) Make("LeafPart" + std::to_string(k), &leaves);
    m->Leafparts = leaves;
    world.Tick(0.02f);
    // The phases complete at 3, 6, 9 and 12, and the expected value is the same number: a
    // completion reads steps but leaves it as it is.
    m->steps = 3 * c.phase;
    LogCapture log;
    Manager& manager = *m;
    switch (c.phase) {
        case 1: manager.Ingrediant1Complete(); break;
        case 2: manager.Ingrediant2Complete(); break;
        case 3: manager.Ingrediant3Complete(); break;
        default: manager.Ingrediant4Complete(); break;
    }
    EXPECT_EQ(m->steps, c.steps);
    EXPECT_EQ(m->a, c.a);
    EXPECT_EQ(m->b, c.b);
    if (*c.logLine) {
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.logLine));
    }
    Run(3.1f);  // slid in and settled: stirring opens
    EXPECT_EQ(m->steps1, 1);
    EXPECT_TRUE(m->Indication->activeSelf());
    EXPECT_EQ(m->MStick->transform().parent(), &m->StickParent->transform());

    // What each phase dissolves, and to what size, 5 s after its end.
    Transform* target[4] = {&m->Sand->transform(), nullptr, &m->Objects2[0]->transform(),
                            &m->Objects3[0]->transform()};
    float end[4] = {0, 0, 0, 0};
    // The comma joins two assignments into one statement, so the condition governs both the target
    // and its end size. Splitting them without braces would set the size for every category.
    if (c.category == RUBBERTOYS) target[1] = &m->Objects1[0]->transform(), end[1] = 0.005f;
    if (c.category == SQUISHYTOY) target[1] = leaves.transform().GetChild(1), end[1] = 0.5f;
    Run(1.8f);  // 4.9 s: nothing has started
    for (Transform* t : {&m->Sand->transform(), &m->Objects1[0]->transform(), leaves.transform().GetChild(1),
                         &m->Objects2[0]->transform(), &m->Objects3[0]->transform()})
        EXPECT_FLOAT_EQ(t->localScale().x, 1.f) << t->gameObject().name;
    EXPECT_FALSE(m->MStickPoS->activeSelf());
    Run(10.3f);
    // A null target stands for a phase that dissolves nothing in this category, such as the second
    // one with plastic. The index is one less than the phase because phases count from 1.
    if (Transform* t = target[c.phase - 1]) {
        EXPECT_NEAR(t->localScale().x, end[c.phase - 1], 1e-4f);
    }
    // Plastic never dissolves its shelf-2 ingredient: it has already gone.
    if (c.phase == 2 && c.category == PLASTICTOYS) {
        EXPECT_FLOAT_EQ(m->Objects1[0]->transform().localScale().x, 1.f);
    }
    // Only the fourth phase switches the stick's goal on; before that there is no more stirring to
    // wait for, just further shelves.
    EXPECT_EQ(m->MStickPoS->activeSelf(), c.phase == 4);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, CompletionTest,
    ::testing::Values(CompletionCase{"FirstPlastic", PLASTICTOYS, 1, 3, 1, 2, ""},
                      CompletionCase{"SecondPlastic", PLASTICTOYS, 2, 6, 2, 3, ""},
                      CompletionCase{"SecondRubber", RUBBERTOYS, 2, 6, 2, 3, ""},
                      CompletionCase{"SecondSquishy", SQUISHYTOY, 2, 6, 2, 3, ""},
                      CompletionCase{"Third", RUBBERTOYS, 3, 9, 3, 4, "startStiring2"},
                      CompletionCase{"Fourth", SQUISHYTOY, 4, 12, 4, 5, "startStiring3"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MixingTest, FirstCompletionRunsOnce) {
    Build();
    world.Tick(0.02f);
    m->Ingrediant1Complete();
    // The first call would not leave a 7 here, so finding it untouched afterwards shows that the
    // second call stopped before changing anything.
    m->a = 7;
    m->Ingrediant1Complete();
    EXPECT_EQ(m->a, 7);
}

// ---- The show ----

class ShowTest : public MixingTest {
protected:
    // Every test writes to a folder named after itself, so leftovers of one cannot satisfy
    // another. A parameterised test's name contains a slash, which places its folder one level
    // deeper.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tb-show-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ScreenShoot* shooter = nullptr;
    SoundManagerPernix_9* sound = nullptr;

    // Returns void because the ASSERT macros can only be used in functions that do. The data
    // folder is set before the show starts, since the snapshot's path is made from it.
    void BuildShow() {
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(DataFolder::SetPersistent(folder.string()));
        // A screen of 8 by 16 pixels keeps the snapshot tiny and quick to write.
        Screen::SetSize(8, 16);
        Build();
        World::Construction build(world);
        GameObject& camObject = Make("SnapshotCamera");
        auto& cam = camObject.AddComponent<Camera>();
        cam.SetEnabled(false);
        shooter = &Make("Shooter").AddComponent<ScreenShoot>();
        shooter->cam = cam;
        sound = &Make("SoundManager").AddComponent<SoundManagerPernix_9>();
        // Build has stored its own category; starting from 0 makes one advance readable as 1.
        PlayerPrefs::SetInt(PrefKeys::kCategory, 0);
    }
    void TearDown() override {
        SoundManagerPernix_9::instance.Reset();
        MixingTest::TearDown();
        std::filesystem::remove_all(folder);
    }
};

TEST_F(ShowTest, ToyRisesAndIsPhotographedAt16SecondsThenLoadingIsAsked) {
    BuildShow();
    world.Tick(0.02f);
    GameManager::ObjName = "Robot.png";  // as the menu's gallery hands it over
    LogCapture log;
    m->Ending();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::kCategory), 1);  // advanced at the start
    EXPECT_EQ(m->toys.Get(), m->toysCategories[0].Toy[1].Get());
    EXPECT_EQ(GameManager::ObjName, "Robot");
    const std::string path = folder.string() + "/Robot.png";
    // 799 ticks of 0.02 s are 15.98 s. The single tick further down reaches 16 s, so photograph
    // and scene request are pinned to that one frame.
    Steps(799);  // a frame short of 16 s: risen, not yet photographed
    EXPECT_TRUE(m->toys->activeSelf());
    EXPECT_GT(m->toys->transform().parent()->localScale().x, 2.4f);
    EXPECT_FALSE(log.Contains(LogLevel::Info, path));
    EXPECT_EQ(loadingAsked, 0);
    world.Tick(0.02f);  // the cauldron is gone after this frame
    EXPECT_TRUE(log.Contains(LogLevel::Info, path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(loadingAsked, 1);
    EXPECT_EQ(sound->SceneName, "toys");
}

// Once the category has moved on the child stays for the toy: the way home
// goes when the show starts, and no part of the show brings it back.
TEST_F(ShowTest, HomeButtonHidesWhenTheShowStarts) {
    GameObject& home = Make("HomeBtn");
    MenuLayer::homeButton = home;
    BuildShow();
    world.Tick(0.02f);
    ASSERT_TRUE(home.activeSelf()) << "the way home stands until the show";
    GameManager::ObjName = "Boat";
    m->Ending();
    EXPECT_FALSE(home.activeSelf());
    Steps(799);
    EXPECT_FALSE(home.activeSelf());
    // The field is static while the button belongs to this world, so it is let go before the world
    // is destroyed.
    MenuLayer::homeButton.Reset();
}

TEST_F(ShowTest, SecondStartDuringTheShowDoesNothing) {
    BuildShow();
    GameObject& stick = *m->MStick.Get();
    stick.AddComponent<Ending>();
    m->MStickPoS->tag = "Finish";
    BoxCollider& finish = m->MStickPoS->AddComponent<BoxCollider>();
    world.Tick(0.02f);
    GameManager::ObjName = "Boat";
    // The show can be started by the stick touching its goal or by a direct call. Two touches and
    // one call must together advance the category once and ask for the loading scene once.
    stick.GetComponent<Ending>()->OnTriggerEnter(finish);
    stick.GetComponent<Ending>()->OnTriggerEnter(finish);
    m->Ending();
    Run(17.f);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::kCategory), 1);
    EXPECT_EQ(loadingAsked, 1);
}

// A toy nobody can find, or a snapshot that cannot be written: the show
// still reaches the loading screen, and nothing is recorded.
struct ShowFailureCase {
    const char* label;
    const char* objName;  // nullptr for none
    const char* error;
};
class ShowFailureTest : public ShowTest, public ::testing::WithParamInterface<ShowFailureCase> {};

TEST_P(ShowFailureTest, ShowStillLeavesForTheLoadingScreen) {
    const ShowFailureCase& c = GetParam();
    BuildShow();
    // The toy is renamed to match, so the search succeeds and the show goes on to the snapshot.
    // Otherwise this case would end in the error for an unknown toy and never test the refusal of
    // the name.
    if (c.objName && std::string(c.objName) == "../Boat") m->toysCategories[0].Toy[0]->name = "../Boat";
    world.Tick(0.02f);
    if (c.objName) GameManager::ObjName = c.objName;
    LogCapture log;
    m->Ending();
    // A failure does not shorten the show: the request still comes at 16 s, so the run has to go
    // just beyond it.
    Run(16.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    EXPECT_EQ(loadingAsked, 1);
    EXPECT_EQ(sound->SceneName, "toys");
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::kCategory), 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder) || !std::filesystem::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ShowFailureTest,
    ::testing::Values(ShowFailureCase{"NoToyByThatName", "Kite", "No toy named Kite to show"},
                      ShowFailureCase{"NoNameAtAll", nullptr, "No toy named none to show"},
                      ShowFailureCase{"NameNotAPlainFileName", "../Boat",
                                      "Snapshot of '../Boat' refused: the name is not a plain file name"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tb

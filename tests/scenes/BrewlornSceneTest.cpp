/*
 * Builds the cauldron scene in a bare world, drives it with injected touches and ticks of 0.02 s,
 * and reads the controller's fields and the scene's objects to see what came of it. BrewlornWorld
 * does the loading and is shared by two parameterised fixtures: one runs through the toy
 * categories on a single screen size, the other through screen sizes with the plastic category.
 * Load changes state that outlives a test, namely the preferences in use, the screen size, the
 * input and GameManager, so TearDown has to put it back. Tests that need a certain camera view
 * move the camera with ViewFrom before they project world points to pixels.
 */
#include "scenes/BrewlornScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "assets/ToyLooks.h"
#include "crafting/Manager.h"
#include "menus/Shelfgenerator.h"
#include "menus/UiCheck.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/TweenManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderPointerSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenRects.h"
#include "scenes/ToyRoster.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SceneList.h"

namespace tb {
namespace {

// Keeps what stands before "Shelf" in the name of the category's first shelf, to label the test
// cases below. A name without that word would be kept whole, because find then returns npos.
std::string CategoryName(int category) {
    const std::string shelf = ShelfName(category, 0);
    return shelf.substr(0, shelf.find("Shelf"));
}

// The cauldron as the game loads it, with the stored category set first.
class BrewlornWorld : public ::testing::Test {
protected:
    World world;
    MemoryPreferenceStore prefs;
    testing::TempFolder folder;
    // Owned by the world, as is the Manager below; both pointers are only good while the world
    // stands.
    EventSystem* events = nullptr;
    Manager* m = nullptr;
    int savedWidth_ = 0, savedHeight_ = 0;

    // Runs from SetUp, so a failed ASSERT here leaves Load early and gtest then skips the test
    // body but still calls TearDown. The old screen size is saved ahead of the first ASSERT, which
    // lets TearDown restore it even then.
    void Load(int category, int width, int height) {
        GameManager::ResetForLaunch();
        Input::Reset();
        savedWidth_ = Screen::Width();
        savedHeight_ = Screen::Height();
        Screen::SetSize(width, height);
        // The in-memory store has to be in use before the category is written below, or the value
        // would go to another store.
        PlayerPrefs::Use(&prefs);
        ASSERT_TRUE(DataFolder::SetPersistent(folder.Path()));
        world.SetFixedFrameTime(0.02f);
        world.AddSystem(std::make_unique<InputSystem>());
        world.AddSystem(std::make_unique<PhysicsWorld>());
        events = &world.AddSystem(std::make_unique<EventSystem>(world));
        // The camera is looked up at each call because none exists until the scene is loaded;
        // without one there is no ray. The second function reports a press the interface has
        // already taken in this frame, so that a tap on a button need not also count as a press on
        // the pot behind it.
        world.AddSystem(std::make_unique<ColliderPointerSystem>(
            [](Vec2 point) -> std::optional<Ray> {
                Camera* camera = Camera::main();
                if (!camera) return std::nullopt;
                return camera->ScreenPointToRay(point);
            },
            [] { return EventSystem::current() && EventSystem::current()->PressTakenThisFrame(); }));
        world.AddSystem(std::make_unique<TweenManager>());
        // Must come before the scene is loaded, since the shelves and the toy are chosen by the
        // stored category.
        PlayerPrefs::SetInt(PrefKeys::kCategory, category);
        world.RegisterScene(Scenes::Brewlorn.buildIndex, std::string(Scenes::Brewlorn.name), BuildBrewlorn);
        ASSERT_TRUE(world.LoadSceneNow(Scenes::Brewlorn.buildIndex));
        world.Tick(0.02f);
        m = Manager::Instance.Get();
        ASSERT_NE(m, nullptr);
    }
    void TearDown() override {
        // Drops the pointer to the store while the fixture's member is still alive; the members
        // are destroyed only after TearDown.
        PlayerPrefs::Use(nullptr);
        Input::Reset();
        Screen::SetSize(savedWidth_, savedHeight_);
        GameManager::ResetForLaunch();
    }

    // An object by name, on or off.
    GameObject* Named(const std::string& name) const {
        // Takes the first object whose name matches exactly, and skips destroyed ones that are
        // still listed. Objects that are off are found too, which the tests rely on for closed
        // panels, later shelves and the toys not chosen.
        for (const auto& o : world.objects())
            if (!o->isDestroyed() && o->name == name) return o.get();
        return nullptr;
    }
    // The size is compared first, so a gallery that is too short gives null and not a read past
    // its end.
    GameObject* Shelf(int s) const { return m->Gallary.size() > size_t(s) ? m->Gallary[size_t(s)].Get() : nullptr; }
    // Advances in whole ticks, so Run(1.f) is about 50 of them; the float sum may add one more.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) world.Tick(0.02f);
    }
    // Sets the camera straight onto a marker instead of waiting for the game to move it there. The
    // tick afterwards lets the rest of the world see the new view before anything is measured.
    void ViewFrom(const Ref<GameObject>& marker) {
        m->cmera->transform().SetPosition(marker->transform().position());
        m->cmera->transform().SetRotation(marker->transform().rotation());
        world.Tick(0.02f);
    }
};

// On the phone-shaped screen of the whole-game runs.
class BrewlornSceneTest : public BrewlornWorld, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Load(GetParam(), 540, 1170); }
};

TEST_P(BrewlornSceneTest, FixedNamesAreInPlace) {
    const int c = GetParam();
    // The comparison is case-sensitive, so "indication" and "Indication" are two separate objects
    // and both must exist.
    for (const char* name : {"PressArea", "cmera", "Jug", "Water", "Sand", "Bulbuly", "hand", "handPOs", "handOrigin",
                             "MStickPoS", "fillbar", "FillBarPanel", "indication", "indication2", "Indication",
                             "SnapshotCamera", "SettingsBtn", "SettingsPanel", "SoundBtn", "MusicBtn", "VibrationBtn",
                             "PrivacyBtn", "MoreGamesBtn", "RateBtn", "SettingsPanelClose", "CamPos", "CamPos1",
                             "CamPosZoom", "Gallarypos"})
        EXPECT_NE(Named(name), nullptr) << name;
    EXPECT_TRUE(m->cmera->CompareTag("MainCamera"));
    EXPECT_NE(Named("SettingsPanel")->GetComponent<UiCheck>(), nullptr);
    for (int s = 0; s < 5; ++s) {
        ASSERT_NE(Shelf(s), nullptr) << s;
        EXPECT_EQ(Shelf(s)->name, ShelfName(c, s));
        EXPECT_EQ(Shelf(s)->activeSelf(), s == 0) << "only the stick shelf stands at the start";
        // The stick shelf holds four items and the other shelves three, so the names run from
        // Shelf0Item0 to Shelf0Item3 but only to Shelf1Item2.
        for (int k = 0; k < (s == 0 ? 4 : 3); ++k) {
            const std::string item = "Shelf" + std::to_string(s) + "Item" + std::to_string(k);
            const std::string button = "Shelf" + std::to_string(s) + "Btn" + std::to_string(k);
            Transform* found = Shelf(s)->transform().Find(item);
            ASSERT_NE(found, nullptr) << item;
            EXPECT_EQ(found->parent(), &Shelf(s)->transform()) << item << " is a direct child of its shelf";
            EXPECT_NE(Shelf(s)->transform().Find("Buttons/" + button), nullptr) << button;
        }
    }
    // The button must also be found by its path through the whole world, not just from its own
    // shelf.
    EXPECT_NE(GameObject::Find(ShelfName(c, 0) + "/Buttons/Shelf0Btn0"), nullptr);
    for (const ToyRoster::Toy& toy : ToyRoster::kToys) {
        // Toys of all categories are in the scene whichever one is stored; the choice only decides
        // which is on.
        GameObject* body = Named(std::string(toy.name));
        ASSERT_NE(body, nullptr) << toy.name;
        EXPECT_EQ(body->transform().parent()->gameObject().name, std::string(toy.name) + "Holder");
        EXPECT_EQ(body->layer, Layers::kObject);
    }
}

TEST_P(BrewlornSceneTest, ShelvesOfTheStoredCategoryAreHandedToTheController) {
    const int c = GetParam();
    EXPECT_EQ(Shelfgenerator::Instance->shelfCategori, c);
    EXPECT_EQ(m->Sticks.size(), 4u);
    EXPECT_EQ(m->Stickbuttons.size(), 4u);
    for (auto* list : {&m->Objects, &m->Objects1, &m->Objects2, &m->Objects3, &m->buttons, &m->buttons1, &m->buttons2,
                       &m->buttons3})
        EXPECT_EQ(list->size(), 3u);
    // Each marker is paired with the index of its shelf. Being a direct child keeps it in place
    // relative to the items when the shelf moves.
    const std::tuple<Ref<GameObject>, int> markers[] = {{m->LeafPos, 2}, {m->LeafPos1, 2}, {m->StarPos, 3},
                                                        {m->StarPos1, 3}, {m->FlowerPos, 4}, {m->FlowerPos1, 4}};
    for (const auto& [marker, s] : markers) {
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->transform().parent(), &Shelf(s)->transform());
    }
    // Only the sticks take picks at the start.
    for (auto& b : m->Stickbuttons) EXPECT_TRUE(b->GetComponent<Button>()->interactable);
    // The later choices stay locked, so a tap cannot pick an ingredient before the stick.
    for (auto* list : {&m->buttons, &m->buttons1, &m->buttons2, &m->buttons3})
        for (auto& b : *list) EXPECT_FALSE(b->GetComponent<Button>()->interactable);
    // Exactly one toy of the category comes on, the one named.
    int on = 0;
    // Counting over the whole roster catches a second toy left on, which a look at the named toy
    // alone would miss.
    for (const ToyRoster::Toy& toy : ToyRoster::kToys)
        if (Named(std::string(toy.name))->activeSelf()) {
            ++on;
            EXPECT_EQ(toy.category, c);
            EXPECT_EQ(GameManager::ObjName.value_or(""), toy.name);
        }
    EXPECT_EQ(on, 1);
}

// What the ingredient phases reach by position, item by item.
TEST_P(BrewlornSceneTest, EveryItemHasTheChildrenItsPhaseReaches) {
    const int c = GetParam();
    // Gives null for an index past the last child, so a missing child can fail a check instead of
    // being read out of range.
    auto child = [](const Ref<GameObject>& item, int k) -> GameObject* {
        return k < item->transform().childCount() ? &item->transform().GetChild(k)->gameObject() : nullptr;
    };
    // A pour must exist, carry a particle system and be off; one left on would run before its
    // ingredient is picked.
    auto pours = [&](const Ref<GameObject>& item, int k) {
        GameObject* o = child(item, k);
        return o && !o->activeSelf() && o->GetComponent<ParticleSystem>();
    };
    for (auto& stick : m->Sticks) {
        // A child at index 1 implies one at index 0, so the next line may use that one without a
        // check of its own.
        ASSERT_NE(child(stick, 1), nullptr);
        EXPECT_FALSE(child(stick, 0)->activeSelf());
        auto* collider = stick->GetComponent<Collider>();
        ASSERT_NE(collider, nullptr);
        // As a trigger the stick pushes nothing aside, and as a kinematic body it is moved by code
        // and not by gravity or contacts.
        EXPECT_TRUE(collider->isTrigger());
        ASSERT_NE(stick->GetComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(stick->GetComponent<Rigidbody>()->isKinematic());
    }
    const std::vector<Ref<GameObject>>* shelves[] = {&m->Objects, &m->Objects1, &m->Objects2, &m->Objects3};
    // Starts at 1 because shelf 0 holds the sticks; Objects belongs to shelf 1, Objects1 to shelf
    // 2 and so on, hence the s - 1.
    for (int s = 1; s <= 4; ++s) {
        std::set<std::tuple<float, float, float>> pourColours;
        for (auto& item : *shelves[s - 1]) {
            SCOPED_TRACE(item->name + " of shelf " + std::to_string(s));
            ASSERT_GE(item->transform().childCount(), 2);
            EXPECT_FALSE(child(item, 0)->activeSelf());
            // Index of the child that pours, or -1 for items without a checked pour. The index
            // depends on shelf and category: 2 on the first ingredient shelf, 1 on the third, and
            // 1 on the second for plastic only.
            int pour = -1;
            if (s == 1) {
                EXPECT_EQ(child(item, 1)->name, "Cap");
                EXPECT_TRUE(pours(item, 2));
                pour = 2;
            } else if (s == 2 && c == ToyRoster::kPlastic) {
                EXPECT_TRUE(pours(item, 1));
                ASSERT_NE(child(item, 3), nullptr);
                EXPECT_EQ(child(item, 3)->name, "Cap");
                pour = 1;
            } else if (s == 2 && c == ToyRoster::kSquishy) {
                // Squishy items of this shelf come in pieces: a group that is off until needed and
                // holds at least two parts.
                GameObject* parts = child(item, 2);
                ASSERT_NE(parts, nullptr);
                EXPECT_FALSE(parts->activeSelf());
                EXPECT_GE(parts->transform().childCount(), 2);
            } else if (s == 3) {
                EXPECT_TRUE(pours(item, 1));
                pour = 1;
                if (c == ToyRoster::kPlastic) {
                    ASSERT_NE(child(item, 2), nullptr);
                    auto* tub = child(item, 2)->GetComponent<SkinnedMeshRenderer>();
                    ASSERT_NE(tub, nullptr);
                    EXPECT_GE(tub->sharedMesh()->blendShapeCount(), 1);
                }
            }
            if (pour >= 0) {
                const Color colour = child(item, pour)->GetComponent<ParticleSystem>()->startColor;
                pourColours.insert({colour.r, colour.g, colour.b});
            }
        }
        // Shelves 1 and 3 are compared in each category, shelf 2 only for plastic. For rubber and
        // squishy no pour was collected there, so the set is empty and a count of 3 could not be
        // met. Equal colours fall together in the set, so three entries mean three different
        // pours.
        if (s <= 3 && !(s == 2 && c != ToyRoster::kPlastic)) {
            EXPECT_EQ(pourColours.size(), 3u) << "a shelf's pours differ in colour";
        }
    }
    // The jug and the hand are reached by child index as well, so reordering their children breaks
    // them just as it does the items.
    auto* jugMesh = child(m->Jug, 0)->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(jugMesh, nullptr);
    EXPECT_GE(jugMesh->sharedMesh()->blendShapeCount(), 2);
    EXPECT_NE(child(m->Jug, 1)->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_NE(child(m->hand, 2)->GetComponent<ParticleSystem>(), nullptr);
}

// The third shelf stands before the window: a child must see its items
// against the sky and the sun, as big as the bottles of the first shelf.
TEST_P(BrewlornSceneTest, ThirdShelfItemsAreBottleSizedAndStandOutFromTheWindow) {
    auto colourOf = [&](const char* name) {
        GameObject* o = Named(name);
        EXPECT_NE(o, nullptr) << name;
        // The white stands in after the failure is noted, so a missing object does not end the
        // test with a null access.
        return o ? o->GetComponent<MeshRenderer>()->sharedMaterial()->color() : Color::White();
    };
    const Color sun = colourOf("Sun"), sky = colourOf("WindowSky");
    // What an item shows before it is picked: the renderers of its children that are on.
    auto shown = [](GameObject& item) {
        std::vector<Renderer*> out;
        // A named std::function, because the lambda has to call itself. The item itself is visited
        // without asking whether it is on, and only the own switch of each child counts, so items
        // can be measured while their shelf is still off.
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            if (auto* r = o.GetComponent<Renderer>()) out.push_back(r);
            for (Transform* child : o.transform().children())
                if (child->gameObject().activeSelf()) visit(child->gameObject());
        };
        visit(item);
        return out;
    };
    auto across = [&](GameObject& item) {
        Bounds all;
        bool first = true;
        for (Renderer* r : shown(item)) {
            const Bounds b = r->bounds();
            // The first box is taken as it is; merging it into a default Bounds would draw that
            // one's own position into the result.
            if (first) all = b, first = false;
            else all.Encapsulate(b.Min()), all.Encapsulate(b.Max());
        }
        // Extents are half sizes, hence the doubling. Depth is left out, since only width and
        // height matter to how big the item looks.
        return std::max(all.extents.x, all.extents.y) * 2.f;
    };
    // The yardstick is the first item of shelf 1; the items compared with it, Objects2, stand on
    // shelf 3.
    const float bottle = across(*m->Objects[0].Get());
    // Distance between two colours in red, green and blue, from 0 to about 1.73. The limit of 0.25
    // below is met, for example, when all three channels differ by 0.15, which gives 0.26.
    auto apart = [](Color a, Color b) { return glm::length(Vec3(a.r - b.r, a.g - b.g, a.b - b.b)); };
    for (const Ref<GameObject>& item : m->Objects2) {
        SCOPED_TRACE(item->name);
        EXPECT_GE(across(*item.Get()), 0.7f * bottle);
        for (Renderer* r : shown(*item.Get())) {
            const Color body = r->sharedMaterial()->color();
            EXPECT_GE(apart(body, sun), 0.25f) << "lost in the sun";
            EXPECT_GE(apart(body, sky), 0.25f) << "lost in the sky";
        }
    }
}

// In both views a press on the pot reaches the press area: no interface
// object takes it, and only triggers lie on the way.
TEST_P(BrewlornSceneTest, NothingCoversThePressAreaInTheWorkingAndCloseViews) {
    // All hints and the fill bar are switched on together, so whichever of them would catch a
    // press is in the way when the ray is cast.
    m->indication->SetActive(true);
    m->indication2->SetActive(true);
    m->Indication->SetActive(true);
    m->fillbar->transform().parent()->gameObject().SetActive(true);
    for (const Ref<GameObject>& view : {m->CamPos1, m->CamPosZoom}) {
        SCOPED_TRACE(view->name);
        ViewFrom(view);
        Camera* camera = Camera::main();
        const Vec2 point(camera->WorldToScreenPoint(m->transform().position()));
        EXPECT_EQ(events->RaycastTopmost(point), nullptr);
        RaycastHit hit;
        // Has to be an ASSERT: without a hit there is no collider for the next line to read.
        ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(point), hit));
        EXPECT_EQ(&hit.collider->gameObject(), &m->gameObject());
    }
}

// A stick picked with a tap brings the jug; the pick button it leaves
// selected does not hold the next press on the pot.
TEST_P(BrewlornSceneTest, APickedStickBringsTheJugAndThePotTakesPressesAgain) {
    // Buttons are numbered from 0, so this picks the third stick, and both GameManager::sticks and
    // m->Sticks use the same index 2.
    GameObject* button = Named("Shelf0Btn2");
    auto at = EventSystem::ScreenCenterOf(*button);
    ASSERT_TRUE(at.has_value());
    Input::Inject(0, PointerAction::Down, *at);
    world.Tick(0.02f);
    Input::Inject(0, PointerAction::Up, *at);
    world.Tick(0.02f);
    EXPECT_EQ(GameManager::sticks, 2);
    // Gives the stick and the jug time to arrive; only then does the step move on to 1.
    Run(2.2f);
    EXPECT_EQ(m->steps, 1);
    EXPECT_EQ(m->MStick.Get(), m->Sticks[2].Get());

    m->steps = 2;  // as if the first ingredient stood over the pot
    // Projected only now, because the view may have changed since the pick and an older point
    // could miss the pot.
    const Vec2 pot(Camera::main()->WorldToScreenPoint(m->transform().position()));
    Input::Inject(0, PointerAction::Down, pot);
    world.Tick(0.02f);
    EXPECT_TRUE(m->mouseDown);
    Input::Inject(0, PointerAction::Up, pot);
    world.Tick(0.02f);
    EXPECT_FALSE(m->mouseDown);
}

TEST_P(BrewlornSceneTest, SettingsSwitchesShowTheirOffMarks) {
    // Down and up go into separate ticks so that the button sees a press and then a release. A
    // failed ASSERT returns from this lambda only, so the test goes on to its next line.
    auto tap = [&](const std::string& name) {
        auto at = EventSystem::ScreenCenterOf(*Named(name));
        ASSERT_TRUE(at.has_value()) << name;
        Input::Inject(0, PointerAction::Down, *at);
        world.Tick(0.02f);
        Input::Inject(0, PointerAction::Up, *at);
        world.Tick(0.02f);
    };
    tap("SettingsBtn");
    ASSERT_TRUE(Named("SettingsPanel")->activeSelf());
    // The mark is looked up under its own button and the reference is kept, since it stays the
    // same object while it goes on and off.
    GameObject& soundOff = Named("SoundBtn")->transform().Find("Off")->gameObject();
    EXPECT_FALSE(soundOff.activeSelf());
    tap("SoundBtn");
    EXPECT_FALSE(GameManager::soundOn);
    EXPECT_TRUE(soundOff.activeSelf());
    tap("VibrationBtn");
    EXPECT_FALSE(GameManager::vibrationOn);
    // A second tap must undo the first, which shows that the button toggles and does not merely
    // switch off.
    tap("SoundBtn");
    EXPECT_TRUE(GameManager::soundOn);
    EXPECT_FALSE(soundOff.activeSelf());
    tap("SettingsPanelClose");
    EXPECT_FALSE(Named("SettingsPanel")->activeSelf());
}

// The toy's show (and the snapshot My Toys keeps of it) gives a pop toy's
// bubbles the same look they have in play.
TEST_P(BrewlornSceneTest, PopToysShowTheirBubblesInTheirPlayLook) {
    for (const char* toy : {"PopRound", "PopHeart"}) {
        GameObject* body = Named(toy);
        ASSERT_NE(body, nullptr) << toy;
        int bubbles = 0;
        // Walks the toy depth first with a list of its own. Children are added before the name is
        // tested, so bubbles are found below parts that are not bubbles themselves.
        std::vector<Transform*> todo{&body->transform()};
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            for (Transform* c : t->children()) todo.push_back(c);
            // rfind from position 0 tests only the start of the name: "Bubble7" gives 0 and is
            // kept, while "SideA" gives npos and is passed over.
            if (t->gameObject().name.rfind("Bubble", 0) != 0) continue;
            ++bubbles;
            auto* r = t->gameObject().GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << toy << "/" << t->gameObject().name;
            // Compares the material object and not its colour, so a copy that merely looks alike
            // fails.
            EXPECT_EQ(r->sharedMaterial(), ToyLooks::BubbleLook(toy)) << toy << "/" << t->gameObject().name;
        }
        // Without this count a toy with no bubbles would pass, as the loop would have checked
        // nothing.
        EXPECT_GT(bubbles, 0) << toy;
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, BrewlornSceneTest,
                         ::testing::Values(ToyRoster::kPlastic, ToyRoster::kRubber, ToyRoster::kSquishy),
                         [](const auto& info) { return CategoryName(info.param); });

// What the pot asks of a child, at every screen size the game is checked at:
// the plastic run's jug, the hold hint and the snapping hand.
using testing::Inside;
using testing::Overlap;

struct ScreenSize {
    int width, height;
};
// gtest finds this by argument lookup, which needs it in the namespace of ScreenSize, and then
// prints a failing size as "360 x 780" and not as raw bytes.
void PrintTo(const ScreenSize& s, std::ostream* out) { *out << s.width << " x " << s.height; }
class BrewlornScreenTest : public BrewlornWorld, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override { Load(ToyRoster::kPlastic, GetParam().width, GetParam().height); }
    Rect ScreenRect() const { return {0, 0, float(GetParam().width), float(GetParam().height)}; }
    // The menu layer's home button in the bottom-left corner (190 units
    // across, its middle 140 and 270 units in), in pixels.
    Rect HomeButton() const {
        // The smaller ratio wins, so the layout fits both ways. At 360 x 780 the ratios are 0.333
        // and 0.406, which puts the button at about (15, 58) with sides of 63 pixels. The corner
        // offsets are the middle less half the width: 140 - 95 = 45 and 270 - 95 = 175.
        const float scale = std::min(GetParam().width / 1080.f, GetParam().height / 1920.f);
        return {45 * scale, 175 * scale, 190 * scale, 190 * scale};
    }
    static Vec2 OnScreen(Vec3 world) { return Vec2(Camera::main()->WorldToScreenPoint(world)); }
    // The screen rectangle round a few world points, each `radius` wide.
    static Rect Around(std::initializer_list<Vec3> points, float radius) {
        // The limits start inside out, so the first projected point replaces all four. Each world
        // point is pushed by the radius left, right, up and down before projection, so the margin
        // in pixels shrinks with distance from the camera.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vec3 p : points)
            for (const Vec3 d : {Vec3(radius, 0, 0), Vec3(-radius, 0, 0), Vec3(0, radius, 0), Vec3(0, -radius, 0)}) {
                const Vec2 at = OnScreen(p + d);
                x0 = std::min(x0, at.x), y0 = std::min(y0, at.y), x1 = std::max(x1, at.x), y1 = std::max(y1, at.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The water's particle system is the jug's second child; its position serves as the jug's
    // mouth and is valid even while the stream is off.
    GameObject& Stream() const { return m->Jug->transform().GetChild(1)->gameObject(); }
};

TEST_P(BrewlornScreenTest, TheJugStandsClearOfTheHomeButtonAndPoursIntoThePot) {
    // Picks the first stick by a direct call, as the tap on its button is tested elsewhere.
    m->gallary(0);
    Run(2.2f);
    ASSERT_EQ(m->steps, 1);
    ViewFrom(m->CamPos1);
    const Vec3 foot = m->Jug->transform().position();
    const Rect standing = Around({foot, Stream().transform().position()}, 0.8f);
    EXPECT_TRUE(Inside(standing, ScreenRect()));
    EXPECT_FALSE(Overlap(standing, HomeButton()));
    // The press is held through the next second, since the jug pours only while it is tipped; no
    // release is sent before the checks.
    m->OnPointerDown();
    Run(1.f);
    ASSERT_TRUE(Stream().activeSelf());
    const Vec3 mouth = Stream().transform().position();
    const Vec3 brew = m->Water->transform().position();
    // Measures across the ground only, leaving height to the next line. Offsets of 0.8 and 1.0
    // give 1.28 and pass, while 1.0 and 1.0 give 1.41 and fail.
    EXPECT_LT(glm::length(Vec2(mouth.x - brew.x, mouth.z - brew.z)), 1.4f) << "the mouth is over the pot's opening";
    EXPECT_GT(mouth.y, brew.y + 0.5f);
    EXPECT_LT(Stream().transform().TransformDirection(Vec3(0, 0, 1)).y, 0.f) << "the water leaves downwards";
    // The rectangle is taken anew because tipping moves the mouth, so a jug that stood clear could
    // still swing over the button or off the screen.
    const Rect tipped = Around({foot, mouth}, 0.8f);
    EXPECT_TRUE(Inside(tipped, ScreenRect()));
    EXPECT_FALSE(Overlap(tipped, HomeButton()));
}

TEST_P(BrewlornScreenTest, TheHoldHandStaysOnScreenOverThePotAndKeepsPressing) {
    ASSERT_TRUE(m->jugHint);
    for (const Ref<GameObject>& view : {m->CamPos1, m->CamPosZoom}) {
        SCOPED_TRACE(view->name);
        ViewFrom(view);
        m->Indication->SetActive(true);
        // The hint has just been switched on, so it gets one tick to place itself before its
        // rectangle is read.
        world.Tick(0.02f);
        GameObject* hand = Named("IndicationHand");
        ASSERT_NE(hand, nullptr);
        const Rect shown = hand->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_TRUE(Inside(shown, ScreenRect()));
        EXPECT_FALSE(Overlap(shown, HomeButton()));
        // Its finger ends just over the pot's mouth.
        const Vec2 pot = OnScreen(m->Water->transform().position());
        // For a hand 100 pixels wide, its middle may be up to 25 pixels to either side of the pot.
        EXPECT_NEAR(shown.x + shown.width / 2, pot.x, shown.width * 0.25f);
        // Screen y grows upwards. With a hand 100 pixels high and the pot at 500, the lower edge
        // must lie above 440.
        EXPECT_GT(shown.y + shown.height * 0.1f, pot.y - shown.height * 0.5f);
        // The movement is on the hand's parent, so that is the position to compare. The half
        // second that follows must not be a whole number of its cycles, or a moving hand would
        // look still.
        const Vec3 up = hand->transform().parent()->localPosition();
        Run(0.5f);
        EXPECT_NE(hand->transform().parent()->localPosition(), up) << "the hand presses, it does not stand still";
        m->Indication->SetActive(false);
    }
}

TEST_P(BrewlornScreenTest, TheHandSnapsInsideTheScreen) {
    ViewFrom(m->CamPos1);
    // The box reaches one world unit to each side of the marker, leaving room for the hand itself
    // and not just its origin.
    EXPECT_TRUE(Inside(Around({m->handPOs->transform().position()}, 1.f), ScreenRect()));
    EXPECT_FALSE(Inside(Around({m->handOrigin->transform().position()}, 1.f), ScreenRect()))
        << "the hand waits out of sight";
}

// From tall phones to a 3:4 tablet. On the tall ones the width sets the interface scale, while at
// 1536 x 2048 the height does: 1.07 against 1.42.
INSTANTIATE_TEST_SUITE_P(Screens, BrewlornScreenTest,
                         ::testing::Values(ScreenSize{360, 780}, ScreenSize{540, 1170}, ScreenSize{720, 1280},
                                           ScreenSize{1080, 2340}, ScreenSize{1536, 2048}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size is joined as "360x780" without the spaces PrintTo uses.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tb

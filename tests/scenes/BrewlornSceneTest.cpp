#include "scenes/BrewlornScene.h"

#include <gtest/gtest.h>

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
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "scenes/ToyRoster.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"
#include "state/SceneList.h"

namespace tb {
namespace {

std::string CategoryName(int category) {
    const std::string shelf = ShelfName(category, 0);
    return shelf.substr(0, shelf.find("Shelf"));
}

// The cauldron as the game loads it, on the phone-shaped screen of the
// whole-game runs, with the stored category set first.
class BrewlornSceneTest : public ::testing::TestWithParam<int> {
protected:
    World world;
    MemoryPreferenceStore prefs;
    testing::TempFolder folder;
    EventSystem* events = nullptr;
    Manager* m = nullptr;
    int savedWidth_ = 0, savedHeight_ = 0;

    void SetUp() override {
        GameManager::ResetForLaunch();
        Input::Reset();
        savedWidth_ = Screen::Width();
        savedHeight_ = Screen::Height();
        Screen::SetSize(540, 1170);
        PlayerPrefs::Use(&prefs);
        ASSERT_TRUE(DataFolder::SetPersistent(folder.Path()));
        world.SetFixedFrameTime(0.02f);
        world.AddSystem(std::make_unique<InputSystem>());
        world.AddSystem(std::make_unique<PhysicsWorld>());
        events = &world.AddSystem(std::make_unique<EventSystem>(world));
        world.AddSystem(std::make_unique<ColliderPointerSystem>(
            [](Vec2 point) -> std::optional<Ray> {
                Camera* camera = Camera::main();
                if (!camera) return std::nullopt;
                return camera->ScreenPointToRay(point);
            },
            [] { return EventSystem::current() && EventSystem::current()->PressTakenThisFrame(); }));
        world.AddSystem(std::make_unique<TweenManager>());
        PlayerPrefs::SetInt(PrefKeys::kCategory, GetParam());
        world.RegisterScene(Scenes::Brewlorn.buildIndex, std::string(Scenes::Brewlorn.name), BuildBrewlorn);
        ASSERT_TRUE(world.LoadSceneNow(Scenes::Brewlorn.buildIndex));
        world.Tick(0.02f);
        m = Manager::Instance.Get();
        ASSERT_NE(m, nullptr);
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        Input::Reset();
        Screen::SetSize(savedWidth_, savedHeight_);
        GameManager::ResetForLaunch();
    }

    // An object by name, on or off.
    GameObject* Named(const std::string& name) const {
        for (const auto& o : world.objects())
            if (!o->isDestroyed() && o->name == name) return o.get();
        return nullptr;
    }
    GameObject* Shelf(int s) const { return m->Gallary.size() > size_t(s) ? m->Gallary[size_t(s)].Get() : nullptr; }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) world.Tick(0.02f);
    }
    void ViewFrom(const Ref<GameObject>& marker) {
        m->cmera->transform().SetPosition(marker->transform().position());
        m->cmera->transform().SetRotation(marker->transform().rotation());
        world.Tick(0.02f);
    }
};

TEST_P(BrewlornSceneTest, FixedNamesAreInPlace) {
    const int c = GetParam();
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
        for (int k = 0; k < (s == 0 ? 4 : 3); ++k) {
            const std::string item = "Shelf" + std::to_string(s) + "Item" + std::to_string(k);
            const std::string button = "Shelf" + std::to_string(s) + "Btn" + std::to_string(k);
            Transform* found = Shelf(s)->transform().Find(item);
            ASSERT_NE(found, nullptr) << item;
            EXPECT_EQ(found->parent(), &Shelf(s)->transform()) << item << " is a direct child of its shelf";
            EXPECT_NE(Shelf(s)->transform().Find("Buttons/" + button), nullptr) << button;
        }
    }
    EXPECT_NE(GameObject::Find(ShelfName(c, 0) + "/Buttons/Shelf0Btn0"), nullptr);
    for (const ToyRoster::Toy& toy : ToyRoster::kToys) {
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
    const std::tuple<Ref<GameObject>, int> markers[] = {{m->LeafPos, 2}, {m->LeafPos1, 2}, {m->StarPos, 3},
                                                        {m->StarPos1, 3}, {m->FlowerPos, 4}, {m->FlowerPos1, 4}};
    for (const auto& [marker, s] : markers) {
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->transform().parent(), &Shelf(s)->transform());
    }
    // Only the sticks take picks at the start.
    for (auto& b : m->Stickbuttons) EXPECT_TRUE(b->GetComponent<Button>()->interactable);
    for (auto* list : {&m->buttons, &m->buttons1, &m->buttons2, &m->buttons3})
        for (auto& b : *list) EXPECT_FALSE(b->GetComponent<Button>()->interactable);
    // Exactly one toy of the category comes on, the one named.
    int on = 0;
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
    auto child = [](const Ref<GameObject>& item, int k) -> GameObject* {
        return k < item->transform().childCount() ? &item->transform().GetChild(k)->gameObject() : nullptr;
    };
    auto pours = [&](const Ref<GameObject>& item, int k) {
        GameObject* o = child(item, k);
        return o && !o->activeSelf() && o->GetComponent<ParticleSystem>();
    };
    for (auto& stick : m->Sticks) {
        ASSERT_NE(child(stick, 1), nullptr);
        EXPECT_FALSE(child(stick, 0)->activeSelf());
        auto* collider = stick->GetComponent<Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger());
        ASSERT_NE(stick->GetComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(stick->GetComponent<Rigidbody>()->isKinematic());
    }
    const std::vector<Ref<GameObject>>* shelves[] = {&m->Objects, &m->Objects1, &m->Objects2, &m->Objects3};
    for (int s = 1; s <= 4; ++s) {
        std::set<std::tuple<float, float, float>> pourColours;
        for (auto& item : *shelves[s - 1]) {
            SCOPED_TRACE(item->name + " of shelf " + std::to_string(s));
            ASSERT_GE(item->transform().childCount(), 2);
            EXPECT_FALSE(child(item, 0)->activeSelf());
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
        if (s <= 3 && !(s == 2 && c != ToyRoster::kPlastic)) {
            EXPECT_EQ(pourColours.size(), 3u) << "a shelf's pours differ in colour";
        }
    }
    auto* jugMesh = child(m->Jug, 0)->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(jugMesh, nullptr);
    EXPECT_GE(jugMesh->sharedMesh()->blendShapeCount(), 2);
    EXPECT_NE(child(m->Jug, 1)->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_NE(child(m->hand, 2)->GetComponent<ParticleSystem>(), nullptr);
}

// In both views a press on the pot reaches the press area: no interface
// object takes it, and only triggers lie on the way.
TEST_P(BrewlornSceneTest, NothingCoversThePressAreaInTheWorkingAndCloseViews) {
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
        ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(point), hit));
        EXPECT_EQ(&hit.collider->gameObject(), &m->gameObject());
    }
}

// A stick picked with a tap brings the jug; the pick button it leaves
// selected does not hold the next press on the pot.
TEST_P(BrewlornSceneTest, APickedStickBringsTheJugAndThePotTakesPressesAgain) {
    GameObject* button = Named("Shelf0Btn2");
    auto at = EventSystem::ScreenCenterOf(*button);
    ASSERT_TRUE(at.has_value());
    Input::Inject(0, PointerAction::Down, *at);
    world.Tick(0.02f);
    Input::Inject(0, PointerAction::Up, *at);
    world.Tick(0.02f);
    EXPECT_EQ(GameManager::sticks, 2);
    Run(2.2f);
    EXPECT_EQ(m->steps, 1);
    EXPECT_EQ(m->MStick.Get(), m->Sticks[2].Get());

    m->steps = 2;  // as if the first ingredient stood over the pot
    const Vec2 pot(Camera::main()->WorldToScreenPoint(m->transform().position()));
    Input::Inject(0, PointerAction::Down, pot);
    world.Tick(0.02f);
    EXPECT_TRUE(m->mouseDown);
    Input::Inject(0, PointerAction::Up, pot);
    world.Tick(0.02f);
    EXPECT_FALSE(m->mouseDown);
}

TEST_P(BrewlornSceneTest, SettingsSwitchesShowTheirOffMarks) {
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
    GameObject& soundOff = Named("SoundBtn")->transform().Find("Off")->gameObject();
    EXPECT_FALSE(soundOff.activeSelf());
    tap("SoundBtn");
    EXPECT_FALSE(GameManager::soundOn);
    EXPECT_TRUE(soundOff.activeSelf());
    tap("VibrationBtn");
    EXPECT_FALSE(GameManager::vibrationOn);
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
        std::vector<Transform*> todo{&body->transform()};
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            for (Transform* c : t->children()) todo.push_back(c);
            if (t->gameObject().name.rfind("Bubble", 0) != 0) continue;
            ++bubbles;
            auto* r = t->gameObject().GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << toy << "/" << t->gameObject().name;
            EXPECT_EQ(r->sharedMaterial(), ToyLooks::BubbleLook(toy)) << toy << "/" << t->gameObject().name;
        }
        EXPECT_GT(bubbles, 0) << toy;
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, BrewlornSceneTest,
                         ::testing::Values(ToyRoster::kPlastic, ToyRoster::kRubber, ToyRoster::kSquishy),
                         [](const auto& info) { return CategoryName(info.param); });

}  // namespace
}  // namespace tb

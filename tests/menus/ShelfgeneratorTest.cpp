/*
 * Tests how shelf templates become filled shelves and how their contents reach the crafting
 * controller's lists. Each test describes its shelves with small layouts, Build puts them in a
 * world together with a receiver and a Shelfgenerator, and a single tick makes the builder create
 * the shelves and hand them over. A shelf's position in its category decides which of the
 * receiver's fields it fills, so the tests check both names and parents. A separate test at the
 * end covers the static callback through which a ShelfManager reports picks.
 */
#include "menus/Shelfgenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/ShelfManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "state/PrefKeys.h"

namespace tb {
namespace {

// Stands in for the cauldron's controller.
class ShelfReceiver : public Component, public CraftingShelves {};

// Items and buttons are counted separately so that a test can make the two lists unequal, as in
// {3, 2, 0}.
struct ShelfLayout {
    int items = 0;
    int buttons = 0;
    int markers = 0;  // 0: no positions; 1: entry 0 only; 2: both; -1: entry 0 unset, entry 1 set
};

class ShelfgeneratorTest : public ::testing::Test {
protected:
    World world;
    MemoryPreferenceStore prefs;
    // Both pointers are null until Build has run.
    Shelfgenerator* builder = nullptr;
    ShelfReceiver* receiver = nullptr;

    void SetUp() override { PlayerPrefs::Use(&prefs); }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // A template named `<prefix>Shelf<s>` whose items, buttons and markers
    // are named `S<s>Item<k>`, `S<s>Btn<k>`, `S<s>Marker<m>`.
    static Prefab Shelf(const std::string& prefix, int s, ShelfLayout layout) {
        // The lambda runs only when the builder instantiates the template, long after this
        // function has returned, so it captures everything by value.
        return {prefix + "Shelf" + std::to_string(s), [prefix, s, layout](World& w) -> GameObject& {
                    const std::string id = "S" + std::to_string(s);
                    GameObject& shelf = w.CreateObject(prefix + "Shelf" + std::to_string(s));
                    auto& m = shelf.AddComponent<ShelfManager>();
                    // Everything is created as a child of its shelf, which is how the tests later
                    // tell which shelf an object in the receiver came from.
                    for (int k = 0; k < layout.items; ++k)
                        m.ShelfItems.push_back(w.CreateObject(id + "Item" + std::to_string(k), &shelf.transform()));
                    for (int k = 0; k < layout.buttons; ++k)
                        m.shelfbtns.push_back(w.CreateObject(id + "Btn" + std::to_string(k), &shelf.transform()));
                    if (layout.markers == -1) {
                        // Two entries with the first left null, which a plain count of markers
                        // could not express.
                        m.positions = {nullptr, w.CreateObject(id + "Marker1", &shelf.transform())};
                    } else {
                        for (int p = 0; p < layout.markers; ++p)
                            m.positions.push_back(w.CreateObject(id + "Marker" + std::to_string(p), &shelf.transform()));
                    }
                    return shelf;
                }};
    }

    // The position in `categories` is the category's index. A test that wants one other than 0
    // stores it in the preferences before calling this.
    void Build(std::vector<std::vector<Prefab>> categories, const std::function<void(ShelfReceiver&)>& preset = {}) {
        World::Construction build(world);
        receiver = &world.CreateObject("Manager").AddComponent<ShelfReceiver>();
        // Runs once the receiver exists and before the builder does, so a test can fill in
        // references that the hand-over must replace or keep.
        if (preset) preset(*receiver);
        builder = &world.CreateObject("Shelfgenerator").AddComponent<Shelfgenerator>();
        builder->handOff = *receiver;
        for (auto& shelves : categories) builder->listOfShelfs.push_back({std::move(shelves), ""});
    }
    // An unset reference becomes a visible "(none)", so a failed comparison prints the gap instead
    // of dereferencing null.
    static std::string Name(const Ref<GameObject>& o) { return o ? o->name : "(none)"; }
    static std::vector<std::string> Names(const std::vector<Ref<GameObject>>& list) {
        std::vector<std::string> out;
        for (const auto& o : list) out.push_back(Name(o));
        return out;
    }
};

TEST_F(ShelfgeneratorTest, BuildsTheStoredCategoryAndHandsOverEveryShelf) {
    // Picks the second category. The plastic shelf at index 0 is there to show up in the results
    // if the stored choice were ignored.
    PlayerPrefs::SetInt(PrefKeys::kCategory, 1);
    GameObject* keep = nullptr;
    Build({{Shelf("Plastic", 0, {1, 1, 0})},
           {Shelf("Rubber", 0, {4, 4, 0}), Shelf("Rubber", 1, {3, 3, 2}), Shelf("Rubber", 2, {3, 3, 2}),
            Shelf("Rubber", 3, {3, 3, 2}), Shelf("Rubber", 4, {3, 3, 2})}},
          [&](ShelfReceiver& r) {
              keep = &world.CreateObject("SceneShelf5");
              // Six entries for five shelves: entries 0 to 4 are replaced, and entry 5 has to keep
              // the scene's own shelf.
              r.Gallary.resize(6);
              r.Gallary[5] = *keep;
          });
    world.Tick(0.02f);

    EXPECT_EQ(builder->shelfCategori, RUBBERTOYS);
    EXPECT_EQ(builder->CategoryIndex, 1);
    EXPECT_EQ(Names(receiver->Gallary), (std::vector<std::string>{"RubberShelf0", "RubberShelf1", "RubberShelf2",
                                                                  "RubberShelf3", "RubberShelf4", "SceneShelf5"}));
    EXPECT_EQ(Names(receiver->Sticks), (std::vector<std::string>{"S0Item0", "S0Item1", "S0Item2", "S0Item3"}));
    EXPECT_EQ(Names(receiver->Stickbuttons), (std::vector<std::string>{"S0Btn0", "S0Btn1", "S0Btn2", "S0Btn3"}));
    // Each list holds its own shelf's items, not another's of the same name.
    ASSERT_EQ(receiver->Objects3.size(), 3u);
    EXPECT_EQ(&receiver->Objects3[2]->transform().parent()->gameObject(), receiver->Gallary[4].Get());
    EXPECT_EQ(&receiver->buttons2[0]->transform().parent()->gameObject(), receiver->Gallary[3].Get());
    // Shelves 1 and 2 both carry a marker pair for the leaf, and the later shelf's pair replaces
    // the earlier one.
    EXPECT_EQ(&receiver->LeafPos->transform().parent()->gameObject(), receiver->Gallary[2].Get());
    // Shelf 3 supplies the star pair and shelf 4 the flower pair.
    EXPECT_EQ(&receiver->StarPos1->transform().parent()->gameObject(), receiver->Gallary[3].Get());
    EXPECT_EQ(&receiver->FlowerPos->transform().parent()->gameObject(), receiver->Gallary[4].Get());
    EXPECT_EQ(Name(receiver->FlowerPos1), "S4Marker1");
}

TEST_F(ShelfgeneratorTest, LeafPairComesFromTheLastShelfWithItemsAndMarkers) {
    // Shelf 2 has markers but no items, so shelf 1's pair stands.
    Build({{Shelf("P", 0, {1, 1, 2}), Shelf("P", 1, {1, 1, 2}), Shelf("P", 2, {0, 0, 2})}});
    world.Tick(0.02f);
    // All three shelves have markers with the same kind of names, so the parent shows whose pair
    // was taken.
    EXPECT_EQ(&receiver->LeafPos->transform().parent()->gameObject(), receiver->Gallary[1].Get());
    EXPECT_EQ(&receiver->LeafPos1->transform().parent()->gameObject(), receiver->Gallary[1].Get());
}

TEST_F(ShelfgeneratorTest, UnsetFirstMarkerLeavesTheControllersMarkers) {
    GameObject* star = nullptr;
    // Shelf 3 has a null first marker and a real second one. Neither is copied: StarPos keeps the
    // preset object and StarPos1 stays unset, while the shelf's two items are still handed over.
    Build({{Shelf("P", 0, {1, 1, 0}), Shelf("P", 1, {1, 1, 0}), Shelf("P", 2, {1, 1, 0}), Shelf("P", 3, {2, 2, -1})}},
          [&](ShelfReceiver& r) {
              star = &world.CreateObject("SceneStar");
              r.StarPos = *star;
          });
    world.Tick(0.02f);
    EXPECT_EQ(receiver->StarPos.Get(), star);
    EXPECT_FALSE(receiver->StarPos1);
    EXPECT_EQ(receiver->Objects2.size(), 2u);
}

TEST_F(ShelfgeneratorTest, UnequalListsPairUpToTheShorterAndShortTargetsGrow) {
    // Shelf 0 pairs min(3, 2) = 2 and shelf 1 pairs min(1, 2) = 1. Sticks starts with one entry
    // and has to grow to two.
    Build({{Shelf("P", 0, {3, 2, 0}), Shelf("P", 1, {1, 2, 1})}},
          [](ShelfReceiver& r) { r.Sticks.resize(1); });
    // Created before the tick, because the warnings are written while the shelves are handed over.
    LogCapture log;
    world.Tick(0.02f);
    EXPECT_EQ(Names(receiver->Sticks), (std::vector<std::string>{"S0Item0", "S0Item1"}));
    EXPECT_EQ(Names(receiver->Stickbuttons), (std::vector<std::string>{"S0Btn0", "S0Btn1"}));
    EXPECT_EQ(Names(receiver->buttons), (std::vector<std::string>{"S1Btn0"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Shelf 0 has 3 items and 2 buttons; pairing 2"));
    // A lone first marker copies nothing.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Shelf 1 has a first drop marker without a second"));
    EXPECT_FALSE(receiver->LeafPos);
}

TEST_F(ShelfgeneratorTest, MissingTemplateOrShelfManagerLeavesThatShelfEmpty) {
    // A template that builds a valid object but gives it no ShelfManager, in contrast to the empty
    // Prefab{} before it in the list, which builds nothing.
    Prefab bare{"Bare", [](World& w) -> GameObject& { return w.CreateObject("Bare"); }};
    Build({{Shelf("P", 0, {2, 2, 0}), Prefab{}, bare}});
    LogCapture log;
    world.Tick(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Shelf template 1 is missing; that shelf stays empty"), 1);
    // Index 1 is reported twice, once for the missing template and once for the missing manager;
    // index 2 only for the manager.
    EXPECT_EQ(log.Count(LogLevel::Error, "Shelf 1 has no ShelfManager; nothing handed over"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Shelf 2 has no ShelfManager; nothing handed over"), 1);
    // The complete shelf is handed over although the two after it fail.
    EXPECT_EQ(receiver->Sticks.size(), 2u);
    EXPECT_TRUE(receiver->Objects.empty());
    EXPECT_TRUE(receiver->Objects1.empty());
}

}  // namespace
}  // namespace tb

namespace tb {
namespace {

TEST(ShelfManagerTest, EachShelfsHandlerPicksOnItsOwnShelf) {
    World world;
    auto& shelf = world.CreateObject("Shelf").AddComponent<ShelfManager>();
    std::vector<std::pair<int, int>> picked;
    // The callback is static and captures a local by reference, so it is cleared before the test
    // ends; otherwise it would outlive `picked`.
    ShelfManager::picks = [&](int s, int k) { picked.emplace_back(s, k); };
    shelf.gallary1(3);
    shelf.gallary2(0);
    shelf.gallary3(1);
    shelf.gallary4(2);
    shelf.gallary5(1);
    ShelfManager::picks = nullptr;
    shelf.gallary1(0);  // nobody listening: nothing happens
    // The handler's number less one is the shelf and the argument is the item: gallary1(3) reports
    // {0, 3} and gallary5(1) reports {4, 1}. The call made after clearing adds no sixth entry.
    EXPECT_EQ(picked, (std::vector<std::pair<int, int>>{{0, 3}, {1, 0}, {2, 1}, {3, 2}, {4, 1}}));
}

}  // namespace
}  // namespace tb

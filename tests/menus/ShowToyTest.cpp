/*
 * Checks how the cauldron's toy is chosen. On the world's first tick ShowToy reads the stored
 * category, leaves out toys whose picture "<name>.png" is already in the data folder, moves on to
 * the next category if none is left, then activates one toy and puts its name in
 * GameManager::ObjName. Preferences, data folder and GameManager are global, so tests set them
 * before the tick and reset the game state and preferences afterwards. The last tests cover the
 * random pick and the category's advance from 0 through 2 and back.
 */
#include "menus/ShowToy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TempFolder.h"
#include "state/GameManager.h"
#include "state/PrefKeys.h"

namespace tb {
namespace {

// Two plastic toys, one rubber, two squishy: enough to exhaust each list.
const std::vector<std::vector<std::string>> kRoster = {{"Spinner", "Doggy"}, {"PopRound"}, {"SquishyBun", "Jelly"}};

// One starting state and its expected outcome. The pick is random, so candidates lists the names
// allowed, not a single answer.
struct ChoiceCase {
    const char* label;
    int stored;
    std::vector<std::string> made;  // files in the data folder
    int category;                   // shelfCategori after the choice
    int storedAfter;
    std::vector<std::string> candidates;  // the toy chosen is one of these
};

class ShowToyChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
protected:
    World world;
    MemoryPreferenceStore prefs;
    testing::TempFolder folder;
    ShowToy* chooser = nullptr;
    std::vector<GameObject*> toys;

    // The reset clears a toy name left by an earlier test, which the no-toy test would otherwise
    // see.
    void SetUp() override {
        GameManager::ResetForLaunch();
        PlayerPrefs::Use(&prefs);
        ASSERT_TRUE(DataFolder::SetPersistent(folder.Path()));
    }
    // PlayerPrefs must let go of prefs before the fixture destroys it.
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        GameManager::ResetForLaunch();
    }

    // Builds the chooser and one hidden toy per name; an empty inner list gives a category without
    // toys. Nothing is chosen yet: that happens in the caller's first Tick, so a log capture can
    // still be started in between.
    void Build(const std::vector<std::vector<std::string>>& roster) {
        World::Construction build(world);
        chooser = &world.CreateObject("ShowToy").AddComponent<ShowToy>();
        for (const auto& names : roster) {
            ToysCategory category;
            for (const std::string& name : names) {
                GameObject& toy = world.CreateObject(name);
                // Toys start hidden, so an active one later can only be the toy chosen.
                toy.SetActive(false);
                toys.push_back(&toy);
                category.Toy.push_back(toy);
            }
            chooser->toysCategories.push_back(category);
            // Keeps toysCategoriesTemp at one empty entry per category, in step with
            // toysCategories.
            chooser->toysCategoriesTemp.emplace_back();
        }
    }
    int ActiveToys() const {
        return int(std::count_if(toys.begin(), toys.end(), [](GameObject* t) { return t->activeSelf(); }));
    }
};

TEST_P(ShowToyChoiceTest, ChoosesAToyNotMadeYet) {
    const ChoiceCase& c = GetParam();
    // The stored category and the files must be in place before the tick, when the choice is made.
    PlayerPrefs::SetInt(PrefKeys::kCategory, c.stored);
    for (const std::string& file : c.made) testing::WriteFile(folder / file, "png");
    Build(kRoster);
    world.Tick(0.02f);

    EXPECT_EQ(chooser->shelfCategori, c.category);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::kCategory), c.storedAfter);
    EXPECT_EQ(ActiveToys(), 1);
    ASSERT_TRUE(GameManager::ObjName.has_value());
    EXPECT_NE(std::find(c.candidates.begin(), c.candidates.end(), *GameManager::ObjName), c.candidates.end())
        << *GameManager::ObjName;
    GameObject* active = *std::find_if(toys.begin(), toys.end(), [](GameObject* t) { return t->activeSelf(); });
    EXPECT_EQ(active->name, *GameManager::ObjName);
}

// PlasticExhaustedGoesToRubber, for example: category 0 is stored and both plastic toys have a
// file, so the choice moves to 1, stores 1 and can only be PopRound. An out-of-range 7 is read as
// 0 but stays 7 in the store.
INSTANTIATE_TEST_SUITE_P(
    StoredCategoryAndFiles, ShowToyChoiceTest,
    ::testing::Values(
        ChoiceCase{"NoneMade", 0, {}, 0, 0, {"Spinner", "Doggy"}},
        ChoiceCase{"MadeOnesSkipped", 0, {"Spinner.png"}, 0, 0, {"Doggy"}},
        ChoiceCase{"FileNamesAreCaseSensitive", 0, {"spinner.png", "Doggy.png"}, 0, 0, {"Spinner"}},
        ChoiceCase{"PlasticExhaustedGoesToRubber", 0, {"Spinner.png", "Doggy.png"}, 1, 1, {"PopRound"}},
        ChoiceCase{"RubberExhaustedGoesToSquishy", 1, {"PopRound.png"}, 2, 2, {"SquishyBun", "Jelly"}},
        // Back to plastic with every toy, made or not.
        ChoiceCase{"SquishyExhaustedStartsAgainWithAllPlastic", 2,
                   {"SquishyBun.png", "Jelly.png", "Spinner.png", "Doggy.png"}, 0, 0, {"Spinner", "Doggy"}},
        ChoiceCase{"OutOfRangeChoosesAsForPlasticAndKeepsTheValue", 7, {}, 0, 7, {"Spinner", "Doggy"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A plain TEST_F on a parameterised fixture, so GetParam() must not be called in here.
TEST_F(ShowToyChoiceTest, OutOfRangeCategoryIsReported) {
    PlayerPrefs::SetInt(PrefKeys::kCategory, 7);
    Build(kRoster);
    LogCapture log;
    world.Tick(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Stored CategoiNumber 7 is outside the 3 entries; using 0"), 1);
}

TEST_F(ShowToyChoiceTest, NoToyAnywhereChoosesNothingAndReturns) {
    // With three empty categories there is no list to move on to, so the search has to end by
    // itself, leaving ObjName unset and the stored category at 0.
    Build({{}, {}, {}});
    LogCapture log;
    world.Tick(0.02f);
    EXPECT_EQ(log.Count(LogLevel::Error, "No toys in any category; no toy chosen"), 1);
    EXPECT_FALSE(GameManager::ObjName.has_value());
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::kCategory), 0);
}

// The seed alone picks the toy: numbers drawn from the game's generator
// before the cauldron opens (as many as the frames happened to make) do not
// move it, and it is the toy the seed's first number has always picked.
TEST(ShowToySeedTest, TheSeedAlonePicksTheToy) {
    MemoryPreferenceStore prefs;
    PlayerPrefs::Use(&prefs);
    testing::TempFolder folder;
    ASSERT_TRUE(DataFolder::SetPersistent(folder.Path()));
    constexpr int kToys = 16;  // enough that a moved stream shows
    // Plays one launch in a world of its own and returns the chosen toy's name, or an empty string
    // if there was none. The numbers drawn after seeding stand for those used up by earlier
    // frames.
    auto pick = [](std::uint64_t seed, int drawnBefore) {
        GameManager::ResetForLaunch();
        Random::Seed(seed);
        for (int i = 0; i < drawnBefore; ++i) Random::Value();
        World world;
        {
            // The inner block ends construction before the tick, once the lists are complete.
            World::Construction build(world);
            ShowToy& chooser = world.CreateObject("ShowToy").AddComponent<ShowToy>();
            ToysCategory plastic;
            for (int i = 0; i < kToys; ++i) {
                GameObject& toy = world.CreateObject("Toy" + std::to_string(i));
                toy.SetActive(false);
                plastic.Toy.push_back(toy);
            }
            // The empty folder and fresh store leave category 0 with all 16 toys to choose from;
            // the two empty lists make up the usual three categories.
            chooser.toysCategories = {plastic, {}, {}};
            chooser.toysCategoriesTemp.resize(3);
        }
        world.Tick(0.02f);
        return GameManager::ObjName.value_or("");
    };
    for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
        // The expected name comes from a separate generator with the same seed: its first draw in
        // the range is the toy's index.
        const std::string first = "Toy" + std::to_string(RandomGenerator(seed).Range(0, kToys));
        EXPECT_EQ(pick(seed, 0), first) << "seed " << seed;
        // If the choice drew from the shared stream, 37 earlier draws would shift it and the name
        // would differ for some seed.
        EXPECT_EQ(pick(seed, 37), first) << "seed " << seed;
    }
    // No fixture tidies up here, and prefs is a local that PlayerPrefs must not keep pointing at.
    GameManager::ResetForLaunch();
    PlayerPrefs::Use(nullptr);
}

struct AdvanceCase {
    int from, to;
};
class UpdateCatogeryTest : public ::testing::TestWithParam<AdvanceCase> {};

// AdvanceStoredCategory works on the stored number alone, so no world or chooser is built.
TEST_P(UpdateCatogeryTest, CyclesThroughTheCategories) {
    MemoryPreferenceStore prefs;
    PlayerPrefs::Use(&prefs);
    PlayerPrefs::SetInt(PrefKeys::kCategory, GetParam().from);
    AdvanceStoredCategory();
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::kCategory), GetParam().to);
    PlayerPrefs::Use(nullptr);
}

// 0, 1 and 2 go round in a circle; stored values outside that range, here 5 and -1, end at 0.
INSTANTIATE_TEST_SUITE_P(Values, UpdateCatogeryTest,
                         ::testing::Values(AdvanceCase{0, 1}, AdvanceCase{1, 2}, AdvanceCase{2, 0}, AdvanceCase{5, 0},
                                           AdvanceCase{-1, 0}));

}  // namespace
}  // namespace tb

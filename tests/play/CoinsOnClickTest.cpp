/*
 * Runs a coin spawner in a world ticked sixty times a second and checks when its coins launch, how
 * long they fly and what each adds to the stored balance. SetUp puts an in-memory store behind
 * PlayerPrefs and loads the scene whose builder sets `spawner`, so a test can use it straight
 * away. The coin prefab notes its launch in `spawnTimes` and a balance listener fills `heard`; the
 * tests compare these with the store and with the spawner's children, which are the coins still in
 * the air.
 */
#include "play/CoinsOnClick.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"
#include "platform/core/TweenManager.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "state/CoinBalance.h"
#include "state/SceneList.h"

namespace tb {
namespace {

// A play scene (build index 4) with the spawner and the counter it aims at;
// `heard` is what a coin label listening to the balance would have shown.
class CoinsOnClickTest : public ::testing::Test {
protected:
    World world;
    MemoryPreferenceStore prefs;
    CoinsOnClick* spawner = nullptr;
    std::vector<float> spawnTimes;
    std::vector<int> heard;
    int listener = 0;

    void SetUp() override {
        Random::Seed(7);
        PlayerPrefs::Use(&prefs);
        listener = CoinBalance::AddListener([this](int balance) { heard.push_back(balance); });
        world.SetFixedFrameTime(1.f / 60.f);
        world.AddSystem(std::make_unique<TweenManager>());
        RegisterGameScene(world, Scenes::Brewlorn, [](World&) {});
        RegisterGameScene(world, Scenes::Toys, [this](World& w) { BuildPlayScene(w); });
        ASSERT_TRUE(world.LoadSceneNow(Scenes::Toys.buildIndex));
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to go before the fixture does.
        CoinBalance::RemoveListener(listener);
        // The store is a member and is destroyed before `world`, so PlayerPrefs must let go of its
        // address here.
        PlayerPrefs::Use(nullptr);
    }
    void BuildPlayScene(World& w) {
        GameObject& o = w.CreateObject("Coins");
        o.transform().SetPosition({0, -2, 0});
        spawner = &o.AddComponent<CoinsOnClick>();
        GameObject& target = w.CreateObject("CoinPos");
        target.transform().SetPosition({5, 8, 0});
        spawner->CoinPos = target;
        spawner->Coin = Prefab{"Coin", [this](World& w) -> GameObject& {
                                   spawnTimes.push_back(float(w.time().time));
                                   GameObject& coin = w.CreateObject("Coin");
                                   coin.transform().SetLocalPosition({1, 0, 0});
                                   return coin;
                               }};
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
    int Flying() const { return spawner->transform().childCount(); }
};

TEST_F(CoinsOnClickTest, AnArrivingCoinAddsOneToThreeAndTellsTheBalanceListeners) {
    // The payout is drawn at random, so twenty rounds are played; from 10, a draw of 1 to 3 must
    // land in 11 to 13.
    for (int round = 0; round < 20; ++round) {
        prefs.SetInt("Coin", 10);
        heard.clear();
        spawner->spawncoin();
        ASSERT_EQ(Flying(), 1);
        Frames(30);
        EXPECT_EQ(prefs.GetInt("Coin"), 10);  // half way there
        EXPECT_TRUE(heard.empty());
        // 30 and 32 frames make 62, two more than the 60 a flight takes.
        Frames(32);
        const int coins = prefs.GetInt("Coin");
        EXPECT_GE(coins, 11);
        EXPECT_LE(coins, 13);
        EXPECT_EQ(heard, std::vector<int>{coins});
        EXPECT_EQ(Flying(), 0);
    }
}

TEST_F(CoinsOnClickTest, ACoinStartsAtItsTemplatePlaceAndLandsOnTheCounter) {
    spawner->spawncoin();
    GameObject& coin = spawner->transform().GetChild(0)->gameObject();
    const Vec3 start = coin.transform().position();
    EXPECT_FLOAT_EQ(start.x, 1.f);
    EXPECT_FLOAT_EQ(start.y, -2.f);
    Ref<GameObject> flying = coin;
    Vec3 last = start;
    int frames = 0;
    for (; flying && frames < 120; ++frames) {
        // Read before the tick, so once the coin is destroyed this still holds its last place in
        // the air.
        last = flying->transform().position();
        Frames();
    }
    EXPECT_EQ(frames, 60);  // a second of flight
    EXPECT_NEAR(last.x, 5.f, 0.01f);
    EXPECT_NEAR(last.y, 8.f, 0.01f);
}

TEST_F(CoinsOnClickTest, OverlappingFlightsEachAddTheirOwnCoins) {
    // Launches are 6 frames apart, so the fifth leaves at frame 24, well before the first lands at
    // 60.
    for (int i = 0; i < 5; ++i) {
        spawner->spawncoin();
        Frames(6);
    }
    Frames(60);
    const int coins = prefs.GetInt("Coin");
    EXPECT_GE(coins, 5);
    EXPECT_LE(coins, 15);
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard.back(), coins);
}

TEST_F(CoinsOnClickTest, ThreeAndAHalfSecondsOfDragGiveFourCoinsOneASecond) {
    // 210 frames are 3.5 seconds, with launches due at 0, 1, 2 and 3 seconds.
    for (int f = 0; f < 210; ++f) {
        spawner->GiveCoinsOnDrag();
        Frames();
    }
    ASSERT_EQ(spawnTimes.size(), 4u);
    const float start = spawnTimes[0];
    for (size_t i = 0; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i] - start, float(i), 1.5f / 60.f * float(i + 1)) << "coin " << i;
}

TEST_F(CoinsOnClickTest, AFlightCutShortBySceneLoadAddsNothing) {
    prefs.SetInt("Coin", 3);
    spawner->spawncoin();
    Frames(30);
    world.LoadSceneNow(Scenes::Brewlorn.buildIndex);
    // Twice what was left of the flight, so a payout that survived the load would show.
    Frames(60);
    EXPECT_EQ(prefs.GetInt("Coin"), 3);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CoinsOnClickTest, ACoinArrivingAtTheTopOfTheRangeLeavesTheBalanceThere) {
    prefs.SetInt("Coin", 2147483646);
    // The balance is one below the largest int, so a draw of 2 or 3 would overflow a plain sum.
    // Listeners are still told when the value stays the same.
    for (int i = 0; i < 3; ++i) spawner->spawncoin();
    Frames(61);
    EXPECT_EQ(prefs.GetInt("Coin"), 2147483647);
    EXPECT_EQ(heard, (std::vector<int>{2147483647, 2147483647, 2147483647}));
}

}  // namespace
}  // namespace tb

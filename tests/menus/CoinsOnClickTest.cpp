/*
 * Drives the coin spawner with a stand-alone prefab and counter, and checks what reaches the saved
 * balance and the coin label. Each test starts flights through spawncoin or GiveCoinsOnDrag, then
 * steps the world frame by frame, since the "Coin" preference changes only when a coin lands. A
 * flight lasts 60 frames, so the frame counts in the tests are chosen around that number.
 */
#include "menus/CoinsOnClick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MenuTestSupport.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

class CoinsOnClickTest : public test::MenuWorldTest {
protected:
    CoinsOnClick* spawner = nullptr;
    GameObject* target = nullptr;
    std::vector<float> spawnTimes;

    void SetUp() override {
        MenuWorldTest::SetUp();
        Random::Seed(7);
        LoadMenu();
        Frames();
        world.LoadSceneNow(4);  // the play scene, with the menu layer over it
        MakeSpawner();
    }
    void MakeSpawner() {
        World::Construction build(world);
        GameObject& o = world.CreateObject("Coins");
        o.transform().SetPosition({0, -2, 0});
        spawner = &o.AddComponent<CoinsOnClick>();
        target = &world.CreateObject("CoinPos");
        target->transform().SetPosition({5, 8, 0});
        spawner->CoinPos = *target;
        // The factory notes the world time of each spawn for the drag test. It places the coin at
        // local (1, 0, 0), which the flight test turns into a world position.
        spawner->Coin = Prefab{"Coin", [this](World& w) -> GameObject& {
                                   spawnTimes.push_back(float(w.time().time));
                                   GameObject& coin = w.CreateObject("Coin");
                                   coin.transform().SetLocalPosition({1, 0, 0});
                                   return coin;
                               }};
    }
    // Coins in flight are children of the spawner, so the child count falls back to 0 once they
    // have landed.
    int Flying() const { return spawner->transform().childCount(); }
    std::string CoinText() const { return menu.coinLabel->GetComponent<Text>()->text; }
};

TEST_F(CoinsOnClickTest, AnArrivingCoinAddsOneToThreeAndTheLabelsShowTheBalance) {
    for (int round = 0; round < 20; ++round) {
        // Setting the balance back to 10 in each round keeps the bounds fixed: one coin adds 1 to
        // 3, giving 11 to 13.
        prefs.SetInt("Coin", 10);
        spawner->spawncoin();
        ASSERT_EQ(Flying(), 1);
        Frames(30);
        EXPECT_EQ(prefs.GetInt("Coin"), 10);  // half way there
        Frames(32);
        const int coins = prefs.GetInt("Coin");
        EXPECT_GE(coins, 11);
        EXPECT_LE(coins, 13);
        EXPECT_EQ(CoinText(), std::to_string(coins));
        EXPECT_EQ(Flying(), 0);
    }
}

TEST_F(CoinsOnClickTest, ACoinStartsAtItsTemplatePlaceAndLandsOnTheCounter) {
    spawner->spawncoin();
    GameObject& coin = spawner->transform().GetChild(0)->gameObject();
    const Vec3 start = coin.transform().position();
    // The spawner stands at (0, -2, 0) and the coin's local place is (1, 0, 0), hence (1, -2) in
    // the world.
    EXPECT_FLOAT_EQ(start.x, 1.f);
    EXPECT_FLOAT_EQ(start.y, -2.f);
    Ref<GameObject> flying = coin;
    Vec3 last = start;
    int frames = 0;
    // The reference turns false when the landed coin is destroyed. The position is read before
    // each tick, so last keeps the final place seen, and the limit of 120 ends the loop if a coin
    // never lands.
    for (; flying && frames < 120; ++frames) {
        last = flying->transform().position();
        Frames();
    }
    EXPECT_EQ(frames, 60);  // a second of flight
    EXPECT_NEAR(last.x, 5.f, 0.01f);
    EXPECT_NEAR(last.y, 8.f, 0.01f);
}

TEST_F(CoinsOnClickTest, OverlappingFlightsEachAddTheirOwnCoins) {
    for (int i = 0; i < 5; ++i) {
        spawner->spawncoin();
        Frames(6);
    }
    // The fifth coin starts at frame 24, while the first is still flying, and has had 66 frames by
    // the end of this wait. Five landings of 1 to 3 give 5 to 15.
    Frames(60);
    const int coins = prefs.GetInt("Coin");
    EXPECT_GE(coins, 5);
    EXPECT_LE(coins, 15);
    EXPECT_EQ(CoinText(), std::to_string(coins));
}

TEST_F(CoinsOnClickTest, ThreeAndAHalfSecondsOfDragGiveFourCoinsOneASecond) {
    // 210 frames are 3.5 seconds, so spawns fall at about 0, 1, 2 and 3 seconds although the drag
    // is reported on every frame.
    for (int f = 0; f < 210; ++f) {
        spawner->GiveCoinsOnDrag();
        Frames();
    }
    ASSERT_EQ(spawnTimes.size(), 4u);
    // Times are compared with the first spawn, and the tolerance grows by one and a half frames
    // per coin because each wait can overshoot a little.
    const float start = spawnTimes[0];
    for (size_t i = 0; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i] - start, float(i), 1.5f / 60.f * float(i + 1)) << "coin " << i;
}

TEST_F(CoinsOnClickTest, AFlightCutShortBySceneLoadAddsNothing) {
    prefs.SetInt("Coin", 3);
    spawner->spawncoin();
    Frames(30);
    world.LoadSceneNow(3);
    Frames(60);
    EXPECT_EQ(prefs.GetInt("Coin"), 3);
}

TEST_F(CoinsOnClickTest, ACoinArrivingAtTheTopOfTheRangeLeavesTheBalanceThere) {
    // One below the largest int: three coins add at least 3, so a plain sum would overflow, and
    // the balance has to stop at 2147483647.
    prefs.SetInt("Coin", 2147483646);
    for (int i = 0; i < 3; ++i) spawner->spawncoin();
    Frames(61);
    EXPECT_EQ(prefs.GetInt("Coin"), 2147483647);
    EXPECT_EQ(CoinText(), "2147483647");
}

}  // namespace
}  // namespace tb

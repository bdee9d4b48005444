/*
 * Drives CoinBalance against a preference store and compares what it returns, what is stored under
 * "Coin" and what its listeners hear. Values are taken in 64 bits and held to the int range before
 * they are stored. A purchase writes the balance and an ownership flag together, and a failed
 * write must leave both as they were. The fixture's memory store is in use by default; the
 * purchase test swaps in an SQLite store to make a write fail.
 */
#include "state/CoinBalance.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/core/Log.h"

#include "platform/services/FullDisk.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/TempFolder.h"

namespace tb {
namespace {

struct AddCase {
    int stored;
    int amount;
    int expected;
};
class CoinBalanceTest : public ::testing::TestWithParam<AddCase> {
protected:
    MemoryPreferenceStore prefs;
    void SetUp() override { PlayerPrefs::Use(&prefs); }
    // The store is a member of the fixture and dies with it, so PlayerPrefs must let go of it
    // first.
    void TearDown() override { PlayerPrefs::Use(nullptr); }
};

TEST_P(CoinBalanceTest, AddingHoldsTheBalanceWithinThirtyTwoBits) {
    const AddCase c = GetParam();
    prefs.SetInt("Coin", c.stored);
    EXPECT_EQ(CoinBalance::Add(c.amount), c.expected);
    EXPECT_EQ(prefs.GetInt("Coin"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CoinBalanceTest,
                         ::testing::Values(AddCase{0, 3, 3}, AddCase{100, -100, 0}, AddCase{INT_MAX - 2, 3, INT_MAX},
                                           AddCase{INT_MAX, 1, INT_MAX}, AddCase{INT_MAX, INT_MAX, INT_MAX},
                                           AddCase{INT_MIN, -1, INT_MIN}));

TEST_F(CoinBalanceTest, SettingAValuePastTheLimitStoresTheLimit) {
    EXPECT_EQ(CoinBalance::Set(int64_t(INT_MAX) + 3), INT_MAX);
    EXPECT_EQ(CoinBalance::Get(), INT_MAX);
    EXPECT_EQ(CoinBalance::Set(41), 41);
    EXPECT_EQ(CoinBalance::Get(), 41);
}

TEST_F(CoinBalanceTest, APurchaseStoresTheBalanceAndTheFlagOrNeither) {
    std::vector<int> heard;
    const int id = CoinBalance::AddListener([&](int balance) { heard.push_back(balance); });
    prefs.SetInt("Coin", 40);
    EXPECT_TRUE(CoinBalance::SetWithFlag(int64_t(INT_MIN) - 5, "KeyBall"));
    EXPECT_EQ(prefs.GetInt("Coin"), INT_MIN);
    EXPECT_EQ(prefs.GetInt("KeyBall"), 1);

    testing::TempFolder folder;
    testing::FullDisk disk;
    SqlitePreferenceStore store(folder.Path());
    store.SetInt("Coin", 40);
    PlayerPrefs::Use(&store);
    // The disk fills up only after the balance of 40 is stored, so the purchase is the write that
    // fails.
    disk.SetFull(true);
    LogCapture log;
    EXPECT_FALSE(CoinBalance::SetWithFlag(10, "KeyCube"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(CoinBalance::Get(), 40);
    EXPECT_FALSE(store.HasKey("KeyCube"));
    // Only the first purchase is heard: the refused one tells nobody.
    EXPECT_EQ(heard, std::vector<int>{INT_MIN});
    // The SQLite store ends with this scope, so the fixture's store goes back in first.
    PlayerPrefs::Use(&prefs);
    CoinBalance::RemoveListener(id);
}

TEST_F(CoinBalanceTest, ListenersHearEveryChangeInOrderUntilTheyAreRemoved) {
    std::vector<std::pair<char, int>> heard;
    const int a = CoinBalance::AddListener([&](int balance) { heard.push_back({'a', balance}); });
    // Declared ahead of the lambda, which captures it by reference and so reads the id assigned
    // after AddListener returns.
    int b = 0;
    // One that leaves after its first change, from inside the call.
    b = CoinBalance::AddListener([&](int balance) {
        heard.push_back({'b', balance});
        CoinBalance::RemoveListener(b);
    });
    EXPECT_NE(a, b);
    CoinBalance::Add(5);
    CoinBalance::Set(int64_t(INT_MAX) + 1);
    CoinBalance::RemoveListener(a);
    CoinBalance::Add(-1);
    // Add(5) reaches both, the clamped Set reaches only a because b has left, and Add(-1) reaches
    // nobody.
    EXPECT_EQ(heard, (std::vector<std::pair<char, int>>{{'a', 5}, {'b', 5}, {'a', INT_MAX}}));
    EXPECT_EQ(CoinBalance::AddListener(nullptr), 0);
}

}  // namespace
}  // namespace tb

/*
 * Checks the static preference calls against the store behind them: a built-in in-memory one by
 * default, or one installed with Use. That store is shared by the whole process, so the fixture
 * removes and clears it after each test.
 */
#include "platform/services/PlayerPrefs.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // This has to come before the cast below, which is unchecked: the current store is the
        // in-memory one once no other is installed. Clearing it keeps "Coin" from one test out of
        // the next.
        PlayerPrefs::Use(nullptr);
        static_cast<MemoryPreferenceStore&>(PlayerPrefs::Current()).Clear();
    }
};

TEST_F(PlayerPrefsTest, WorksInMemoryWhenNoStoreIsInstalled) {
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
    PlayerPrefs::SetInt("Coin", 12);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 12);
    EXPECT_TRUE(PlayerPrefs::HasKey("Coin"));
}

TEST_F(PlayerPrefsTest, KeysAreComparedExactly) {
    PlayerPrefs::SetInt("KeyBall", 1);
    PlayerPrefs::SetInt("Coin", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Key" + std::string("Ball")), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("keyBall"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Key Ball"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("coin"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin "), 0);
}

TEST_F(PlayerPrefsTest, GoesToTheInstalledStoreUntilItIsRemoved) {
    PlayerPrefs::SetInt("Coin", 1);
    MemoryPreferenceStore installed;
    installed.SetInt("Coin", 30);
    PlayerPrefs::Use(&installed);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 30);
    PlayerPrefs::SetInt("Indi", 1);
    EXPECT_EQ(installed.GetInt("Indi"), 1);
    EXPECT_TRUE(PlayerPrefs::SetInts({{"Coin", 25}, {"KeyBall", 1}}));
    EXPECT_EQ(installed.GetInt("Coin"), 25);
    EXPECT_EQ(installed.GetInt("KeyBall"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("bgindex", -1), -1);

    // The installed store is a local variable, so it is taken out before it goes away. The earlier
    // Coin of 1 is visible again, and nothing written meanwhile has leaked into the default store.
    PlayerPrefs::Use(nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Indi"));
    EXPECT_FALSE(PlayerPrefs::HasKey("KeyBall"));
}

}  // namespace
}  // namespace tb

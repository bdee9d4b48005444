/*
 * Builds a shop item with a price tag and a lock over the loaded menu, taps it, and checks the
 * coins, the saved unlock key and what is shown. The preferences a test needs for the item's
 * starting state are set before MakeItem, and later taps work on the same balance.
 */
#include "menus/ItemController.h"

#include <gtest/gtest.h>

#include "MenuTestSupport.h"

namespace tb {
namespace {

class ItemControllerTest : public test::MenuWorldTest {
protected:
    ItemController* item = nullptr;
    GameObject* button = nullptr;
    GameObject* lock = nullptr;
    GameObject* icon = nullptr;

    void SetUp() override {
        MenuWorldTest::SetUp();
        LoadMenu();
        Frames();
    }
    // The name matters beyond lookup: the unlock is saved under "Key" followed by it, so
    // "StickCandy" is stored as "KeyStickCandy".
    void MakeItem(const std::string& name, int price) {
        World::Construction build(world);
        Button& b = MakeButton(name, *menu.canvas, {540, 900}, {200, 200});
        button = &b.gameObject();
        icon = &MakeChild("Price", *button, true);
        lock = &MakeChild("Lock", *button, true);
        item = &button->AddComponent<ItemController>();
        item->price = price;
        item->lockObject = *lock;
        item->Icon = *icon;
    }
};

TEST_F(ItemControllerTest, ALockedItemListensOnceHoweverOftenItIsEnabled) {
    prefs.SetInt("Coin", 1000);
    MakeItem("StickCandy", 100);
    // Each switch off and on enables the item again. A single tap must still take the price of 100
    // only once, leaving 900.
    for (int i = 0; i < 3; ++i) {
        button->SetActive(false);
        button->SetActive(true);
    }
    Tap(*button);
    EXPECT_EQ(prefs.GetInt("Coin"), 900);
    EXPECT_EQ(prefs.GetInt("KeyStickCandy"), 1);
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(item->isUnlocked);
}

TEST_F(ItemControllerTest, ABoughtItemIgnoresPresses) {
    // Enough for two purchases, so a second charge would show as 50 instead of 150 and not be
    // hidden by a lack of coins.
    prefs.SetInt("Coin", 250);
    MakeItem("StickStar", 100);
    Tap(*button);
    Tap(*button);
    button->SetActive(false);
    button->SetActive(true);
    Tap(*button);
    EXPECT_EQ(prefs.GetInt("Coin"), 150);
    EXPECT_FALSE(menu.earnCoins->activeSelf());
    EXPECT_EQ(button->GetComponent<Button>()->onClick.listenerCount(), 0);
}

TEST_F(ItemControllerTest, AnItemBoughtInAnEarlierRunStartsUnlockedAndDeaf) {
    prefs.SetInt("KeyStickMoon", 1);
    // The balance would cover the price, so it stays at 500 only because the item no longer
    // reacts.
    prefs.SetInt("Coin", 500);
    MakeItem("StickMoon", 100);
    EXPECT_TRUE(item->isUnlocked);
    EXPECT_FALSE(lock->activeSelf());
    Tap(*button);
    EXPECT_EQ(prefs.GetInt("Coin"), 500);
}

TEST_F(ItemControllerTest, NotEnoughCoinsOpensTheEarnCoinsPanelAndKeepsItLocked) {
    // Exactly the price is not enough: the item is sold only when the balance is greater.
    prefs.SetInt("Coin", 100);
    MakeItem("StickSun", 100);
    Tap(*button);
    EXPECT_TRUE(menu.earnCoins->activeSelf());
    EXPECT_EQ(prefs.GetInt("Coin"), 100);
    EXPECT_TRUE(lock->activeSelf());
    // It keeps listening, so it can be bought once the coins are there.
    menu.earnCoins->SetActive(false);
    // The smallest balance that buys at a price of 100, leaving 1.
    prefs.SetInt("Coin", 101);
    Tap(*button);
    EXPECT_EQ(prefs.GetInt("Coin"), 1);
}

}  // namespace
}  // namespace tb

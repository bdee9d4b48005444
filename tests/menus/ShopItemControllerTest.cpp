/*
 * Checks the path of a shop item from locked to bought: a press on the lock makes an offer, the
 * buy button or a direct purchase() settles it, and the coins and the item's flag end up in the
 * preference store. Items are built by hand under the first tab of the loaded menu, with the shop
 * panel switched on. Most tests use the fixture's in-memory store; the last two put an SQLite
 * store behind PlayerPrefs to see what a full disk or a killed process leaves behind. The rule
 * they share is that the coins and the flag change together or not at all.
 */
#include "menus/ShopItemController.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "MenuTestSupport.h"
#include "platform/core/Log.h"
#include "platform/services/FullDisk.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/CoinBalance.h"

namespace tb {
namespace {

class ShopItemControllerTest : public test::MenuWorldTest {
protected:
    void SetUp() override {
        MenuWorldTest::SetUp();
        LoadMenu();
        Frames();
        menu.shopPanel->SetActive(true);
    }

    // `icon` is null for an item made without one; the other pointers are set for every item.
    struct Item {
        ShopItemController* controller;
        GameObject* button;
        GameObject* frame;
        GameObject* lock;
        GameObject* icon;
    };
    // A locked item as the shop lays it out: mark, frame, icon, and a lock
    // cover on top that passes a press to the item.
    Item MakeItem(const std::string& name, int price, Vec2 centre = {540, 800}, bool withIcon = true) {
        // Nothing hands the frame to the controller, only the lock and the icon, so keep the
        // children's names and order. The lock is made last, which puts it on top of the others.
        World::Construction build(world);
        Button& b = MakeButton(name, *menu.tabPanels[0], centre, {200, 200});
        MakeChild("Mark", b.gameObject(), false);
        GameObject& frame = MakeChild("Frame", b.gameObject(), false);
        GameObject* icon = withIcon ? &MakeChild("Icon", b.gameObject(), true) : nullptr;
        GameObject& lock = MakeChild("Lock", b.gameObject(), true);
        // The cover has to catch the press itself; otherwise it would fall through to the button
        // below and the cover's listener would not be tested.
        lock.GetComponent<Image>()->raycastTarget = true;
        auto& cover = lock.AddComponent<Button>();
        auto& item = b.gameObject().AddComponent<ShopItemController>();
        item.price = price;
        item.lockObject = lock;
        if (icon) item.Icon = *icon;
        Ref<ShopItemController> self = item;
        cover.onClick.AddListener([self] { self->BtnClick(); });
        return {&item, &b.gameObject(), &frame, &lock, icon};
    }
    std::string BuyLabel() const { return menu.buy->transform().GetChild(0)->gameObject().GetComponent<Text>()->text; }
};

TEST_F(ShopItemControllerTest, APressOnALockedItemOffersItWithItsPrice) {
    Item dots = MakeItem("PotDots", 150);
    // Child 0 of a pot button is its chosen mark, and the first pot is the chosen one after a
    // fresh load.
    GameObject& mark = menu.potButtons[0]->transform().GetChild(0)->gameObject();
    ASSERT_TRUE(mark.activeSelf());
    Tap(*dots.lock);
    EXPECT_TRUE(dots.frame->activeSelf());
    EXPECT_EQ(menu.shop->LockSelelctedBtn.Get(), dots.button);
    EXPECT_EQ(menu.shop->LockSelelctedImage.Get(), dots.frame);
    EXPECT_TRUE(menu.buy->activeSelf());
    EXPECT_EQ(BuyLabel(), "150");
    EXPECT_FALSE(mark.activeSelf());

    // Items are 200 wide, so this one spans x 700 to 900 and stays clear of the first, which spans
    // 440 to 640.
    Item stars = MakeItem("PotStars", 300, {800, 800});
    Tap(*stars.lock);
    EXPECT_FALSE(dots.frame->activeSelf());
    EXPECT_TRUE(stars.frame->activeSelf());
    EXPECT_EQ(BuyLabel(), "300");
}

// The buying rule: the balance must be above the price.
struct BuyCase {
    int balance;
    int price;
    bool bought;
    int balanceAfter;
};
class BuyingRuleTest : public ShopItemControllerTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyingRuleTest, TheBuyButtonBuysOnlyWithMoreCoinsThanThePrice) {
    const BuyCase c = GetParam();
    prefs.SetInt("Coin", c.balance);
    // The coins were written straight to the store, so the label has to be refreshed by hand
    // before the offer.
    menu.ui->UpdateText();
    Item item = MakeItem("RoomOcean", c.price);
    Tap(*item.lock);
    Tap(*menu.buy);
    EXPECT_FALSE(menu.buy->activeSelf());
    EXPECT_EQ(prefs.GetInt("Coin"), c.balanceAfter);
    EXPECT_EQ(menu.coinLabel->GetComponent<Text>()->text, std::to_string(c.balanceAfter));
    // The flag's key is "Key" followed by the object's name; after a refusal it reads as 0.
    EXPECT_EQ(prefs.GetInt("KeyRoomOcean"), c.bought ? 1 : 0);
    EXPECT_EQ(item.lock->activeSelf(), !c.bought);
    EXPECT_EQ(item.icon->activeSelf(), !c.bought);
    EXPECT_EQ(menu.earnCoins->activeSelf(), !c.bought);
}

// 100 coins do not buy a price of 100, but 101 do and leave 1. The other cases try an empty
// balance, the largest int and a negative balance, where a careless sum or an unsigned comparison
// would go wrong.
INSTANTIATE_TEST_SUITE_P(Balances, BuyingRuleTest,
                         ::testing::Values(BuyCase{100, 100, false, 100}, BuyCase{101, 100, true, 1},
                                           BuyCase{0, 50, false, 0}, BuyCase{INT_MAX, 500, true, INT_MAX - 500},
                                           BuyCase{-20, 50, false, -20}));

// An offer hides the chosen pot's and environment's marks; once the buy
// button is pressed (bought or not) or the shop is closed, they show again.
struct MarksCase {
    const char* what;
    int balance;
    bool closeInstead;  // close the shop in place of pressing buy
};
class ChosenMarksTest : public ShopItemControllerTest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(ChosenMarksTest, TheChosenMarksShowAgainWhenTheOfferEnds) {
    const MarksCase c = GetParam();
    prefs.SetInt("Coin", c.balance);
    Item item = MakeItem("PotStars", 300);
    GameObject& potMark = menu.potButtons[0]->transform().GetChild(0)->gameObject();
    GameObject& envMark = menu.envButtons[0]->transform().GetChild(0)->gameObject();
    ASSERT_TRUE(potMark.activeSelf());
    ASSERT_TRUE(envMark.activeSelf());
    Tap(*item.lock);
    ASSERT_FALSE(potMark.activeSelf());
    if (c.closeInstead)
        menu.ui->ClosePanel(menu.shopPanel);
    else
        Tap(*menu.buy);
    // Closing the panel may take several frames, so every ending gets the same 40 before the marks
    // are checked.
    Frames(40);
    EXPECT_TRUE(potMark.activeSelf()) << c.what;
    EXPECT_TRUE(envMark.activeSelf()) << c.what;
    EXPECT_FALSE(item.frame->activeSelf()) << c.what;
    EXPECT_FALSE(menu.buy->activeSelf()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Ends, ChosenMarksTest,
                         ::testing::Values(MarksCase{"bought", 1000, false}, MarksCase{"too few coins", 10, false},
                                           MarksCase{"shop closed", 1000, true}));

TEST_F(ShopItemControllerTest, ABoughtItemStaysBoughtUnderItsNameAlone) {
    prefs.SetInt("Coin", 1000);
    Item item = MakeItem("PotDots", 150);
    item.controller->purchase();
    // The key has no space and keeps the name's capitals; a change to either would lock items that
    // players have already bought.
    EXPECT_TRUE(prefs.HasKey("KeyPotDots"));
    EXPECT_FALSE(prefs.HasKey("Key PotDots"));
    EXPECT_FALSE(prefs.HasKey("keypotdots"));

    // Relaunch: the next menu's item of the same name shows as unlocked.
    LoadMenu();
    // The menu is new but `prefs` belongs to the fixture, so the stored flag is all that links the
    // two items.
    Frames();
    menu.shopPanel->SetActive(true);
    Item again = MakeItem("PotDots", 150);
    EXPECT_TRUE(again.controller->isUnlocked);
    EXPECT_FALSE(again.lock->activeSelf());
    EXPECT_FALSE(again.icon->activeSelf());
    // Renamed, it is another item, locked again.
    Item renamed = MakeItem("PotDotty", 150, {800, 800});
    EXPECT_FALSE(renamed.controller->isUnlocked);
    EXPECT_TRUE(renamed.lock->activeSelf());
}

TEST_F(ShopItemControllerTest, AnItemWithoutAnIconUnlocks) {
    prefs.SetInt("Coin", 200);
    Item item = MakeItem("PotPlain", 100, {540, 800}, false);
    item.controller->purchase();
    EXPECT_EQ(prefs.GetInt("Coin"), 100);
    EXPECT_FALSE(item.lock->activeSelf());
    // Switching the object off and on runs its enable step again, this time as a bought item with
    // no icon to hide.
    item.button->SetActive(false);
    item.button->SetActive(true);
    EXPECT_TRUE(item.controller->isUnlocked);
}

TEST_F(ShopItemControllerTest, ABoughtItemIsNeverChargedTwice) {
    prefs.SetInt("Coin", 1000);
    Item item = MakeItem("PotStars", 300);
    item.controller->purchase();
    item.controller->purchase();
    // 1000 - 300 = 700; a second charge would leave 400. The second call does not count as a
    // refusal either, so the earn-coins panel stays off.
    EXPECT_EQ(prefs.GetInt("Coin"), 700);
    EXPECT_FALSE(menu.earnCoins->activeSelf());
}

TEST_F(ShopItemControllerTest, APurchaseTheDiskCannotKeepIsRefusedLikeOneWithoutEnoughCoins) {
    testing::TempFolder folder;
    testing::FullDisk disk;
    auto store = std::make_unique<SqlitePreferenceStore>(folder.Path());
    // Saved while there is still room, so the 500 coins are on disk before the refusal.
    store->SetInt("Coin", 500);
    PlayerPrefs::Use(store.get());
    menu.ui->UpdateText();
    Item item = MakeItem("PotDots", 150);

    disk.SetFull(true);
    LogCapture log;
    Tap(*item.lock);
    Tap(*menu.buy);
    EXPECT_FALSE(item.controller->isUnlocked);
    EXPECT_TRUE(item.lock->activeSelf());
    EXPECT_TRUE(item.icon->activeSelf());
    EXPECT_TRUE(menu.earnCoins->activeSelf());
    EXPECT_EQ(menu.coinLabel->GetComponent<Text>()->text, "500");
    // The store's own view must be rolled back as well: a failed write may not leave 350 coins or
    // the flag readable in memory.
    EXPECT_EQ(store->GetInt("Coin"), 500);
    EXPECT_FALSE(store->HasKey("KeyPotDots"));
    // One warning naming both keys shows that they went to the store as a single write.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Preferences: could not store \"Coin\", \"KeyPotDots\" in " +
                                               store->Path() + " (database or disk is full); none of them changed"),
              1);

    // Coins earned meanwhile are on screen for the run...
    CoinBalance::Add(3);
    EXPECT_EQ(menu.coinLabel->GetComponent<Text>()->text, "503");

    // ...and once there is room, the purchase goes through and takes them along.
    disk.SetFull(false);
    menu.earnCoins->SetActive(false);
    Tap(*item.lock);
    Tap(*menu.buy);
    EXPECT_TRUE(item.controller->isUnlocked);
    // 503 - 150 = 353, so the 3 coins earned while the disk was full are paid in with the
    // purchase.
    EXPECT_EQ(menu.coinLabel->GetComponent<Text>()->text, "353");
    // PlayerPrefs is pointed elsewhere before the store is destroyed. The store is then opened
    // anew, so the values come from the file and not from memory.
    PlayerPrefs::Use(&prefs);
    store.reset();
    SqlitePreferenceStore again(folder.Path());
    EXPECT_EQ(again.GetInt("Coin"), 353);
    EXPECT_EQ(again.GetInt("KeyPotDots"), 1);
}

// The store on disk, with the process killed as a second write begins: what
// a kill between two saves leaves behind.
class KilledAtTheSecondWrite : public PreferenceStore {
public:
    // `disk` is held by reference and must outlive this object.
    explicit KilledAtTheSecondWrite(PreferenceStore& disk) : disk_(disk) {}
    using PreferenceStore::GetInt;
    int GetInt(std::string_view key) override { return disk_.GetInt(key); }
    bool HasKey(std::string_view key) override { return disk_.HasKey(key); }
    void SetInt(std::string_view key, int value) override {
        Writing();
        disk_.SetInt(key, value);
    }
    // A batch counts as one write however many keys it holds, which is what lets a purchase made
    // as one batch survive.
    bool SetInts(std::span<const PreferenceWrite> writes) override {
        Writing();
        return disk_.SetInts(writes);
    }

private:
    void Writing() {
        // Runs before the write is passed on, so the first write reaches the disk and the second
        // does not. SIGKILL cannot be caught, so no destructor or flush gets to tidy up.
        if (++writes_ == 2) ::raise(SIGKILL);
    }
    PreferenceStore& disk_;
    int writes_ = 0;
};

TEST_F(ShopItemControllerTest, APurchaseCutShortByAKillNeverTakesTheCoinsWithoutTheItem) {
    testing::TempFolder folder;
    Item item = MakeItem("PotDots", 150);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens its own database after the fork, because an SQLite connection must not be
    // carried across one. It leaves through _exit, which skips destructors and the test teardown,
    // so the folder is still there for the parent. Its result travels back as the exit status.
    if (child == 0) {
        SqlitePreferenceStore disk(folder.Path());
        // Goes straight to the disk store, so the starting coins are not counted as the first
        // write.
        disk.SetInt("Coin", 1000);
        KilledAtTheSecondWrite dying(disk);
        PlayerPrefs::Use(&dying);
        item.controller->purchase();
        ::_exit(item.controller->isUnlocked ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    SqlitePreferenceStore disk(folder.Path());
    const bool paid = disk.GetInt("Coin") == 850;
    const bool unlocked = disk.GetInt("KeyPotDots") == 1;
    // With two separate writes, a kill between them could leave 850 coins and no flag, or the flag
    // with 1000 coins; either makes the two sides differ.
    EXPECT_EQ(paid, unlocked) << "coins " << disk.GetInt("Coin") << ", flag " << disk.GetInt("KeyPotDots");
    // One write, so there is no second one to be killed at.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Equality alone would also hold if nothing had been stored, so the purchase itself is checked
    // too.
    EXPECT_TRUE(unlocked);
}

}  // namespace
}  // namespace tb

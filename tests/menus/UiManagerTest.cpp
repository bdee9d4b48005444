/*
 * Checks the main menu's controller: the looks it restores at start, the choices it stores, its
 * panels, scene changes and coin labels. Most tests tap buttons of the loaded menu, and some call
 * UiManager directly where no button is needed. Choices pass through "bgindex" and "potindex" in
 * the store, so loading the menu again shows whether they last; LoadMenu points the menu member at
 * the new objects. Timed steps are counted in frames, 60 to the second, with one check just before
 * the deadline and one just after.
 */
#include "menus/UiManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "MenuTestSupport.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "flow/MenuLayer.h"
#include "menus/UiCheck.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/CoinBalance.h"
#include "state/SceneList.h"

namespace tb {
namespace {

class UiManagerTest : public test::MenuWorldTest {
protected:
    void SetUp() override {
        MenuWorldTest::SetUp();
        LoadMenu();
        Frames();
    }
    std::string CoinText() const { return menu.coinLabel->GetComponent<Text>()->text; }
    Vec3 ScaleOf(GameObject* o) const { return o->transform().localScale(); }
};

TEST_F(UiManagerTest, StartShowsTheBalanceTheChosenLooksAndPlaysTheMenuMusic) {
    // SetUp has already started a menu on the empty store, so these values take effect with the
    // second LoadMenu below.
    prefs.SetInt("Coin", 42);
    prefs.SetInt("bgindex", 1);
    prefs.SetInt("potindex", 3);
    // Undoes what the first menu set, so that kNeverSleep below must come from the second.
    Screen::SetSleepTimeout(Screen::kSystemSetting);
    // The start event is expected in the log with this flag up. It is static, so it is lowered
    // again before the checks and cannot leak into other tests.
    FirebaseAnalyticsManager::_firebaseInitialized = true;
    LogCapture log;
    LoadMenu();
    Frames();
    FirebaseAnalyticsManager::_firebaseInitialized = false;

    EXPECT_EQ(CoinText(), "42");
    // Comparing the whole list shows that table 1 is active and the others are not.
    EXPECT_EQ(ActiveTables(), std::vector<GameObject*>{menu.tables[1]});
    EXPECT_EQ(menu.potMaterial->mainTexture(), menu.potTextures[3]);
    // The chosen buttons carry the marks, and only they.
    EXPECT_TRUE(menu.envButtons[1]->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(menu.envButtons[0]->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(menu.potButtons[3]->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(menu.ui->SelelctedPotImage.Get(), &menu.potButtons[3]->transform().GetChild(0)->gameObject());
    EXPECT_EQ(sound->efxBackgrondSource->clip(), sound->BG1);
    EXPECT_TRUE(sound->efxBackgrondSource->isPlaying());
    EXPECT_FLOAT_EQ(sound->efxBackgrondSource->volume(), 0.1f);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep);
    EXPECT_EQ(log.Count(LogLevel::Info, "Firebase Event Triggered : MainMenuStarted"), 1);
}

// A stored index outside its list would index out of bounds: 0 is used and
// the store is left alone.
struct StoredCase {
    const char* key;
    int stored;
    int shown;
    bool warned;
};
class StoredIndexTest : public UiManagerTest, public ::testing::WithParamInterface<StoredCase> {};

// Loads a menu on top of a stored index and checks what is shown, what is logged and that the
// store keeps the odd value.
TEST_P(StoredIndexTest, AnIndexOutsideTheListShowsEntryZeroWithAWarning) {
    const StoredCase c = GetParam();
    prefs.SetInt(c.key, c.stored);
    LogCapture log;
    LoadMenu();
    Frames();
    const std::string key = c.key;
    if (key == "bgindex")
        EXPECT_EQ(ActiveTables(), std::vector<GameObject*>{menu.tables[size_t(c.shown)]});
    else
        EXPECT_EQ(menu.potMaterial->mainTexture(), menu.potTextures[size_t(c.shown)]);
    // The fixture's menu has three tables and four pots; the warning quotes that count.
    const int count = key == "bgindex" ? 3 : 4;
    const std::string warning = "Stored " + key + " " + std::to_string(c.stored) + " is outside the " +
                                std::to_string(count) + " entries; using 0";
    EXPECT_EQ(log.Count(LogLevel::Warning, warning), c.warned ? 1 : 0);
    EXPECT_EQ(prefs.GetInt(c.key), c.stored);
}

// Both sides of each edge: with three tables 2 is the last good index and 3 the first bad one,
// with four pots 3 and 4. The extremes and -1 check that negative and huge values also fall back
// to 0.
INSTANTIATE_TEST_SUITE_P(Indices, StoredIndexTest,
                         ::testing::Values(StoredCase{"bgindex", 2, 2, false}, StoredCase{"bgindex", 3, 0, true},
                                           StoredCase{"bgindex", -1, 0, true}, StoredCase{"bgindex", INT_MAX, 0, true},
                                           StoredCase{"potindex", 3, 3, false}, StoredCase{"potindex", 4, 0, true},
                                           StoredCase{"potindex", INT_MIN, 0, true}));

TEST_F(UiManagerTest, ChoosingEnvironmentTwoStoresItShowsItAloneAndSurvivesTheNextMenu) {
    Tap(*menu.envButtons[2]);
    EXPECT_EQ(prefs.GetInt("bgindex"), 2);
    EXPECT_EQ(ActiveTables(), std::vector<GameObject*>{menu.tables[2]});
    GameObject& mark = menu.envButtons[2]->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(mark.activeSelf());
    EXPECT_EQ(menu.ui->SelelctedEnviromentImage.Get(), &mark);
    Tap(*menu.envButtons[1]);
    EXPECT_FALSE(mark.activeSelf());
    // Chosen again so that 2 is the stored value when the next menu loads.
    Tap(*menu.envButtons[2]);

    LoadMenu();
    Frames();
    EXPECT_EQ(ActiveTables(), std::vector<GameObject*>{menu.tables[2]});
    // Looked up afresh through menu, since mark belongs to the menu before the reload.
    EXPECT_TRUE(menu.envButtons[2]->transform().GetChild(0)->gameObject().activeSelf());
}

TEST_F(UiManagerTest, ChoosingAPotStoresItAndPutsItsLookOnThePot) {
    Tap(*menu.potButtons[2]);
    EXPECT_EQ(prefs.GetInt("potindex"), 2);
    EXPECT_EQ(menu.potMaterial->mainTexture(), menu.potTextures[2]);
    // The choice's own sound comes after those for press and release, so it is the clip left on
    // the source.
    EXPECT_EQ(sound->efxSource->clip(), sound->clickSound);
    EXPECT_TRUE(menu.potButtons[2]->transform().GetChild(0)->gameObject().activeSelf());
}

TEST_F(UiManagerTest, ChoosingWithNoShopOrNoOfferWorks) {
    // Precondition for the first half: a shop exists but has no item on offer.
    ASSERT_EQ(menu.shop->LockSelelctedBtn.Get(), nullptr);
    menu.ui->potSelection(1);
    menu.ui->EnvirnomentSelection(1);
    EXPECT_EQ(prefs.GetInt("potindex"), 1);
    EXPECT_EQ(prefs.GetInt("bgindex"), 1);

    // The flag makes the next LoadMenu build a menu without a shop, so ShopManager::Instance is
    // null while the choices run.
    withShop = false;
    LoadMenu();
    Frames();
    ASSERT_EQ(ShopManager::Instance.Get(), nullptr);
    Tap(*menu.potButtons[3]);
    Tap(*menu.envButtons[2]);
    EXPECT_EQ(prefs.GetInt("potindex"), 3);
    EXPECT_EQ(ActiveTables(), std::vector<GameObject*>{menu.tables[2]});
}

TEST_F(UiManagerTest, ChoosingHidesTheFrameOfTheItemOnOffer) {
    // The frame is reached through the offered button, as its child 1; LockSelelctedImage is not
    // set here.
    GameObject* offered = menu.potButtons[1];
    GameObject& frame = offered->transform().GetChild(1)->gameObject();
    frame.SetActive(true);
    menu.shop->LockSelelctedBtn = offered;
    Tap(*menu.potButtons[0]);
    EXPECT_FALSE(frame.activeSelf());
    // Shown again because the pot choice hid it; choosing an environment has to hide it too.
    frame.SetActive(true);
    Tap(*menu.envButtons[1]);
    EXPECT_FALSE(frame.activeSelf());
}

TEST_F(UiManagerTest, AChoiceThereIsNoEntryForIsRefused) {
    LogCapture log;
    // With four pots, 4 is one past the last index. The missing keys below show that a refused
    // choice stores nothing.
    menu.ui->potSelection(4);
    menu.ui->EnvirnomentSelection(-1);
    EXPECT_FALSE(prefs.HasKey("potindex"));
    EXPECT_FALSE(prefs.HasKey("bgindex"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The menu has no pot 4"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The menu has no environment -1"));
}

TEST_F(UiManagerTest, PressAndReleaseSquashAndRestoreTheButtonWithSoundAndTaps) {
    Press(*menu.gallery);
    EXPECT_EQ(sound->efxSource->clip(), sound->pointerDownSound);
    EXPECT_EQ(haptics->Count(HapticType::LightImpact), 1);
    // 15 frames are 0.25 s, enough for the squash to finish at 1.1 wide and 0.9 high.
    Frames(15);
    EXPECT_FLOAT_EQ(ScaleOf(menu.gallery).x, 1.1f);
    EXPECT_FLOAT_EQ(ScaleOf(menu.gallery).y, 0.9f);
    Release();
    EXPECT_EQ(sound->efxSource->clip(), sound->pointerUpSound);
    Frames(15);
    EXPECT_FLOAT_EQ(ScaleOf(menu.gallery).x, 1.f);
    EXPECT_FLOAT_EQ(ScaleOf(menu.gallery).y, 1.f);
}

TEST_F(UiManagerTest, PanelsOpenAfterTheirButtonsTweenAndCloseAfterHalfASecond) {
    Tap(*menu.gallery);
    EXPECT_FALSE(menu.toyPanel->activeSelf());
    // 13 frames are about 0.217 s, just past the tween's end.
    Frames(13);  // the release frame started the 0.2 s tween
    EXPECT_TRUE(menu.toyPanel->activeSelf());

    // ClosePanel is called directly, with no tap to select a button, so the selection is made by
    // hand.
    events->SetSelectedGameObject(menu.toyPlay);
    menu.ui->ClosePanel(menu.toyPanel);
    // 29 frames are about 0.483 s, still short of the half second; the two after them bring it to
    // 0.517 s.
    Frames(29);
    EXPECT_TRUE(menu.toyPanel->activeSelf());
    Frames(2);
    EXPECT_FALSE(menu.toyPanel->activeSelf());
}

TEST_F(UiManagerTest, ThePlayButtonLoadsTheCauldronOnlyAfterItsHalfSecondTween) {
    Tap(*menu.play);
    // 28 frames are about 0.467 s, so the menu must still be there; three more pass the half
    // second.
    Frames(28);
    EXPECT_EQ(world.activeScene().name, "MainMenu");
    Frames(3);
    EXPECT_EQ(world.activeScene().name, "Brewlorn");
    // The layer survives the load, with the menu's buttons put away.
    ASSERT_TRUE(UiManager::Instance);
    EXPECT_FALSE(menu.play->activeSelf());
    EXPECT_FALSE(menu.gallery->activeSelf());
    EXPECT_FALSE(menu.shopButton->activeSelf());
    // Unlike activeSelf, this also requires the parents to be active, so it shows that the layer
    // itself is still on.
    EXPECT_TRUE(menu.coinLabel->activeInHierarchy());
}

TEST_F(UiManagerTest, TheToyPlayButtonLoadsThePlaySceneAtOnce) {
    menu.toyPanel->SetActive(true);
    EXPECT_TRUE(menu.ui->isUi);
    Tap(*menu.toyPlay);
    // No frames are run after the tap: this button has no tween to wait for.
    EXPECT_EQ(world.activeScene().name, "toys");
    EXPECT_FALSE(menu.toyPanel->activeSelf());
    EXPECT_FALSE(menu.play->activeSelf());
    EXPECT_FALSE(menu.ui->isUi);  // the closed panel no longer holds presses
}

TEST_F(UiManagerTest, ASecondMainMenuLeavesExactlyOneControllerTheNewOne) {
    // Kept for comparing addresses only; the object behind it is gone once the second menu has
    // loaded.
    UiManager* first = menu.ui;
    // Leaves the menu scene while its layer lives on, so that LoadMenu meets a surviving older
    // controller.
    world.LoadSceneNow(Scenes::Brewlorn.buildIndex);
    LoadMenu();
    Frames();
    auto all = world.FindObjectsOfType<UiManager>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0], first);
    EXPECT_EQ(all[0], menu.ui);
    EXPECT_EQ(UiManager::Instance.Get(), menu.ui);
    EXPECT_EQ(MenuLayer::current.Get(), menu.canvas);
    // The new layer's own shop is the shop, not one left by the old layer.
    EXPECT_EQ(ShopManager::Instance.Get(), menu.shop);
}

TEST_F(UiManagerTest, HomeWaitsTwoSecondsWithTheEndParticlesThenLeavesThroughTheLoadingScreen) {
    world.LoadSceneNow(Scenes::Toys.buildIndex);
    // Created after the scene load, so it belongs to the play scene, and hidden so that the tap
    // has to show it.
    GameObject& particles = world.CreateObject("EndParticles");
    particles.SetActive(false);
    UiManager::playEndParticles = particles;
    sound->SceneName = "toys";
    menu.home->SetActive(true);
    Frames();
    Tap(*menu.home);
    EXPECT_TRUE(particles.activeSelf());
    EXPECT_EQ(sound->efxSource->clip(), sound->sparkle);
    // 118 frames are about 1.97 s, so the scene must not have changed; two more reach the full 2
    // s.
    Frames(118);
    EXPECT_EQ(world.activeScene().name, "toys");
    Frames(2);
    EXPECT_EQ(world.activeScene().name, "Loading");
    // The sound service already names the destination while the loading screen is still the active
    // scene.
    EXPECT_EQ(sound->SceneName, "MainMenu");
}

TEST_F(UiManagerTest, NoVideoPopUpOpensAfreshEvenWhenOpen) {
    auto* counter = menu.noVideo->GetComponent<test::ActivationCounter>();
    menu.ui->NovideoPopUp();
    EXPECT_TRUE(menu.noVideo->activeSelf());
    EXPECT_EQ(counter->enables, 1);
    // Called on an open pop-up, it switches it off and on again: one disable and a second enable,
    // so whatever runs on enabling starts over.
    menu.ui->NovideoPopUp();
    EXPECT_TRUE(menu.noVideo->activeSelf());
    EXPECT_EQ(counter->disables, 1);
    EXPECT_EQ(counter->enables, 2);
}

// isUi is a plain flag that follows the latest change and not a count of open panels: closing
// earnCoins clears it although adPanel was opened first and not closed.
TEST_F(UiManagerTest, TheInterfaceFlagFollowsPanelsWithUiCheck) {
    EXPECT_FALSE(menu.ui->isUi);
    menu.ui->LoadAndShowInterstitial();
    EXPECT_TRUE(menu.adPanel->activeSelf());
    EXPECT_TRUE(menu.ui->isUi);
    menu.earnCoins->SetActive(true);
    menu.earnCoins->SetActive(false);  // one of two open panels closes
    EXPECT_FALSE(menu.ui->isUi);
    menu.ui->UIEnable();
    EXPECT_TRUE(menu.ui->isUi);
    menu.ui->UIDisable();
    EXPECT_FALSE(menu.ui->isUi);
}

TEST_F(UiManagerTest, CoinLabelsFollowEveryChangeOfTheBalance) {
    // The label follows without a call to UpdateText. Writing to the store directly, as below,
    // goes round CoinBalance and needs that call.
    CoinBalance::Add(7);
    EXPECT_EQ(CoinText(), "7");
    prefs.SetInt("Coin", 1234567);
    menu.ui->UpdateText();
    EXPECT_EQ(CoinText(), "1234567");
}

TEST_F(UiManagerTest, ABalanceTooWideForItsLabelIsDrawnSmallerUntilItFitsAgain) {
    Text& label = *menu.coinLabel->GetComponent<Text>();
    const float ownSize = label.fontSize;
    // The largest int has ten digits, the widest positive balance a label can be given.
    CoinBalance::Set(2147483647);
    EXPECT_LT(label.fontSize, ownSize);
    // The lower bound makes sure the text is shrunk to fit and not to almost nothing.
    EXPECT_GT(label.fontSize, ownSize * 0.25f);
    // With wrapping off, PreferredSize measures the number as one line, which is the width that
    // has to fit. Wrapping is restored before the next balance is set.
    label.wrap = false;
    EXPECT_LE(label.PreferredSize().x, label.rectTransform()->rect().width);
    label.wrap = true;
    CoinBalance::Set(7);
    // Compared without tolerance: the label must return to its own size exactly, with no drift
    // from scaling down and up.
    EXPECT_EQ(label.fontSize, ownSize);
}

}  // namespace
}  // namespace tb

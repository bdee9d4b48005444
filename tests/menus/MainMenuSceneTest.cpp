/*
 * Runs the registered game scenes in a real World with a temporary data folder and in-memory
 * preferences, and checks the main menu, its shop, settings, gallery and the way to play and back.
 * The fixture loads the splash scene first, then a test sets its screen size and preferences,
 * calls OpenMenu, and drives the game with injected pointer events and counted frames. Checks read
 * the live scene objects, the vertices drawn into an overlay, or the faults from the layout
 * checker. Screen, Input, PlayerPrefs and the game's Instance pointers are shared by the whole
 * process, so set-up and tear-down reset or restore what they touch.
 */
#include "scenes/MainMenuScene.h"

#include <gtest/gtest.h>

#include <set>

#include "ads/AdsManager.h"
#include "app/EngineSetup.h"
#include "app/LayoutCheck.h"
#include "audio/SoundManagerPernix_9.h"
#include "flow/MenuLayer.h"
#include "menus/SettingSctript.h"
#include "menus/ShopItemController.h"
#include "menus/ShopManager.h"
#include "menus/UiCheck.h"
#include "menus/UiManager.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/Texture2D.h"
#include "platform/services/DataFolder.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace tb {
namespace {

// The game's own scenes on the game's own engine, from the splash (for the
// surviving services) straight to the main menu.
class MainMenuSceneTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the folder outlives the world that is set up to
    // use it.
    testing::TempFolder data;
    World world;
    MemoryPreferenceStore prefs;
    // Null until OpenMenu has run; it keeps pointing at that menu's manager even after the test
    // moves to another scene.
    UiManager* ui = nullptr;
    int savedWidth = 0, savedHeight = 0;

    // Static state is reset before the engine is set up, and the preferences are swapped in before
    // any scene loads, so nothing from an earlier test is read.
    void SetUp() override {
        GameManager::ResetForLaunch();
        Input::Reset();
        savedWidth = Screen::Width();
        savedHeight = Screen::Height();
        Screen::SetSize(1080, 1920);
        PlayerPrefs::Use(&prefs);
        // With a fixed step, a frame count is a game time: 60 frames are one second, 15 a quarter
        // of one.
        world.SetFixedFrameTime(1.f / 60.f);
        EngineSetup engine;
        engine.dataFolder = DataFolder(data.Path());
        SetUpEngine(world, std::move(engine));
        RegisterGameScenes(world);
        ASSERT_TRUE(world.LoadSceneNow(Scenes::Splash.buildIndex));
        // The tests leave the splash themselves: the facade's own switch, and
        // the cold-start ad it allows, would come in the middle of them.
        if (AdsManager* ads = AdsManager::Instance.Get()) {
            ads->CancelInvoke();
            ads->isSceneSwitchedForAppOpen = true;
        }
    }
    void TearDown() override {
        // The store is a member of this fixture, so the global pointer to it is cleared before the
        // fixture dies.
        PlayerPrefs::Use(nullptr);
        Input::Reset();
        Screen::SetSize(savedWidth, savedHeight);
    }
    // Preferences and screen size that a test depends on are set before this call, because the
    // menu is built and runs its first frame here.
    void OpenMenu() {
        ASSERT_TRUE(world.LoadSceneNow("MainMenu"));
        Frames(1);
        ui = UiManager::Instance.Get();
        ASSERT_NE(ui, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
    // Press and release fall in separate frames, so the interface sees a whole click. The target
    // needs a reachable screen centre: an object scrolled out of its window has none, and the tap
    // then fails with its path.
    void Tap(const char* path) {
        GameObject* o = GameObject::Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto at = EventSystem::ScreenCenterOf(*o);
        ASSERT_TRUE(at.has_value()) << path;
        Input::Inject(0, PointerAction::Down, *at);
        Frames(1);
        Input::Inject(0, PointerAction::Up, *at);
        Frames(1);
    }
    // The true takes in inactive children, which matters because the shop is closed when its items
    // are listed.
    static std::vector<ShopItemController*> ItemsIn(const GameObject& panel) {
        return panel.GetComponentsInChildren<ShopItemController>(true);
    }
};

TEST_F(MainMenuSceneTest, TheMenuHasAButtonForEveryPotAndEnvironmentAndShowsOneEnvironment) {
    // The index counts from zero, so 2 selects the third environment, tables[2]; hence the demand
    // for at least three tables.
    prefs.SetInt("bgindex", 2);
    OpenMenu();
    ASSERT_GE(ui->tables.size(), 3u);
    ASSERT_GE(ui->potTextures.size(), 4u);
    EXPECT_EQ(ui->environmentButtons.size(), ui->tables.size());
    EXPECT_EQ(ui->potButtons.size(), ui->potTextures.size());
    int shown = 0;
    for (const auto& table : ui->tables) shown += table->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ui->tables[2]->activeSelf());
    // Every pot look is distinct.
    std::set<const Texture*> looks;
    // The set holds addresses, so a texture used for two pots would make it smaller than the list.
    for (const auto& t : ui->potTextures) looks.insert(t.get());
    EXPECT_EQ(looks.size(), ui->potTextures.size());
    EXPECT_EQ(SoundManagerPernix_9::instance->efxBackgrondSource->clip(), SoundManagerPernix_9::instance->BG1);
}

// The coin counters, drawn with the largest balance there is on the phone
// screens the game runs on: each shows every digit on one line inside its pill.
struct ScreenCase {
    int width, height;
};
class CoinCounterTest : public MainMenuSceneTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CoinCounterTest, TheLargestBalanceStaysOnOneLineInsideItsPill) {
    Screen::SetSize(GetParam().width, GetParam().height);
    // The largest 32-bit signed value, ten digits long.
    prefs.SetInt("Coin", 2147483647);
    OpenMenu();
    ASSERT_EQ(ui->CoinTxt.size(), 2u);  // the menu's counter and the shop's, in its closed panel
    // An object shows only if all its ancestors are active, so the walk goes from the shop's
    // counter up to the root and switches each one on.
    for (Transform* t = &ui->CoinTxt[1]->transform(); t; t = t->parent()) t->gameObject().SetActive(true);

    // Each label's glyphs are told apart by a colour of their own.
    std::vector<Text*> labels;
    for (std::size_t i = 0; i < ui->CoinTxt.size(); ++i) {
        Text* label = ui->CoinTxt[i]->GetComponentInChildren<Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "2147483647");
        // The first label gets (1, 2, 3) and the second (1, 2, 4); the vertices are later matched
        // to their label by exactly these bytes.
        label->color = Color32(1, 2, uint8_t(3 + i)).ToColor();
        labels.push_back(label);
    }
    Frames(1);
    Overlay2D overlay;
    EventSystem::current()->Draw(overlay);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const Color32 mark(1, 2, uint8_t(3 + i));
        // The bounds start inside out, so the first matching vertex replaces both.
        Vec2 low(1e9f), high(-1e9f);
        int corners = 0;
        for (const Overlay2D::Vertex& v : overlay.vertices()) {
            if (!(v.color == mark)) continue;
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
            ++corners;
        }
        const std::string name = labels[i]->gameObject().name;
        // A glyph is two triangles, six vertices, so ten digits give 60; one digit left out would
        // give 54.
        EXPECT_EQ(corners, 10 * 6) << name << ": every digit is drawn";
        const RectTransform* pill = RectTransform::Of(labels[i]->transform().parent()->gameObject());
        ASSERT_NE(pill, nullptr);
        const Rect box = pill->ScreenRect();
        EXPECT_GE(low.x, box.x) << name;
        EXPECT_LE(high.x, box.xMax()) << name;
        EXPECT_GE(low.y, box.y) << name;
        EXPECT_LE(high.y, box.yMax()) << name;
        // Digits of one line stand within one font size of each other.
        const float pixelsPerUnit = pill->rootCanvas()->scaleFactor();
        // The font size is in canvas units and the vertices are in pixels, hence the scale. A size
        // of 40 at scale 0.5 allows 24 pixels, while a second line would add about another 20 to
        // the height.
        EXPECT_LT(high.y - low.y, labels[i]->fontSize * pixelsPerUnit * 1.2f) << name << " breaks over lines";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CoinCounterTest,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{540, 1170}, ScreenCase{360, 780}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(MainMenuSceneTest, TheShopHasTwoTabsOfLockableItemsPricedFrom50To500) {
    OpenMenu();
    ShopManager* shop = ShopManager::Instance.Get();
    ASSERT_NE(shop, nullptr);
    ASSERT_GE(shop->ingridientsPanels.size(), 2u);
    // One set serves both tabs, so a key repeated across tabs is caught as well as one within a
    // tab.
    std::set<std::string> keys;
    for (const auto& panel : shop->ingridientsPanels) {
        auto items = ItemsIn(*panel);
        EXPECT_FALSE(items.empty()) << panel->name;
        for (ShopItemController* item : items) {
            EXPECT_GE(item->price, 50) << item->gameObject().name;
            EXPECT_LE(item->price, 500) << item->gameObject().name;
            EXPECT_TRUE(item->lockObject) << item->gameObject().name;
            // The key is built from the object's name, PotJelly giving KeyPotJelly, so renaming an
            // item also changes the key its purchase is looked up by.
            EXPECT_EQ(item->PurchaseKey(), "Key" + item->gameObject().name);
            EXPECT_TRUE(keys.insert(item->PurchaseKey()).second) << "two items share " << item->PurchaseKey();
        }
    }
    // Pots and environments are among them.
    auto isLocked = [](const Ref<GameObject>& b) { return b->GetComponent<ShopItemController>() != nullptr; };
    // One item with a shop controller is enough in each list; the others may be free from the
    // start.
    EXPECT_TRUE(std::any_of(ui->potButtons.begin(), ui->potButtons.end(), isLocked));
    EXPECT_TRUE(std::any_of(ui->environmentButtons.begin(), ui->environmentButtons.end(), isLocked));
    // The buy button shows the price on its child 0.
    ASSERT_TRUE(shop->BuyBtn);
    EXPECT_NE(shop->BuyBtn->transform().GetChild(0)->gameObject().GetComponent<Text>(), nullptr);
}

TEST_F(MainMenuSceneTest, EveryPopUpRaisesTheInterfaceFlagAndEveryLayerButtonGivesFeedback) {
    OpenMenu();
    GameObject* layer = &ui->gameObject();
    GameObject* settingsCanvas = GameObject::Find("SettingsCanvas");
    ASSERT_NE(settingsCanvas, nullptr);
    for (GameObject* panel : {ui->toypanel.Get(), ui->watchVideoPanelToErnMoney.Get(), ui->NoVideoPanel.Get(),
                              ui->loadingAdPanel.Get(), &layer->transform().Find("ShopPanel")->gameObject(),
                              &settingsCanvas->transform().Find("SettingsPanel")->gameObject()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(panel->GetComponent<UiCheck>(), nullptr) << panel->name;
        EXPECT_FALSE(panel->activeSelf()) << panel->name;
    }
    ASSERT_EQ(MenuLayer::current.Get(), layer);
    // Inactive buttons are included, so those inside closed panels need their listeners too.
    for (Button* b : layer->GetComponentsInChildren<Button>(true)) {
        EXPECT_GE(b->onPointerDown.listenerCount(), 1) << b->gameObject().name;
        EXPECT_GE(b->onPointerUp.listenerCount(), 1) << b->gameObject().name;
        EXPECT_GE(b->onClick.listenerCount(), 1) << b->gameObject().name;
    }
}

TEST_F(MainMenuSceneTest, SettingsLinksAreOurOwnAndOpenable) {
    OpenMenu();
    Tap("SettingsBtn");
    Frames(15);
    SettingSctript* settings = SettingSctript::Instance.Get();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(ui->isUi);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(settings->privacyPolicyLink.rfind("https://", 0), 0u);
    for (const std::string& link : {settings->privacyPolicyLink, settings->moreGamesLink, settings->rateUsLink})
        EXPECT_TRUE(IsOpenableLink(link)) << link;
}

TEST_F(MainMenuSceneTest, FromThePlaySceneTheLayersHomeButtonLeadsBackToANewMenu) {
    OpenMenu();
    // Kept to tell the old menu from the new one at the end, where only the address is compared.
    UiManager* first = ui;
    ui->ToyplayBtn();
    Frames(1);
    ASSERT_EQ(world.activeScene().name, "toys");
    EXPECT_FALSE(ui->homebtn->activeSelf());
    // A little over two seconds: the home button is hidden on arrival and must have appeared by
    // then.
    Frames(125);
    ASSERT_TRUE(ui->homebtn->activeSelf());
    Tap("HomeBtn");
    ASSERT_TRUE(UiManager::playEndParticles);
    EXPECT_TRUE(UiManager::playEndParticles->activeSelf());
    Frames(125);
    ASSERT_EQ(world.activeScene().name, "Loading");
    EXPECT_FALSE(first->gameObject().activeSelf());  // the loading screen hides the layer
    Frames(240);
    ASSERT_EQ(world.activeScene().name, "MainMenu");
    auto all = world.FindObjectsOfType<UiManager>(true);
    // Inactive managers are counted too, so a single result means the old layer is gone and not
    // merely hidden.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0], first);
}


// The shop's pots are more than its window shows at once: a drag up brings
// the last one whole into the window, where a tap reaches it.
TEST_F(MainMenuSceneTest, ADragUpBringsTheShopsLastPotIntoItsWindow) {
    Screen::SetSize(360, 780);
    OpenMenu();
    Tap("ShopBtn");
    Frames(40);
    GameObject* window = GameObject::Find("PotsPanel");
    GameObject* last = GameObject::Find("PotJelly");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(EventSystem::ScreenCenterOf(*last).has_value()) << "the last pot starts below the window";
    const Rect view = RectTransform::Of(*window)->ScreenRect();
    const Vec2 from = view.Center();
    Input::Inject(0, PointerAction::Down, from);
    Frames(1);
    for (int step = 1; step <= 10; ++step) {
        // Each position is measured from the start, not from the last step. For a window 500
        // pixels high the pointer rises 30 pixels a frame and ends 300 up, where it is released; y
        // grows upwards.
        Input::Inject(0, PointerAction::Move, from + Vec2(0.f, view.height * 0.06f * float(step)));
        Frames(1);
    }
    Input::Inject(0, PointerAction::Up, from + Vec2(0.f, view.height * 0.6f));
    Frames(1);
    ASSERT_TRUE(EventSystem::ScreenCenterOf(*last).has_value());
    const Rect tile = RectTransform::Of(*last)->ScreenRect();
    // One pixel of slack at either edge absorbs rounding in the layout.
    EXPECT_GE(tile.y, view.y - 1.f);
    EXPECT_LE(tile.yMax(), view.yMax() + 1.f);
}

// Every panel of the menu at the phone and tablet sizes where a child found
// it wrong: the shop's seventh pot under the buy button, the auction's price
// over the earn-coins words, the gallery under the banner with its ring
// spilling past the picked tile, the settings gear over the title.
struct PanelCase {
    int width, height;
    const char* screen;
};
class MenuLayoutTest : public MainMenuSceneTest, public ::testing::WithParamInterface<PanelCase> {
protected:
    // Goes through the same taps a player would make. A name without a branch, such as "menu",
    // opens nothing and just lets the main menu run for a second.
    void OpenScreen(const std::string& screen) {
        if (screen == "shop-offer") {
            Tap("ShopBtn");
            Frames(40);
            Tap("PotStars/Lock");
        } else if (screen == "earn-coins") {
            Tap("ShopBtn");
            Frames(40);
            Tap("PotRainbow/Lock");
            Tap("BuyBtn");
        } else if (screen == "gallery") {
            Tap("GalleryBtn");
            Frames(40);
            Tap("Cube.png");
        }
        Frames(60);
    }
};

TEST_P(MenuLayoutTest, KeepsEveryRule) {
    const PanelCase c = GetParam();
    Screen::SetSize(c.width, c.height);
    // One toy in the gallery, to be picked.
    const std::string savedData = DataFolder::Persistent().Path();
    // The persistent folder is global, so its old path is saved above and put back at the end. The
    // picture must be in place before the menu opens, and its file name is what the gallery tap
    // looks for.
    ASSERT_TRUE(DataFolder::SetPersistent(data.Path()));
    ASSERT_TRUE(DataFolder::Persistent().WriteAllBytes("Cube.png", Texture2D(4, 4).EncodeToPNG()));
    OpenMenu();
    OpenScreen(c.screen);
    // Each fault is a non-fatal failure, so one run reports them all and still reaches the line
    // that restores the folder.
    for (const LayoutFault& f : CheckLayout(world, GameLayoutRules())) ADD_FAILURE() << FormatFault(c.screen, f);
    DataFolder::SetPersistent(savedData);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuLayoutTest,
                         ::testing::Values(PanelCase{360, 780, "shop-offer"}, PanelCase{1536, 2048, "shop-offer"},
                                           PanelCase{360, 780, "earn-coins"}, PanelCase{540, 1170, "earn-coins"},
                                           PanelCase{720, 1280, "gallery"}, PanelCase{1024, 1366, "gallery"},
                                           PanelCase{540, 1170, "menu"}, PanelCase{720, 1280, "menu"}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.screen) + "_" + std::to_string(info.param.width) +
                                                "x" + std::to_string(info.param.height);
                             // Test names may hold only letters, digits and underscores, so
                             // "shop-offer" at 360 by 780 becomes shop_offer_360x780.
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace tb

/*
 * Builds the menu tests' world in code, without the game's scene data. SetUp redirects the
 * process-wide state, creates a sound manager that outlives scene loads and registers five scenes,
 * of which only the main menu has content. Each load of that scene runs BuildMenu, which creates
 * the objects, wires their buttons to the controllers and records them in `menu`, so pointers
 * taken from `menu` before a load must not be used after it. Press, Release and Tap inject pointer
 * input and tick the world, so the wired listeners run as they would for a real touch.
 */
#include "MenuTestSupport.h"

#include "app/EngineSetup.h"
#include "assets/SoundClips.h"
#include "audio/vibratoins.h"
#include "menus/UiCheck.h"
#include "platform/core/Screen.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace tb::test {

// Leaves the world without a loaded scene; the test or a derived fixture loads one afterwards. A
// derived SetUp has to call this first, since it needs the engine and the registered scenes.
void MenuWorldTest::SetUp() {
    GameManager::ResetForLaunch();
    Input::Reset();
    savedWidth_ = Screen::Width();
    savedHeight_ = Screen::Height();
    Screen::SetSize(1080, 1920);
    PlayerPrefs::Use(&prefs);
    world.SetFixedFrameTime(1.f / 60.f);
    EngineSetup engine;
    engine.dataFolder = DataFolder(data.Path());
    SetUpEngine(world, std::move(engine));
    events = world.GetSystem<EventSystem>();
    haptics = world.GetSystem<Haptics>();

    {
        // The braces bound this object's life: it ends after the sources and clips are assigned
        // and before the scenes are registered.
        World::Construction build(world);
        GameObject& o = world.CreateObject("SoundManager");
        auto& m = o.AddComponent<SoundManagerPernix_9>();
        m.efxSource = o.AddComponent<AudioSource>();
        m.musicSource = o.AddComponent<AudioSource>();
        m.efxBackgrondSource = o.AddComponent<AudioSource>();
        m.efxBackgrondSource2 = o.AddComponent<AudioSource>();
        using S = SoundManagerPernix_9;
        // Pairs a clip's name with the member that receives it, so one loop fills them all: the
        // entry "BG2" ends up in m.BG2.
        const std::pair<const char*, ClipRef S::*> slots[] = {
            {"click", &S::click}, {"BG1", &S::BG1}, {"BG2", &S::BG2}, {"BG3", &S::BG3},
            {"pointerDownSound", &S::pointerDownSound}, {"pointerUpSound", &S::pointerUpSound},
            {"clickSound", &S::clickSound}, {"sparkle", &S::sparkle}};
        for (const auto& [name, slot] : slots) m.*slot = SoundClips::Get(name);
        // Keeps the manager through scene loads, which is what lets `sound` stay valid for the
        // whole test.
        world.DontDestroyOnLoad(o);
        sound = &m;
    }
    // The empty scenes give code that switches scenes, or asks which one is active, something
    // registered to land on.
    RegisterGameScene(world, Scenes::Splash, [](World&) {});
    RegisterGameScene(world, Scenes::Loading, [](World&) {});
    // The builder runs at each load and not here, so a test can still change withShop after SetUp.
    RegisterGameScene(world, Scenes::MainMenu, [this](World& w) { BuildMenu(w); });
    RegisterGameScene(world, Scenes::Brewlorn, [](World&) {});
    RegisterGameScene(world, Scenes::Toys, [](World&) {});
}

// Detaches the store before the fixture's members are destroyed, and resets the launch flags so
// that switches changed by a test do not reach the next one.
void MenuWorldTest::TearDown() {
    PlayerPrefs::Use(nullptr);
    Input::Reset();
    Screen::SetSize(savedWidth_, savedHeight_);
    GameManager::ResetForLaunch();
}

void MenuWorldTest::Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
}

// Remembers the point so that Release lifts the pointer at the same place, even if the press moved
// or hid the object.
void MenuWorldTest::Press(GameObject& object) {
    auto at = EventSystem::ScreenCenterOf(object);
    ASSERT_TRUE(at.has_value()) << object.name << " is not on screen";
    lastPoint_ = *at;
    Input::Inject(0, PointerAction::Down, *at);
    Frames();
}

// Takes its position from the last Press, so it needs one before it; until then the point is (0,
// 0).
void MenuWorldTest::Release() {
    Input::Inject(0, PointerAction::Up, lastPoint_);
    Frames();
}

void MenuWorldTest::Tap(GameObject& object) {
    Press(object);
    Release();
}

// Ticks no frame. A test that depends on work done in the first frame calls Frames() itself.
void MenuWorldTest::LoadMenu() {
    ASSERT_TRUE(world.LoadSceneNow(Scenes::MainMenu.buildIndex));
}

// Goes by each table's own switch, in build order: with only table 1 on, the result is
// {tables[1]}. Before the first load it is empty.
std::vector<GameObject*> MenuWorldTest::ActiveTables() const {
    std::vector<GameObject*> on;
    for (GameObject* t : menu.tables)
        if (t->activeSelf()) on.push_back(t);
    return on;
}

GameObject& MenuWorldTest::MakeChild(const std::string& name, GameObject& parent, bool active) {
    GameObject& o = CreateUiObject(world, name, &parent.transform());
    o.GetComponent<RectTransform>()->Stretch();
    // The child covers its whole parent, so as a raycast target it would catch the presses meant
    // for the button beneath.
    o.AddComponent<Image>().raycastTarget = false;
    o.SetActive(active);
    return o;
}

Button& MenuWorldTest::MakeButton(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size) {
    GameObject& o = CreateUiObject(world, name, &parent.transform());
    auto* rt = o.GetComponent<RectTransform>();
    // Both anchors sit on the parent's (0, 0) corner, so the anchored position is simply an offset
    // from there: {540, 200} is halfway across a 1080 pixel wide parent.
    rt->anchorMin = rt->anchorMax = Vec2(0.f);
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    o.AddComponent<Image>();
    auto& button = o.AddComponent<Button>();
    // Press and release feedback, as the game's scene data binds it.
    Ref<GameObject> self = o;
    // The controller is looked up at the moment of the press, so the listener follows whichever
    // one is current and does nothing when there is none.
    button.onPointerDown.AddListener([self] {
        if (UiManager* ui = UiManager::Instance.Get()) ui->clickOnBtn(self.Get());
    });
    button.onPointerUp.AddListener([self] {
        if (UiManager* ui = UiManager::Instance.Get()) ui->UnclickOnBtn(self.Get());
    });
    return button;
}

void MenuWorldTest::BuildMenu(World& w) {
    // The lists below are appended to. Without this, a second load would leave six tables, the
    // first three pointing into the scene that is gone.
    menu = {};
    w.CreateObject("Haptics").AddComponent<vibratoins>();
    GameObject& canvas = CreateUiObject(w, "Menu");
    canvas.AddComponent<Canvas>();
    auto& ui = canvas.AddComponent<UiManager>();
    menu.ui = &ui;
    menu.canvas = &canvas;
    auto bind = [](Button& b, std::function<void()> f) { b.onClick.AddListener(std::move(f)); };

    GameObject& label = CreateUiObject(w, "Coins", &canvas.transform());
    label.AddComponent<Text>();
    ui.CoinTxt = {label};
    menu.coinLabel = &label;

    // All start switched off, so any table that is on later was switched on by the code under
    // test.
    for (int i = 0; i < 3; ++i) {
        GameObject& table = w.CreateObject("Table" + std::to_string(i));
        table.SetActive(false);
        ui.tables.push_back(table);
        menu.tables.push_back(&table);
    }
    menu.potMaterial = std::make_shared<Material>("Toy/Lit");
    // Controller and test share one material, so a test can see through menu.potMaterial what the
    // controller does to it.
    ui.poMat = menu.potMaterial;
    for (int i = 0; i < 4; ++i) {
        auto texture = std::make_shared<Texture2D>(1, 1);
        texture->name = "Pot" + std::to_string(i);
        menu.potTextures.push_back(texture);
    }
    ui.potTextures = menu.potTextures;

    // Copied into each click listener, because the listeners live on after this method has
    // returned.
    Ref<UiManager> u = ui;
    for (int i = 0; i < 4; ++i) {
        // Centres at x = 100, 300, 500 and 700; at the default width of 160 that leaves 40 pixels
        // between neighbours, so a tap hits one button only. Mark becomes child 0 and Frame child
        // 1, as on the environment buttons.
        Button& b = MakeButton("PotBtn" + std::to_string(i), canvas, {100.f + 200.f * i, 1700});
        MakeChild("Mark", b.gameObject(), false);
        MakeChild("Frame", b.gameObject(), false);
        bind(b, [u, i] { u->potSelection(i); });
        ui.potButtons.push_back(b.gameObject());
        menu.potButtons.push_back(&b.gameObject());
    }
    for (int i = 0; i < 3; ++i) {
        Button& b = MakeButton("EnvBtn" + std::to_string(i), canvas, {100.f + 200.f * i, 1500});
        MakeChild("Mark", b.gameObject(), false);
        MakeChild("Frame", b.gameObject(), false);
        bind(b, [u, i] { u->EnvirnomentSelection(i); });
        ui.environmentButtons.push_back(b.gameObject());
        menu.envButtons.push_back(&b.gameObject());
    }

    Button& play = MakeButton("Play", canvas, {540, 200});
    bind(play, [u] { u->PlayBtn(); });
    Button& gallery = MakeButton("Gallery", canvas, {200, 200});
    Button& shopButton = MakeButton("Shop", canvas, {880, 200});
    Button& home = MakeButton("Home", canvas, {540, 400});
    bind(home, [u] { u->HomeBtn(); });
    home.gameObject().SetActive(false);
    ui.play = play.gameObject();
    ui.GallaryBtn = gallery.gameObject();
    ui.shopBtn = shopButton.gameObject();
    ui.homebtn = home.gameObject();
    menu.play = &play.gameObject();
    menu.gallery = &gallery.gameObject();
    menu.shopButton = &shopButton.gameObject();
    menu.home = &home.gameObject();

    // The return type is spelled out because a deduced one would drop the reference and ask for a
    // copy of the object.
    auto panel = [&](const std::string& name) -> GameObject& {
        GameObject& p = CreateUiObject(w, name, &canvas.transform());
        p.GetComponent<RectTransform>()->Stretch();
        p.AddComponent<UiCheck>();
        p.SetActive(false);
        return p;
    };
    menu.toyPanel = &panel("ToyPanel");
    ui.toypanel = *menu.toyPanel;
    Button& toyPlay = MakeButton("ToyPlay", *menu.toyPanel, {540, 900});
    bind(toyPlay, [u] { u->ToyplayBtn(); });
    menu.toyPlay = &toyPlay.gameObject();
    bind(gallery, [u, p = Ref<GameObject>(*menu.toyPanel)] { u->OpenPanel(p.Get()); });

    menu.earnCoins = &panel("EarnCoins");
    ui.watchVideoPanelToErnMoney = *menu.earnCoins;
    menu.noVideo = &panel("NoVideo");
    // Lets a test count how often the panel was shown, which its final state alone would not tell.
    menu.noVideo->AddComponent<ActivationCounter>();
    ui.NoVideoPanel = *menu.noVideo;
    menu.adPanel = &panel("AdPanel");
    ui.loadingAdPanel = *menu.adPanel;

    // Without the shop, its button has no click listener, the shop pointers in `menu` stay null
    // and the tab lists stay empty.
    if (!withShop) return;
    menu.shopPanel = &panel("ShopPanel");
    bind(shopButton, [u, p = Ref<GameObject>(*menu.shopPanel)] { u->OpenPanel(p.Get()); });
    // The shop's controller sits on an object that is always on, so it is
    // registered before the shop first opens.
    auto& shop = CreateUiObject(w, "ShopController", &canvas.transform()).AddComponent<ShopManager>();
    menu.shop = &shop;
    for (int i = 0; i < 2; ++i) {
        Button& tab = MakeButton("Tab" + std::to_string(i), *menu.shopPanel, {300.f + 480.f * i, 1200});
        // Tab 0 starts with its highlight and its panel on, tab 1 with both off, so the two always
        // agree at the start.
        MakeChild("Highlight", tab.gameObject(), i == 0);
        Ref<ShopManager> s = shop;
        bind(tab, [s, i] { s->OpenIngridients(i); });
        menu.tabs.push_back(&tab.gameObject());
        GameObject& tabPanel = CreateUiObject(w, "TabPanel" + std::to_string(i), &menu.shopPanel->transform());
        tabPanel.GetComponent<RectTransform>()->Stretch();
        tabPanel.SetActive(i == 0);
        shop.ingridientsPanels.push_back(tabPanel);
        menu.tabPanels.push_back(&tabPanel);
    }
    // The highlight that is on from the start, so the controller's record matches what is
    // displayed.
    shop.SelelctedImage = menu.tabs[0]->transform().GetChild(0)->gameObject();
    Button& buy = MakeButton("Buy", *menu.shopPanel, {540, 300});
    // Created as the button's first child, so it is GetChild(0), where the price label belongs.
    GameObject& price = CreateUiObject(w, "Price", &buy.transform());
    price.AddComponent<Text>().raycastTarget = false;
    bind(buy, [u] { u->buyBtn(); });
    buy.gameObject().SetActive(false);
    shop.BuyBtn = buy.gameObject();
    menu.buy = &buy.gameObject();
}

}  // namespace tb::test

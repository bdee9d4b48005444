/*
 * Builds the whole main menu in code: the 3D room, the title, the big buttons and the pop-ups for
 * gallery, shop, coins, ads and settings. BuildMainMenu makes the UiManager first, then passes it
 * to the builders, which store the objects it must change in its fields and send button presses
 * back to it through listeners. Shop tables, button lists, room environments and textures are
 * matched by index, so their orders must agree. Several parts are also found by child number, so
 * the order in which children are made matters as well. Panels built later in the same layer draw
 * over earlier ones, which is why the calls at the end run gallery, shop, pop-ups.
 */
#include "scenes/MainMenuScene.h"

#include <functional>
#include <string>

#include "ads/InGameAdCaller.h"
#include "ads/ItemLockStatus.h"
#include "ads/RewardedButton.h"
#include "assets/MenuIcons.h"
#include "assets/PotTextures.h"
#include "assets/RoomTextures.h"
#include "audio/vibratoins.h"
#include "menus/Biding.h"
#include "menus/GallaryUnlock.h"
#include "menus/SettingSctript.h"
#include "menus/ShopItemController.h"
#include "menus/ShopManager.h"
#include "menus/UiCheck.h"
#include "menus/UiManager.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "scenes/MainMenuRooms.h"
#include "scenes/MenuChoices.h"
#include "scenes/SceneKit.h"

namespace tb {
namespace {

using namespace SceneKit;
namespace P = SceneKit::Palette;
using RoomTextures::Room;

// ---- The shop's items: the object names give the purchase keys ----
struct PotItem {
    // Becomes the name of the entry's object. BuildShop also compares it with "PotGalaxy" and
    // "PotJelly" to add their video covers, so renaming one of those rows means changing the
    // comparison too.
    const char* name;
    const char* label;
    // Zero means no coin price: ShopEntry then adds no lock cover, tag or ShopItemController.
    // PotGalaxy and PotJelly are 0 as well, but BuildShop puts a video cover over them.
    int price;  // 0: free from the start
};
// In "potindex" order, one per pot look.
constexpr PotItem kPots[] = {{"PotClassic", "Classic", 0}, {"PotCandy", "Candy", 50}, {"PotDots", "Dots", 150},
                             {"PotStars", "Stars", 300},   {"PotRainbow", "Rainbow", 500}, {"PotGalaxy", "Galaxy", 0},
                             {"PotJelly", "Jelly", 0}};
// A row's index serves both PotTextures::Get and potSelection, so a missing or extra row would
// break the pairing between items and looks. This checks the count alone; the order must be kept
// by hand.
static_assert(std::size(kPots) == PotTextures::kCount, "one shop item per pot look");

// The same rows feed two places: the shop's swatches and the list of rooms handed to
// BuildMenuRoom. One index therefore names both the shop entry and the environment it switches to.
struct RoomItem {
    const char* name;
    const char* label;
    int price;
    Room room;
};
// In "bgindex" order.
constexpr RoomItem kRooms[] = {{"RoomSunny", "Sunny", 0, MenuChoices::kRooms[0]},
                               {"RoomCandy", "Candy", 0, MenuChoices::kRooms[1]},
                               {"RoomOcean", "Ocean", 200, MenuChoices::kRooms[2]},
                               {"RoomForest", "Forest", 400, MenuChoices::kRooms[3]}};
// Compares lengths only. Each row picks its room by a literal index, so a reordered
// MenuChoices::kRooms would compile and put the wrong room under a label.
static_assert(std::size(kRooms) == MenuChoices::kRooms.size(), "one shop item per room");

// ---- Colours and sizes of the interface (canvas units) ----
constexpr Color kDim{0.16f, 0.12f, 0.28f, 0.55f};
constexpr Color kShadow{0.22f, 0.18f, 0.35f, 0.28f};
// Partly clear, so the item's picture still shows through the cover.
constexpr Color kLockCover{0.26f, 0.22f, 0.40f, 0.62f};
constexpr Color kSkyBlue{0.40f, 0.70f, 0.98f, 1.f};
constexpr Color kOrange{1.f, 0.60f, 0.22f, 1.f};
// Three columns with gaps of 26 take 3 * 270 + 2 * 26 = 862 of the tab window's 900 units. That
// leaves 19 on each side, enough for the 14 by which the offer frame overhangs a cell.
constexpr Vec2 kCell{270, 380};
constexpr Vec2 kToyCell{270, 360};  // the gallery's tiles: portrait, as the snapshots are
constexpr float kButtonTextSize = 64;

// ---- Interface pieces ----

Image& Card(World& w, GameObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 position, Vec2 size,
            float radius) {
    // The picture is asked for at the card's own size and corner radius. A radius of half the
    // height gives fully round ends: the menu's coin pill is 130 high with radius 65.
    Image& image = MakeBox(w, parent, name, color, anchor, position, size, false);
    image.sprite = MenuIcons::Card(size, radius);
    return image;
}

// A label with a soft shadow under it, both letting presses through.
Text& Caption(World& w, GameObject& parent, const std::string& name, const std::string& text, float size, Color color,
              Vec2 anchor, Vec2 position, Vec2 box, TextAnchor align = TextAnchor::MiddleCenter) {
    // The shadow's offset is a twentieth of the text size but at least 3 units: size 150 gives
    // 7.5, while size 48 would give 2.4 and is raised to 3.
    const float drop = std::max(3.f, size * 0.05f);
    // Made before the real label so that it lies beneath it. It is a separate text that callers
    // get no handle to, so rewriting the returned label would leave the old words in the shadow;
    // counters and prices here use a plain MakeLabel instead.
    MakeLabel(w, parent, name + "Shadow", text, size, kShadow, anchor, position + Vec2(drop, -drop), box, align, true);
    return MakeLabel(w, parent, name, text, size, color, anchor, position, box, align, true);
}

// Press-down and release feedback on `button`, squashing `target`.
void Feedback(Button& button, const Ref<UiManager>& ui, GameObject* target = nullptr) {
    // Without a target the button squashes itself. The covers in the shop pass their entry, so the
    // whole tile moves and not just the cover. The listeners keep Refs rather than raw pointers
    // because they outlive this call.
    Ref<GameObject> squash = target ? target : &button.gameObject();
    button.onPointerDown.AddListener([ui, squash] {
        if (ui) ui->clickOnBtn(squash.Get());
    });
    button.onPointerUp.AddListener([ui, squash] {
        if (ui) ui->UnclickOnBtn(squash.Get());
    });
}

Button& CardButton(World& w, GameObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 position,
                   Vec2 size, float radius) {
    // The Button sits on the same object as the card's Image, so the card itself is what a press
    // hits, and callers can hang labels under button.gameObject().
    return Card(w, parent, name, color, anchor, position, size, radius).gameObject().AddComponent<Button>();
}

Button& DiscButton(World& w, GameObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 position,
                   float diameter, const std::string& glyph, float glyphSize) {
    Image& disc = MakeDisc(w, parent, name, color, anchor, position, diameter);
    MakeLabel(w, disc.gameObject(), name + "Glyph", glyph, glyphSize, P::kWhite, {0.5f, 0.5f}, {0, 0},
              {diameter, diameter});
    return disc.gameObject().AddComponent<Button>();
}

// A coin and a number on a pill; returns the number's object.
GameObject& CoinPill(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& pill = Card(w, parent, name, P::kWhite, anchor, position, size, size.y * 0.5f).gameObject();
    // Places follow from the pill's height. For 400 by 130 the coin is 114 wide and centred at 71;
    // the number's box is 250 wide and centred at 265, so it runs from 140 to 390.
    Image& coin = MakeBox(w, pill, name + "Coin", P::kWhite, {0.f, 0.5f}, {size.y * 0.5f + 6, 0},
                          Vec2(size.y - 16), false);
    coin.sprite = MenuIcons::Coin();
    coin.raycastTarget = false;
    // Neither pill nor coin takes presses. On a shop entry the price tag lies over the lock cover,
    // and a tap on the tag has to reach the cover's button.
    pill.GetComponent<Image>()->raycastTarget = false;
    MakeLabel(w, pill, name + "Label", "0", size.y * 0.55f, P::kInk, {0.f, 0.5f},
              {size.y + (size.x - size.y) * 0.5f, 0}, {size.x - size.y - 20, size.y}, TextAnchor::MiddleLeft, true);
    // Child 0 is the coin and child 1 the number, so nothing may be inserted before the label
    // above. Callers read the Text from this object, and ShopEntry climbs to its parent to get the
    // whole pill.
    return pill.transform().GetChild(1)->gameObject();
}

// Plain pointers for use while the scene is being built. Listeners that run later take a Ref to
// the root instead.
struct Panel {
    GameObject* root;
    GameObject* card;
};

// A pop-up: a dimmed screen that holds presses, a card, a title and a
// close button. Closed until opened.
Panel MakePanel(World& w, GameObject& layer, const Ref<UiManager>& ui, const std::string& name, Vec2 cardSize,
                const std::string& title, Color titleColor, bool closeButton = true, float titleSize = 100) {
    GameObject& root = FillParent(w, layer, name).gameObject();
    root.AddComponent<Image>().color = kDim;
    root.AddComponent<UiCheck>();
    GameObject& card = Card(w, root, name + "Card", P::kCream, {0.5f, 0.5f}, {0, 0}, cardSize, 80).gameObject();
    // The title stays in the middle, clear of the close button in the corner.
    const float margin = closeButton ? 190.f : 110.f;
    // The margin is taken off both sides to keep the title centred. The close button reaches 80 +
    // 70 = 150 units in from the right edge, so 190 leaves 40 clear; a 1000-wide card gives the
    // title 620.
    Caption(w, card, name + "Title", title, titleSize, titleColor, {0.5f, 1.f}, {0, -110},
            {cardSize.x - 2 * margin, 150});
    if (closeButton) {
        Button& close = DiscButton(w, card, name + "Close", P::kBerry, {1.f, 1.f}, {-80, -80}, 140, "✕", 72);
        Feedback(close, ui);
        // `root` is a local reference, so the listener captures a Ref made from it. The lambda
        // runs long after this function has returned.
        Ref<GameObject> panel = root;
        close.onClick.AddListener([ui, panel] {
            if (ui) ui->ClosePanel(panel.Get());
        });
    }
    // Only the root is switched off. Callers go on filling the card while it is hidden, and
    // opening the root shows everything at once.
    root.SetActive(false);
    return {&root, &card};
}

// ---- The shop ----

// One shop entry, as the shop expects it: child 0 the choice mark, child 1
// the frame shown while it is on offer; a locked entry also has a lock cover
// over it that offers it when pressed, and a price tag.
GameObject& ShopEntry(World& w, GameObject& grid, const Ref<UiManager>& ui, const char* name, const char* label,
                      int price, const std::function<void(GameObject&)>& picture, std::function<void()> choose) {
    // The position is a placeholder, since the grid lays out its children. The size matches the
    // grid's cell, so the covers and frame built from kCell fit the tile.
    Image& back = Card(w, grid, name, P::kWhite, {0.5f, 0.5f}, {0, 0}, kCell, 44);
    GameObject& entry = back.gameObject();
    Button& button = entry.AddComponent<Button>();
    Feedback(button, ui);
    button.onClick.AddListener(std::move(choose));

    // The mark has to be made first and the frame second, because the shop finds them as children
    // 0 and 1. Anything new on an entry belongs after these two.
    Image& mark = MakeDisc(w, entry, "Mark", P::kMint, {1.f, 1.f}, {-12, -12}, 92);
    MakeLabel(w, mark.gameObject(), "Tick", "✓", 60, P::kWhite, {0.5f, 0.5f}, {0, 0}, {92, 92});
    mark.raycastTarget = false;
    mark.gameObject().SetActive(false);
    // The frame is 28 larger than the cell in both directions, so it stands out 14 on every side.
    // Its radius of 58 is the card's 44 plus that 14, which keeps the corners concentric.
    Image& frame = MakeBox(w, entry, "Frame", P::kSun, {0.5f, 0.5f}, {0, 0}, kCell + Vec2(28), false);
    frame.sprite = MenuIcons::Frame(kCell + Vec2(28), 58, 14);
    frame.raycastTarget = false;
    frame.gameObject().SetActive(false);

    GameObject& pictureBox = MakeRect(w, entry, "Picture", {0.5f, 1.f}, {0, -115}, {190, 190}).gameObject();
    // Called here and not stored, so the callback may safely borrow things that live only as long
    // as the caller's loop step. It draws into a box of 190 by 190.
    picture(pictureBox);
    MakeLabel(w, entry, "Name", label, 48, P::kInk, {0.5f, 0.f}, {0, 120}, {kCell.x - 16, 64}, TextAnchor::MiddleCenter,
              true);
    // An entry without a coin price ends here, with its own button uncovered. What follows is for
    // priced items alone.
    if (price <= 0) return entry;

    auto& item = entry.AddComponent<ShopItemController>();
    item.price = price;
    // Covers the full cell and is a later child than the pictures, so while it is active it takes
    // the presses and the entry's own choose listener isn't reached. Pressing it goes to the
    // ShopItemController instead.
    Image& cover = Card(w, entry, "Lock", kLockCover, {0.5f, 0.5f}, {0, 0}, kCell, 44);
    Image& padlock = MakeBox(w, cover.gameObject(), "Padlock", P::kWhite, {0.5f, 0.5f}, {0, 45}, {130, 130}, false);
    padlock.sprite = MenuIcons::Lock();
    padlock.raycastTarget = false;
    Button& offer = cover.gameObject().AddComponent<Button>();
    Feedback(offer, ui, &entry);
    Ref<ShopItemController> self = item;
    offer.onClick.AddListener([self] {
        if (self) self->BtnClick();
    });
    // The controller is given the whole cover, so switching that one object off removes the
    // padlock and the offer button together and uncovers the entry's button.
    item.lockObject = cover.gameObject();

    // Built after the cover so that the price is drawn on top of it and stays readable while the
    // item is locked.
    GameObject& tag = CoinPill(w, entry, "Price", {0.5f, 0.f}, {0, 50}, {200, 76});
    tag.GetComponent<Text>()->text = std::to_string(price);
    // The returned object is the number; its parent is the pill with the coin, which is the part
    // the controller needs as one piece.
    item.Icon = tag.transform().parent()->gameObject();
    return entry;
}

// A tab's entries: a window under the tabs, above the buy button, onto a
// grid of any number of rows that scrolls up and down inside it. Two rows
// show whole and the third peeks in below them, so a child sees there is
// more. Returns the grid, whose parent is the panel the tab switches.
GameObject& TabPanel(World& w, GameObject& card, const std::string& name) {
    GameObject& panel = MakeRect(w, card, name, {0.5f, 1.f}, {0, -820}, {900, 920}).gameObject();
    panel.AddComponent<Image>().color = Color{1.f, 1.f, 1.f, 0.f};  // presses between the cells scroll too
    // Clips the grid to this window. Without it the rows that are scrolled out would be drawn over
    // the tabs and the buy button.
    panel.AddComponent<RectMask2D>();
    GameObject& cells = FillParent(w, panel, name + "Grid").gameObject();
    panel.AddComponent<ScrollRect>().content = *cells.GetComponent<RectTransform>();
    // The top padding, two rows and the gap between them take 40 + 380 + 40 + 380 = 840. After
    // another gap of 40 the third row starts at 880, so 40 units of it show in the 920-high
    // window.
    auto& grid = cells.AddComponent<GridLayoutGroup>();
    grid.cellSize = kCell;
    grid.spacing = {26, 40};
    grid.constraint = GridConstraint::FixedColumnCount;
    grid.constraintCount = 3;
    grid.childAlignment = TextAnchor::UpperCenter;
    // The tick is 92 wide and centred 12 below the cell's top edge, so it rises 46 - 12 = 34 above
    // it; 40 covers that.
    grid.padding.top = 40;  // room for the chosen tick over the first row's corners
    return cells;
}

Button& Tab(World& w, GameObject& card, const Ref<UiManager>& ui, const std::string& name, const std::string& label,
            float x, Color color, bool selected) {
    const Vec2 size{380, 140};
    Button& tab = CardButton(w, card, name, color, {0.5f, 1.f}, {x, -280}, size, 65);
    Feedback(tab, ui);
    // Made before the caption so that it is child 0, which is where BuildShop looks for the
    // selected tab's highlight.
    Image& highlight = MakeBox(w, tab.gameObject(), "Highlight", P::kSun, {0.5f, 0.5f}, {0, 0}, size + Vec2(30), false);
    highlight.sprite = MenuIcons::Frame(size + Vec2(30), 80, 14);
    highlight.raycastTarget = false;
    // Sets the starting state only. The tab that starts selected must be the one whose panel
    // starts visible.
    highlight.gameObject().SetActive(selected);
    Caption(w, tab.gameObject(), name + "Label", label, 60, P::kWhite, {0.5f, 0.5f}, {0, 0}, size);
    return tab;
}

// A cover that unlocks the item for good once a rewarded video is watched:
// keyed by its own name, or by `prefName` when one is given.
void VideoLock(World& w, GameObject& entry, const Ref<UiManager>& ui, const char* name, const char* prefName) {
    // Added after ShopEntry has finished, so it lies over everything on the tile and takes its
    // presses. It is meant for entries with price 0; a priced one already has a coin cover of the
    // same size.
    Image& cover = Card(w, entry, name, kLockCover, {0.5f, 0.5f}, {0, 0}, kCell, 44);
    GameObject& lock = cover.gameObject();
    MakeLabel(w, lock, std::string(name) + "Glyph", "▶", 110, P::kWhite, {0.5f, 0.5f}, {0, 40}, {200, 150},
              TextAnchor::MiddleCenter, true);
    MakeLabel(w, lock, std::string(name) + "Label", "Watch a video", 32, P::kWhite, {0.5f, 0.f}, {0, 44},
              {kCell.x - 12, 68}, TextAnchor::MiddleCenter, true);
    Button& press = lock.AddComponent<Button>();
    Feedback(press, ui, &entry);
    // Both kinds of lock are handled through this base pointer, so the last step is the same for
    // each.
    ItemLockStatus* overlay = nullptr;
    if (prefName) {
        auto& keyed = lock.AddComponent<RewardedButton>();
        // Set before ListenToButton is called below, so the key is already in place when the lock
        // starts listening.
        keyed.prefName = prefName;
        overlay = &keyed;
    } else {
        overlay = &lock.AddComponent<ItemLockStatus>();
    }
    overlay->ListenToButton();
}

void BuildShop(World& w, GameObject& layer, UiManager& ui, Button& shopButton) {
    Ref<UiManager> u = ui;
    Panel shop = MakePanel(w, layer, u, "ShopPanel", {1000, 1500}, "Shop", P::kBerry);
    // The controller hangs from the layer and not from the shop panel, which starts switched off.
    // It is therefore not switched off along with the panel.
    auto& manager = CreateUiObject(w, "ShopController", &layer.transform()).AddComponent<ShopManager>();
    Ref<ShopManager> m = manager;
    // A second counter beside the one on the menu itself. BuildMainMenu adds its own first, so the
    // shop's comes after it in CoinTxt.
    ui.CoinTxt.push_back(CoinPill(w, *shop.card, "ShopCoins", {0.f, 1.f}, {190, -110}, {260, 96}));

    Button& potsTab = Tab(w, *shop.card, u, "PotsTab", "Pots", -205, P::kGrape, true);
    Button& roomsTab = Tab(w, *shop.card, u, "RoomsTab", "Rooms", 205, kSkyBlue, false);
    // The argument is the position in ingridientsPanels, filled further down: 0 is pots, 1 is
    // rooms.
    potsTab.onClick.AddListener([m] { m->OpenIngridients(0); });
    roomsTab.onClick.AddListener([m] { m->OpenIngridients(1); });
    // The shop starts on the pots: this highlight is the one made visible, and the rooms panel is
    // hidden below. These three starting states have to change together.
    manager.SelelctedImage = potsTab.transform().GetChild(0)->gameObject();

    GameObject& pots = TabPanel(w, *shop.card, "PotsPanel");
    for (int i = 0; i < int(std::size(kPots)); ++i) {
        const PotItem& pot = kPots[i];
        // Captures the index by value and is called at once inside ShopEntry, which draws the
        // look's full texture into a 180-unit square.
        auto picture = [&w, i](GameObject& box) {
            auto look = PotTextures::Get(i);
            Image& swatch = MakeBox(w, box, "Look", P::kWhite, {0.5f, 0.5f}, {0, 0}, {180, 180}, false);
            swatch.sprite = Sprite::Create(look, Rect{0, 0, float(look->width()), float(look->height())});
            swatch.raycastTarget = false;
        };
        GameObject& entry = ShopEntry(w, pots, u, pot.name, pot.label, pot.price, picture, [u, i] { u->potSelection(i); });
        // Pushed in table order, so potButtons[i] is the tile whose press calls potSelection(i).
        ui.potButtons.push_back(entry);
        // Wrapped in a string_view because `name` is a plain char pointer, and comparing it
        // directly with a literal would compare addresses. A null last argument selects the lock
        // that has no separate key.
        if (std::string_view(pot.name) == "PotGalaxy") VideoLock(w, entry, u, "VideoLockPotGalaxy", nullptr);
        if (std::string_view(pot.name) == "PotJelly") VideoLock(w, entry, u, "VideoLockPotJelly", "VideoPotJelly");
    }
    GameObject& rooms = TabPanel(w, *shop.card, "RoomsPanel");
    // The grid's parent is the window that the tab switches, so the whole window is hidden, not
    // just the cells.
    rooms.transform().parent()->gameObject().SetActive(false);
    for (int i = 0; i < int(std::size(kRooms)); ++i) {
        const RoomItem& room = kRooms[i];
        auto picture = [&w, room](GameObject& box) {
            auto wall = RoomTextures::Wall(room.room), floor = RoomTextures::Floor(room.room);
            Image& top = MakeBox(w, box, "Wallpaper", P::kWhite, {0.5f, 1.f}, {0, -65}, {180, 130}, false);
            // The cut has the shape of its box, so the pattern isn't stretched: 256 / 185 and 180
            // / 130 are both about 1.38, and the floor's 256 / 71 matches 180 / 50. Unlike the pot
            // looks these sizes are fixed, so the textures must be at least that large.
            top.sprite = Sprite::Create(wall, Rect{0, 0, 256, 185});
            Image& bottom = MakeBox(w, box, "FloorSwatch", P::kWhite, {0.5f, 0.f}, {0, 25}, {180, 50}, false);
            bottom.sprite = Sprite::Create(floor, Rect{0, 0, 256, 71});
            top.raycastTarget = bottom.raycastTarget = false;
        };
        GameObject& entry =
            ShopEntry(w, rooms, u, room.name, room.label, room.price, picture, [u, i] { u->EnvirnomentSelection(i); });
        ui.environmentButtons.push_back(entry);
    }
    // The order must match the numbers passed to OpenIngridients by the tabs. Each grid's parent
    // is taken because the window is what gets shown or hidden.
    manager.ingridientsPanels = {pots.transform().parent()->gameObject(), rooms.transform().parent()->gameObject()};

    // Child 0 is the price label.
    Button& buy = CardButton(w, *shop.card, "BuyBtn", P::kMint, {0.5f, 0.f}, {0, 120}, {580, 160}, 80);
    Feedback(buy, u);
    // Made before the coin and the word because it must be child 0, though it stands rightmost.
    // Positions, not the order of making, give the reading order: word at -140, coin at 30, price
    // at 180.
    MakeLabel(w, buy.gameObject(), "BuyPrice", "0", 70, P::kWhite, {0.5f, 0.5f}, {180, 0}, {190, 160},
              TextAnchor::MiddleLeft, true);
    Image& coin = MakeBox(w, buy.gameObject(), "BuyCoin", P::kWhite, {0.5f, 0.5f}, {30, 0}, {96, 96}, false);
    coin.sprite = MenuIcons::Coin();
    coin.raycastTarget = false;
    MakeLabel(w, buy.gameObject(), "BuyWord", "Buy", 70, P::kWhite, {0.5f, 0.5f}, {-140, 0}, {220, 160},
              TextAnchor::MiddleCenter, true);
    buy.onClick.AddListener([u] { u->buyBtn(); });
    buy.gameObject().SetActive(false);
    manager.BuyBtn = buy.gameObject();

    Ref<GameObject> panel = *shop.root;
    shopButton.onClick.AddListener([u, panel] { u->OpenPanel(panel.Get()); });
}

// ---- The other pop-ups ----

// A gallery entry: named after its snapshot when spawned; child 0 the
// button filling the cell, with the highlight (child 0) and the picture.
GameObject& BuildToyEntry(World& w) {
    // Builds one tile for a toy that isn't known yet: the picture has no sprite and the button no
    // click listener. BuildGallery hands this function over as a prefab for GallaryUnlock.
    GameObject& entry = w.CreateObject("ToyEntry");
    entry.AddComponent<RectTransform>();
    GameObject& button = FillParent(w, entry, "ToyButton").gameObject();
    button.AddComponent<Image>().color = P::kWhite;
    button.AddComponent<Button>();
    // A ring just inside the tile's edge, around the picture: it never
    // spills past the tile, nor under the list's edge when the tile is at the top.
    Image& highlight = MakeBox(w, button, "Highlight", P::kSun, {0.5f, 0.5f}, {0, 0}, {0, 0}, false);
    // Replaces the zero size given above, so the ring follows the tile's size once the grid has
    // set it.
    highlight.gameObject().GetComponent<RectTransform>()->Stretch();
    highlight.sprite = MenuIcons::Frame(kToyCell, 10, 12);
    highlight.raycastTarget = false;
    highlight.gameObject().SetActive(false);
    RectTransform& picture = FillParent(w, button, "Picture");
    // Inset by 12, the same figure the ring is drawn with, so the picture, which is made later and
    // drawn on top, doesn't hide the ring. A 270 by 360 tile leaves it 246 by 336.
    picture.Stretch(12);
    Image& image = picture.gameObject().AddComponent<Image>();
    image.raycastTarget = false;
    // Snapshots of another shape are fitted inside the tile instead of being stretched to it.
    image.preserveAspect = true;
    return entry;
}

void BuildGallery(World& w, GameObject& layer, UiManager& ui, Button& galleryButton) {
    Ref<UiManager> u = ui;
    // The gallery: the entries come with the toys made (a grid under ToyGrid).
    // Clear of the banner strip at the bottom on a 16:9 screen.
    Panel gallery = MakePanel(w, layer, u, "ToyPanel", {1000, 1500}, "My Toys", P::kGrape);
    // More than six toys scroll: the grid moves inside a masked window.
    GameObject& scroll = MakeRect(w, *gallery.card, "ToyScroll", {0.5f, 0.5f}, {0, 20}, {900, 980}).gameObject();
    scroll.AddComponent<Image>().color = Color{1.f, 1.f, 1.f, 0.f};  // presses between the cells scroll too
    scroll.AddComponent<RectMask2D>();
    GameObject& grid = FillParent(w, scroll, "ToyGrid").gameObject();
    scroll.AddComponent<ScrollRect>().content = *grid.GetComponent<RectTransform>();
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    // Portrait cells, as the snapshots are.
    layout.cellSize = kToyCell;
    // Two rows take 360 + 30 + 360 = 750 of the window's 980, so six toys fit whole; a third row
    // brings it to 1140 and has to scroll. Across, 3 * 270 + 2 * 30 = 870 of 900.
    layout.spacing = {30, 30};
    layout.constraint = GridConstraint::FixedColumnCount;
    layout.constraintCount = 3;
    layout.childAlignment = TextAnchor::UpperCenter;
    Text& more = MakeLabel(w, *gallery.card, "PlayMoreText", "No toys yet!\nBrew your first toy in the cauldron.", 64,
                           P::kInk, {0.5f, 0.5f}, {0, 80}, {820, 400}, TextAnchor::MiddleCenter, true);
    more.gameObject().SetActive(false);
    Button& playToy = CardButton(w, *gallery.card, "PlayToyBtn", P::kBerry, {0.5f, 0.f}, {-220, 130}, {400, 170}, 85);
    Feedback(playToy, u);
    Caption(w, playToy.gameObject(), "PlayToyLabel", "Play  ▶", kButtonTextSize, P::kWhite, {0.5f, 0.5f}, {0, 0},
            {400, 170});
    playToy.onClick.AddListener([u] { u->ToyplayBtn(); });
    // Play and Sell start hidden, as does the text for an empty gallery. GallaryUnlock is given
    // all three at the end of this function.
    playToy.gameObject().SetActive(false);
    Button& sell = CardButton(w, *gallery.card, "SellBtn", kOrange, {0.5f, 0.f}, {220, 130}, {400, 170}, 85);
    Feedback(sell, u);
    Caption(w, sell.gameObject(), "SellLabel", "Sell", kButtonTextSize, P::kWhite, {0.5f, 0.5f}, {0, 0}, {400, 170});
    sell.gameObject().SetActive(false);
    ui.toypanel = *gallery.root;
    Ref<GameObject> galleryPanel = *gallery.root;
    galleryButton.onClick.AddListener([u, galleryPanel] { u->OpenPanel(galleryPanel.Get()); });

    // The sell panel: the picked toy, its auction and the video that sells it.
    Panel sale = MakePanel(w, layer, u, "SellPanel", {900, 1200}, "Sell it?", kOrange);
    Image& picture = MakeBox(w, *sale.card, "SellToyPicture", P::kWhite, {0.5f, 0.5f}, {0, 170}, {380, 500});
    picture.preserveAspect = true;
    Text& price = MakeLabel(w, *sale.card, "SellPrice", "0", 110, P::kBerry, {0.5f, 0.f}, {0, 390}, {600, 150},
                            TextAnchor::MiddleCenter, true);
    Button& video = CardButton(w, *sale.card, "SellVideoBtn", P::kMint, {0.5f, 0.f}, {0, 170}, {560, 170}, 85);
    Feedback(video, u);
    Caption(w, video.gameObject(), "SellVideoLabel", "▶ Watch & sell", 64, P::kWhite, {0.5f, 0.5f}, {0, 0}, {560, 170});
    // The auction sits on the video button itself and writes its price into the label above. The
    // coins panel has one of its own with a maxReward of 300, so the two are tuned separately.
    auto& auction = video.gameObject().AddComponent<Biding>();
    auction.maxReward = 500;
    auction.text = price;
    auction.thisPanel = *sale.root;
    Ref<Biding> sellAuction = auction;
    // Sells through sellvideoAd, whereas the coins panel's button calls videoAd on its own Biding;
    // the two listeners aren't interchangeable.
    video.onClick.AddListener([sellAuction] {
        if (sellAuction) sellAuction->sellvideoAd();
    });
    Ref<GameObject> salePanel = *sale.root;
    // Attached only now because the sell panel didn't exist when the button was made. Being the
    // later sibling, that panel opens on top of the gallery.
    sell.onClick.AddListener([u, salePanel] { u->OpenPanel(salePanel.Get()); });

    // Kept outside the gallery panel, which starts switched off, so this object is active from the
    // start and can hold references into the closed panel.
    GameObject& keeper = w.CreateObject("Gallery", &layer.transform());
    auto& unlock = keeper.AddComponent<GallaryUnlock>();
    unlock.Btn = Prefab{"ToyEntry", BuildToyEntry};
    unlock.btnparent = grid;
    unlock.playToyBtn = playToy.gameObject();
    unlock.sellBtn = sell.gameObject();
    unlock.SellPanel = *sale.root;
    unlock.sellToyPicture = picture;
    unlock.playmoreText = more.gameObject();
}

// Drawn over the shop: the earn-coins panel opens when a purchase fails.
void BuildPopUps(World& w, GameObject& layer, UiManager& ui) {
    Ref<UiManager> u = ui;
    // Earn coins: opened when a purchase fails. The auction comes with the
    // gallery and its rewarded videos.
    // Top to bottom: title, coin, the words, the auction's price, the buttons.
    Panel earn = MakePanel(w, layer, u, "EarnCoinsPanel", {960, 1200}, "More coins!", P::kBerry, true, 80);
    Image& bigCoin = MakeBox(w, *earn.card, "EarnCoinsCoin", P::kWhite, {0.5f, 0.5f}, {0, 200}, {200, 200}, false);
    bigCoin.sprite = MenuIcons::Coin();
    MakeLabel(w, *earn.card, "EarnCoinsText", "That needs more coins.\nPlay with your toys to earn some!", 56,
              P::kInk, {0.5f, 0.5f}, {0, -40}, {780, 220}, TextAnchor::MiddleCenter, true);
    Text& earnPrice = MakeLabel(w, *earn.card, "EarnCoinsPrice", "0", 96, P::kBerry, {0.5f, 0.f}, {0, 360}, {600, 130},
                                TextAnchor::MiddleCenter, true);
    Button& earnVideo = CardButton(w, *earn.card, "EarnCoinsVideoBtn", P::kBerry, {0.5f, 0.f}, {-200, 150}, {380, 150}, 75);
    Feedback(earnVideo, u);
    Caption(w, earnVideo.gameObject(), "EarnCoinsVideoLabel", "▶ Watch", 60, P::kWhite, {0.5f, 0.5f}, {0, 0}, {380, 150});
    auto& earnAuction = earnVideo.gameObject().AddComponent<Biding>();
    earnAuction.maxReward = 300;
    earnAuction.text = earnPrice;
    // The auction is told which panel it belongs to. Each of the two Biding components gets the
    // root it sits in, so copying this block means changing this line too.
    earnAuction.thisPanel = *earn.root;
    Ref<Biding> earnBid = earnAuction;
    earnVideo.onClick.AddListener([earnBid] {
        if (earnBid) earnBid->videoAd();
    });
    Button& earnOk = CardButton(w, *earn.card, "EarnCoinsOk", P::kMint, {0.5f, 0.f}, {220, 150}, {300, 150}, 75);
    Feedback(earnOk, u);
    Caption(w, earnOk.gameObject(), "EarnCoinsOkLabel", "OK", kButtonTextSize, P::kWhite, {0.5f, 0.5f}, {0, 0}, {300, 150});
    Ref<GameObject> earnPanel = *earn.root;
    // Does the same as the cross in the corner, which this panel also has.
    earnOk.onClick.AddListener([u, earnPanel] { u->ClosePanel(earnPanel.Get()); });
    ui.watchVideoPanelToErnMoney = *earn.root;

    // Made without the corner cross, so the OK button below is the one press that closes it.
    Panel noVideo = MakePanel(w, layer, u, "NoVideoPanel", {820, 700}, "Oops!", P::kGrape, false);
    MakeLabel(w, *noVideo.card, "NoVideoText", "No video right now.\nTry again later!", 60, P::kInk, {0.5f, 0.5f},
              {0, 20}, {740, 220}, TextAnchor::MiddleCenter, true);
    Button& noVideoOk = CardButton(w, *noVideo.card, "NoVideoOk", P::kMint, {0.5f, 0.f}, {0, 120}, {400, 150}, 75);
    Feedback(noVideoOk, u);
    Caption(w, noVideoOk.gameObject(), "NoVideoOkLabel", "OK", kButtonTextSize, P::kWhite, {0.5f, 0.5f}, {0, 0},
            {400, 150});
    Ref<GameObject> noVideoPanel = *noVideo.root;
    noVideoOk.onClick.AddListener([u, noVideoPanel] { u->ClosePanel(noVideoPanel.Get()); });
    ui.NoVideoPanel = *noVideo.root;

    // The countdown before the cauldron's interstitial: it closes itself.
    Panel ad = MakePanel(w, layer, u, "LoadingAdPanel", {760, 600}, "Ad break", P::kGrape, false);
    Text& count = MakeLabel(w, *ad.card, "Count", "", 160, P::kBerry, {0.5f, 0.5f}, {0, -40}, {300, 220},
                            TextAnchor::MiddleCenter, true);
    // Placed on the panel's root, so it is switched on and off together with the panel. There is
    // no cross or OK button here, so a press can't cut the countdown short.
    ad.root->AddComponent<InGameAdCaller>().Count = count;
    ui.loadingAdPanel = *ad.root;
}

// ---- Settings ----

void BuildSettings(World& w, const Ref<UiManager>& u, Button& settingsButton) {
    // A canvas of its own with order 20, above the menu layer's 10 and the title's 0, so the
    // settings cover both.
    GameObject& top = MakeCanvas(w, "SettingsCanvas", 20);
    // Tall enough to cover the menu's title whole on a 16:9 screen.
    Panel panel = MakePanel(w, top, u, "SettingsPanel", {920, 1480}, "Settings", P::kGrape);
    auto& settings = panel.root->AddComponent<SettingSctript>();
    settings.privacyPolicyLink = MenuChoices::kPrivacyPolicyLink;
    settings.moreGamesLink = MenuChoices::kMoreGamesLink;
    // The store link is the fixed base followed by the running app's identifier, so it follows the
    // identifier without a change here.
    settings.rateUsLink = std::string(MenuChoices::kRateUsBase) + Application::Identifier();
    Ref<SettingSctript> s = settings;

    // One row per switch. The member pointers say which SettingSctript field receives the "OFF"
    // mark and which method a press calls, so a new switch needs a row and not a new block of
    // code.
    struct Switch {
        const char* name;
        const char* glyph;
        const char* label;
        Color color;
        Ref<GameObject> SettingSctript::*mark;
        void (SettingSctript::*toggle)();
    };
    const Switch switches[] = {{"SoundBtn", "♪", "Sound", P::kSun, &SettingSctript::SoundOff, &SettingSctript::Sounds},
                               {"MusicBtn", "♫", "Music", P::kMint, &SettingSctript::MusicOff, &SettingSctript::Music},
                               {"VibrationBtn", "∿", "Buzz", kSkyBlue, &SettingSctript::viboff, &SettingSctript::Vibrations}};
    // Three discs at -280, 0 and 280. Each is 220 wide, which leaves gaps of 60, and the outer
    // ones end 390 from the middle of a card that reaches 460. A fourth would need new spacing.
    float x = -280;
    for (const Switch& sw : switches) {
        Button& b = DiscButton(w, *panel.card, sw.name, sw.color, {0.5f, 1.f}, {x, -420}, 220, sw.glyph, 120);
        MakeLabel(w, *panel.card, std::string(sw.name) + "Label", sw.label, 52, P::kInk, {0.5f, 1.f}, {x, -570},
                  {260, 70}, TextAnchor::MiddleCenter, true);
        Image& off = MakeDisc(w, b.gameObject(), "Off", P::kBerry, {1.f, 1.f}, {-20, -20}, 100);
        // The mark overlaps the disc's corner, so it lets presses through; otherwise a tap there
        // would miss the toggle.
        off.raycastTarget = false;
        MakeLabel(w, off.gameObject(), "OffText", "OFF", 30, P::kWhite, {0.5f, 0.5f}, {0, 0}, {100, 100},
                  TextAnchor::MiddleCenter, true);
        off.gameObject().SetActive(false);
        settings.*sw.mark = off.gameObject();
        // Copied out of the row so the listener holds the pointer itself. `switches` is a local
        // array and is gone by the time the button is pressed.
        auto toggle = sw.toggle;
        b.onClick.AddListener([s, toggle] {
            if (s) (s.Get()->*toggle)();
        });
        x += 280;
    }

    struct Link {
        const char* name;
        const char* label;
        void (SettingSctript::*open)();
    };
    const Link links[] = {{"PrivacyBtn", "Privacy", &SettingSctript::privacyPolicy},
                          {"MoreGamesBtn", "More games", &SettingSctript::MoreGames},
                          {"RateBtn", "Rate us  ★", &SettingSctript::RateUs}};
    // Heights are measured up from the card's bottom edge: 560, 390 and 220. With buttons 140 high
    // and a step of 170 there are 30 units between them, and the last one ends 150 above the edge.
    float y = 560;
    for (const Link& link : links) {
        Button& b = CardButton(w, *panel.card, link.name, P::kGrape, {0.5f, 0.f}, {0, y}, {620, 140}, 70);
        Caption(w, b.gameObject(), std::string(link.name) + "Label", link.label, 60, P::kWhite, {0.5f, 0.5f}, {0, 0},
                {620, 140});
        auto open = link.open;
        b.onClick.AddListener([s, open] {
            if (s) (s.Get()->*open)();
        });
        y -= 170;
    }
    Ref<GameObject> root = *panel.root;
    settingsButton.onClick.AddListener([u, root] { u->OpenPanel(root.Get()); });
}

}  // namespace

void BuildMainMenu(World& world) {
    World& w = world;
    // The menu layer comes first, so its controller wakes before anything it
    // replaces could be found.
    GameObject& layer = MakeCanvas(w, "MenuLayer", 10);
    UiManager& ui = layer.AddComponent<UiManager>();
    Ref<UiManager> u = ui;
    // An object of its own, outside both canvases, so hiding parts of the interface doesn't touch
    // it.
    w.CreateObject("Haptics").AddComponent<vibratoins>();

    // ---- The room ----
    std::vector<Room> rooms;
    // Taken in shop order. BuildMenuRoom returns the environments in the order asked for, so
    // tables[i] is the room that shop entry i selects.
    for (const RoomItem& r : kRooms) rooms.push_back(r.room);
    MenuRoom room = BuildMenuRoom(w, rooms);
    for (GameObject* env : room.environments) ui.tables.push_back(*env);
    // Shared with the pot in the room, so putting another texture on this material changes the pot
    // that is on the table.
    ui.poMat = room.potMaterial;
    // Must run in the same order as PotTextures::Get, since the index of a shop entry is also used
    // for this list.
    for (const auto& look : PotTextures::All()) ui.potTextures.push_back(look);

    // ---- The menu's own screen: title and settings button ----
    GameObject& canvas = MakeCanvas(w, "MenuCanvas", 0);
    Caption(w, canvas, "Title", "Toy Brew", 150, P::kBerry, {0.5f, 1.f}, {0, -320}, {1000, 200});
    // Level with the coins in the top corner, clear of the title on any width.
    Button& settingsButton = DiscButton(w, canvas, "SettingsBtn", P::kGrape, {1.f, 1.f}, {-110, -120}, 150, "⚙", 100);
    Feedback(settingsButton, u);

    // ---- The layer: coins, the big buttons, the home button ----
    // Every button keeps clear of the 150-unit banner strips at the top and
    // bottom edges, so a tap meant for the game never lands on an ad.
    ui.CoinTxt.push_back(CoinPill(w, layer, "Coins", {0.f, 1.f}, {250, -120}, {400, 130}));

    // Its lower edge is at 490 - 115 = 375, just above the 350 where the two buttons in the
    // corners below it end.
    Button& play = CardButton(w, layer, "PlayBtn", P::kBerry, {0.5f, 0.f}, {0, 490}, {560, 230}, 115);
    Feedback(play, u);
    Caption(w, play.gameObject(), "PlayLabel", "Play  ▶", 96, P::kWhite, {0.5f, 0.5f}, {0, 0}, {560, 230});
    play.onClick.AddListener([u] { u->PlayBtn(); });
    ui.play = play.gameObject();

    // The lower edge is at 260 - 90 = 170, which clears the 150-unit strip by 20. The shop button
    // mirrors it, and the home button ends at 270 - 95 = 175.
    Button& gallery = CardButton(w, layer, "GalleryBtn", P::kMint, {0.f, 0.f}, {200, 260}, {330, 180}, 90);
    Feedback(gallery, u);
    Caption(w, gallery.gameObject(), "GalleryLabel", "My Toys", kButtonTextSize, P::kWhite, {0.5f, 0.5f}, {0, 0},
            {330, 180});
    ui.GallaryBtn = gallery.gameObject();

    Button& shopButton = CardButton(w, layer, "ShopBtn", kOrange, {1.f, 0.f}, {-200, 260}, {330, 180}, 90);
    Feedback(shopButton, u);
    Caption(w, shopButton.gameObject(), "ShopLabel", "Shop", kButtonTextSize, P::kWhite, {0.5f, 0.5f}, {0, 0},
            {330, 180});
    ui.shopBtn = shopButton.gameObject();

    // Shown by the play scene; leads home through the loading screen.
    Button& home = DiscButton(w, layer, "HomeBtn", P::kGrape, {0.f, 0.f}, {140, 270}, 190, "⌂", 120);
    Feedback(home, u);
    home.onClick.AddListener([u] { u->HomeBtn(); });
    // It shares the bottom left corner with the gallery button and would overlap it, so it starts
    // hidden on the menu.
    home.gameObject().SetActive(false);
    ui.homebtn = home.gameObject();

    // These three share the layer, and later ones draw on top: the coins panel must come after the
    // shop that can cause it to open. Each builder also attaches the listener that opens its panel
    // to the button passed in, so the buttons have to exist by now.
    BuildGallery(w, layer, ui, gallery);
    BuildShop(w, layer, ui, shopButton);
    BuildPopUps(w, layer, ui);
    BuildSettings(w, u, settingsButton);
}

}  // namespace tb

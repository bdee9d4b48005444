/*
 * Checks where the interface sends a press, what becomes selected, and what other systems learn
 * about that press in the same frame. Tests tap points of the fixture's menu and compare the
 * journal, Selected() and PressTakenThisFrame(). That last answer holds for the current frame, so
 * it is read right after Press, before a release runs another frame. Further tests cover blocks on
 * input, systems running before or after the interface, and finding an object's point on the
 * screen.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

class EventSystemTest : public test::MenuTest {};

TEST_F(EventSystemTest, TheSelectedObjectIsThePressedButtonUntilAPressLandsElsewhere) {
    GameObject* seenByHandler = nullptr;
    // Captures the selection while the click is being delivered, which shows it is already set
    // when handlers run.
    shop->onClick.AddListener([&] { seenByHandler = Selected(); });
    EXPECT_EQ(Selected(), nullptr);
    Press(playAt);
    EXPECT_EQ(Selected(), &play->gameObject());
    Release(playAt);
    EXPECT_EQ(Selected(), &play->gameObject());  // it stays after the release
    Tap(shopAt);
    EXPECT_EQ(Selected(), &shop->gameObject());
    EXPECT_EQ(seenByHandler, &shop->gameObject());  // handlers act on the pressed button
    // The selection is dropped by the press itself, before any release.
    Press(nowhere);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(events->PressTakenThisFrame());
    Release(nowhere);
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(EventSystemTest, APressOnAPlainImageClearsTheSelectionButIsTaken) {
    Image& panel = MakeImage("panel", *canvas, {540, 1500}, {600, 300});
    // Selects play first, so the null selection below is the work of the press on the panel.
    Tap(playAt);
    Press({540, 1500});
    EXPECT_TRUE(events->PressTakenThisFrame());
    EXPECT_EQ(Selected(), nullptr);
    Release({540, 1500});
    // An image that is not a raycast target lets presses through.
    panel.raycastTarget = false;
    Press({540, 1500});
    EXPECT_FALSE(events->PressTakenThisFrame());
    Release({540, 1500});
}

TEST_F(EventSystemTest, TheTopmostGraphicTakesThePress) {
    // A later sibling lies over the play button.
    Button& cover = Record(MakeButton("cover", *canvas, playAt, {100, 100}));
    // Both buttons lie under this point, and the journal shows that the lower one gets nothing at
    // all, not even a release.
    Tap(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"cover down", "cover up", "cover click"}));
    // Switched off, objects and components take nothing.
    journal.clear();
    cover.gameObject().SetActive(false);
    Tap(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down", "play up", "play click"}));
    // A canvas of a higher sorting order lies over this one, even when made later.
    journal.clear();
    GameObject& popup = MakeCanvas("popup", 10);
    Record(MakeButton("ok", popup, playAt, {50, 50}));
    Tap(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"ok down", "ok up", "ok click"}));
    journal.clear();
    // Here the canvas component goes off while its object stays active; that alone takes its
    // buttons out of the way.
    popup.GetComponent<Canvas>()->SetEnabled(false);
    Tap(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down", "play up", "play click"}));
}

TEST_F(EventSystemTest, ThePointerIsOverTheInterfaceOnlyOverARaycastTarget) {
    EXPECT_TRUE(events->IsPointerOverGameObject(playAt));
    EXPECT_FALSE(events->IsPointerOverGameObject(nowhere));
    Press(playAt);
    // Without an argument the question is about the pointer's own position, so the answer changes
    // with MoveTo even while the press is held.
    EXPECT_TRUE(events->IsPointerOverGameObject());
    MoveTo(nowhere);
    EXPECT_FALSE(events->IsPointerOverGameObject());
    Release(nowhere);
    canvas->SetActive(false);
    EXPECT_FALSE(events->IsPointerOverGameObject(playAt));
    EXPECT_EQ(events->RaycastTopmost(playAt), nullptr);
}

TEST_F(EventSystemTest, MasksClipPresses) {
    GameObject& window = MakeBox("window", *canvas, {540, 1000}, {100, 120});
    window.AddComponent<RectMask2D>();
    // Passing true keeps the button where it is on the screen, so playAt still points at it under
    // its new parent.
    play->transform().SetParent(&window.transform(), true);
    // The part of the button outside the window takes no press.
    Tap(playAt + Vec2(120, 0));
    EXPECT_TRUE(journal.empty());
    Tap(playAt);
    EXPECT_EQ(journal.size(), 3u);
}

// A system that asks, as the collider pointer system does, whether the
// interface took this frame's press.
struct PressProbe : EngineSystem {
    // Both pointers are borrowed: the event system and the vector have to stay alive as long as
    // the world ticks the probe.
    const EventSystem* events;
    std::vector<bool>* seen;
    PressProbe(const EventSystem& e, std::vector<bool>& s) : events(&e), seen(&s) {}
    void OnPointerEvents(World&) override {
        // Adds an entry just in frames with a new press, so a whole tap leaves one answer, not
        // two.
        if (Input::GetMouseButtonDown(0)) seen->push_back(events->PressTakenThisFrame());
    }
};

TEST_F(EventSystemTest, TheSceneIsToldWhichPressesTheInterfaceTook) {
    std::vector<bool> afterUi;
    // Added after the fixture's event system, so the probe asks once the interface has dealt with
    // the press.
    world.AddSystem(std::make_unique<PressProbe>(*events, afterUi));
    Tap(playAt);
    Tap(nowhere);
    EXPECT_EQ(afterUi, (std::vector<bool>{true, false}));
    // The last frame carried the release of the second tap, and a release does not count as a
    // press taken.
    EXPECT_FALSE(events->PressTakenThisFrame());  // a frame without a press
}

TEST_F(EventSystemTest, APressSystemRunningBeforeTheInterfaceGetsTheSameAnswer) {
    World early;
    Screen::SetSize(1080, 1920);
    std::vector<bool> seen;
    early.AddSystem(std::make_unique<InputSystem>());
    // Held by a raw pointer for a moment, because the probe needs a reference before the world
    // takes ownership two lines below.
    auto* ui = new EventSystem(early);
    // Adding the probe first makes it run first, so the event system has to work out its answer
    // when asked, before its own turn in the frame.
    early.AddSystem(std::make_unique<PressProbe>(*ui, seen));
    early.AddSystem(std::unique_ptr<EventSystem>(ui));
    GameObject& c = CreateUiObject(early, "canvas");
    c.AddComponent<Canvas>();
    GameObject& b = CreateUiObject(early, "b", &c.transform());
    // A 200 unit square in the middle of a 1080 by 1920 screen: (540, 960) hits it and (10, 10)
    // misses.
    b.GetComponent<RectTransform>()->sizeDelta = Vec2(200, 200);
    b.AddComponent<Image>();
    for (Vec2 at : {Vec2(540, 960), Vec2(10, 10)}) {
        // Press and release get a tick each, so each of the two points gives the probe exactly one
        // press to record.
        Input::Inject(0, PointerAction::Down, at);
        early.Tick(1.f / 60.f);
        Input::Inject(0, PointerAction::Up, at);
        early.Tick(1.f / 60.f);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(EventSystemTest, AnOverlayBlocksInputToEverythingElse) {
    GameObject& ad = MakeCanvas("ad", 100);
    Button& close = Record(MakeButton("close", ad, {1000, 1850}, {80, 80}));
    // The argument is the object that still gets input. The returned number is needed later to
    // lift this block.
    const int block = events->BlockInput(&ad);
    Press(playAt);
    // A blocked press counts as taken although no button reacts, so the scene behind the overlay
    // does not act on it either.
    EXPECT_TRUE(events->PressTakenThisFrame());
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Release(playAt);
    Tap(nowhere);
    EXPECT_TRUE(journal.empty());
    Tap(Vec2(close.transform().position()));
    EXPECT_EQ(journal, (std::vector<std::string>{"close down", "close up", "close click"}));
    // Hidden, the overlay blocks nothing; shown again, it blocks again.
    journal.clear();
    // The block is not lifted, just idle while its object is hidden, so the same number still
    // works for UnblockInput below.
    ad.SetActive(false);
    Tap(playAt);
    EXPECT_EQ(journal.size(), 3u);
    ad.SetActive(true);
    Tap(playAt);
    // Still three entries: the tap made with the overlay back on the screen added none.
    EXPECT_EQ(journal.size(), 3u);
    events->UnblockInput(block);
    Tap(playAt);
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(EventSystemTest, ABlockWithoutAnOverlayStopsEveryPress) {
    // With no object named, nothing is exempt from the block.
    const int block = events->BlockInput();
    EXPECT_TRUE(events->IsInputBlocked());
    Tap(playAt);
    EXPECT_TRUE(journal.empty());
    Press(nowhere);
    // No graphic lies at this point, yet the press is reported as taken because of the block.
    EXPECT_TRUE(events->PressTakenThisFrame());
    Release(nowhere);
    events->UnblockInput(block);
    EXPECT_FALSE(events->IsInputBlocked());
    // A block on an object ends when the object is destroyed.
    GameObject& ad = MakeCanvas("ad", 100);
    events->BlockInput(&ad);
    // UnblockInput is not called for this block; destroying its object has to be enough, or input
    // would stay blocked for good.
    world.DestroyImmediate(ad);
    Tap(playAt);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(EventSystemTest, ObjectsAreFoundOnTheScreenByTheirMiddle) {
    GameObject& grid = MakeBox("grid", *canvas, {540, 300}, {600, 200});
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    layout.cellSize = Vec2(100, 100);
    layout.constraint = GridConstraint::FixedColumnCount;
    layout.constraintCount = 3;
    // The buttons all start at the same place, so a tap that reaches d proves the grid has moved
    // it.
    for (const char* n : {"a", "b", "c", "d"}) Record(MakeButton(n, grid, {0, 0}, {10, 10}));
    // Laid out without waiting for a frame: d is the first of the second row.
    GameObject* d = grid.transform().Find("d") ? &grid.transform().Find("d")->gameObject() : nullptr;
    ASSERT_TRUE(d);
    const auto at = EventSystem::ScreenCenterOf(*d);
    ASSERT_TRUE(at);
    // The grid spans x 240 to 840 and y 200 to 400, with y pointing up. The first row fills y 300
    // to 400, so d covers x 240 to 340 and y 200 to 300, and its middle is (290, 250).
    EXPECT_EQ(*at, Vec2(290, 250));
    Tap(*at);
    EXPECT_EQ(journal, (std::vector<std::string>{"d down", "d up", "d click"}));
    // Nothing to tap when hidden or outside any canvas.
    d->SetActive(false);
    // Three separate reasons for an empty result: the object is inactive, it has no canvas above
    // it, or it sits under a canvas without a RectTransform.
    EXPECT_FALSE(EventSystem::ScreenCenterOf(*d));
    EXPECT_FALSE(EventSystem::ScreenCenterOf(CreateUiObject(world, "loose")));
    EXPECT_FALSE(EventSystem::ScreenCenterOf(world.CreateObject("no rect", &canvas->transform())));
}

TEST_F(EventSystemTest, TheCurrentEventSystemIsTheCurrentWorlds) {
    EXPECT_EQ(EventSystem::current(), events);
    World bare;
    // Creating a World makes it the current one. This one has no event system, and the lookup does
    // not fall back to the fixture's world.
    EXPECT_EQ(EventSystem::current(), nullptr);
}

}  // namespace
}  // namespace tb

#include "platform/window/WindowEvents.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace tb {
namespace {

// SDL's events alone, no video: the window's pump reads what the test pushes,
// and the input system turns it into the frame's touches.
class WindowEventsTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 100, kHeight = 200;
    World world;
    WindowEvents events;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::Reset();
        world.AddSystem(std::make_unique<InputSystem>());
    }
    void TearDown() override {
        Input::Reset();
        SDL_Quit();
    }
    static void Finger(Uint32 type, SDL_FingerID finger, float x = 0.5f, float y = 0.5f) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Mouse(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 10;
        e.button.y = 20;
        SDL_PushEvent(&e);
    }
    // The game's ids of this frame's touches and their phases.
    std::map<int, TouchPhase> Frame() {
        events.Pump(nullptr, kWidth, kHeight);
        world.Tick(0.02f);
        std::map<int, TouchPhase> seen;
        for (int i = 0; i < Input::touchCount(); ++i) seen[Input::GetTouch(i).fingerId] = Input::GetTouch(i).phase;
        return seen;
    }
};

using Seen = std::map<int, TouchPhase>;
constexpr TouchPhase kBegan = TouchPhase::Began, kStill = TouchPhase::Stationary, kEnded = TouchPhase::Ended;

TEST_F(WindowEventsTest, FingersTakeTheLowestFreeIdFromZero) {
    // SDL numbers fingers as it likes; the game sees 0 to 3 for four of them.
    for (SDL_FingerID f : {501, 77, 9000, 3}) Finger(SDL_FINGERDOWN, f);
    EXPECT_EQ(Frame(), (Seen{{0, kBegan}, {1, kBegan}, {2, kBegan}, {3, kBegan}}));
    // A fifth finger is id 4, which the squeeze toys refuse with a warning.
    Finger(SDL_FINGERDOWN, 12);
    EXPECT_EQ(Frame(), (Seen{{0, kStill}, {1, kStill}, {2, kStill}, {3, kStill}, {4, kBegan}}));
    // The second finger lifts; the next one down takes its id, not 5.
    Finger(SDL_FINGERUP, 77);
    EXPECT_EQ(Frame().at(1), kEnded);
    Finger(SDL_FINGERDOWN, 13);
    Finger(SDL_FINGERMOTION, 13, 0.25f, 0.25f);
    EXPECT_EQ(Frame().at(1), kBegan);
    const PointerTouch moved = Input::GetTouch(Input::touchCount() - 1);
    EXPECT_EQ(moved.fingerId, 1);
    EXPECT_EQ(moved.position, Vec2(25, 150));
}

TEST_F(WindowEventsTest, TheMouseIsZeroOnlyWhileNoFingerIsDown) {
    // A finger while the mouse is held starts at 1.
    Mouse(SDL_MOUSEBUTTONDOWN);
    Finger(SDL_FINGERDOWN, 40);
    EXPECT_EQ(Frame(), (Seen{{0, kBegan}, {1, kBegan}}));
    Mouse(SDL_MOUSEBUTTONUP);
    Finger(SDL_FINGERUP, 40);
    Frame();
    // With a finger on id 0 the mouse's press is not a second id 0, and its
    // release does not lift the finger.
    Finger(SDL_FINGERDOWN, 41);
    EXPECT_EQ(Frame(), (Seen{{0, kBegan}}));
    Mouse(SDL_MOUSEBUTTONDOWN);
    Mouse(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(Frame(), (Seen{{0, kStill}}));
    Finger(SDL_FINGERUP, 41);
    EXPECT_EQ(Frame(), (Seen{{0, kEnded}}));
    Frame();
    Mouse(SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(Frame(), (Seen{{0, kBegan}}));
}

TEST_F(WindowEventsTest, LosingTheFocusCancelsHeldFingersAndFreesTheirIds) {
    Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
    Finger(SDL_FINGERDOWN, 6);
    Frame();
    Finger(SDL_FINGERMOTION, 5, 0.2f, 0.1f);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);
    EXPECT_EQ(Frame(), (Seen{{0, TouchPhase::Canceled}, {1, TouchPhase::Canceled}}));
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(20, 180));
    // Their late releases lift nothing; the next fingers start at 0 again.
    Finger(SDL_FINGERUP, 5);
    Finger(SDL_FINGERDOWN, 7);
    EXPECT_EQ(Frame(), (Seen{{0, kBegan}}));
}

struct FocusListener : Component {
    std::vector<bool> heard;
    void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus); }
};

// A browser tab put away sends only "hidden", a desktop window often "hidden"
// and "focus lost" together, and a window that opens says "shown" and "focus
// gained": the game hears each change of the player's attention once.
TEST_F(WindowEventsTest, FocusIsHeardOncePerChangeAndAHiddenWindowHasLostIt) {
    auto& listener = world.CreateObject("listener").AddComponent<FocusListener>();
    for (Uint8 event : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_HIDDEN,
                        SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    Frame();
    EXPECT_EQ(listener.heard, (std::vector<bool>{false, true}));
}

TEST_F(WindowEventsTest, HidingTheWindowCancelsHeldFingers) {
    Finger(SDL_FINGERDOWN, 5);
    Frame();
    SDL_Event hidden{};
    hidden.type = SDL_WINDOWEVENT;
    hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
    SDL_PushEvent(&hidden);
    EXPECT_EQ(Frame(), (Seen{{0, TouchPhase::Canceled}}));
}

}  // namespace
}  // namespace tb

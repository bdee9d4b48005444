#pragma once
// A small interface scene for the tests: a world with input and an event
// system on a 1080 x 1920 screen (one canvas unit is one pixel), and helpers
// that press and release the primary pointer through the real input path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tb::test {

class UiTest : public ::testing::Test {
protected:
    World world;
    EventSystem* events = nullptr;

    void SetUp() override {
        Input::Reset();
        savedWidth_ = Screen::Width();
        savedHeight_ = Screen::Height();
        Screen::SetSize(1080, 1920);
        world.SetFixedFrameTime(1.f / 60.f);
        world.AddSystem(std::make_unique<InputSystem>());
        events = &world.AddSystem(std::make_unique<EventSystem>(world));
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(savedWidth_, savedHeight_);
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
    void Press(Vec2 at) {
        Input::Inject(0, PointerAction::Down, at);
        Frame();
    }
    void MoveTo(Vec2 at) {
        Input::Inject(0, PointerAction::Move, at);
        Frame();
    }
    void Release(Vec2 at) {
        Input::Inject(0, PointerAction::Up, at);
        Frame();
    }
    void Tap(Vec2 at) {
        Press(at);
        Release(at);
    }

    GameObject& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject& o = CreateUiObject(world, name);
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    // A rectangle whose centre is `centre` measured from the parent's
    // lower-left corner (screen pixels under a full-screen canvas).
    GameObject& MakeBox(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size) {
        GameObject& o = CreateUiObject(world, name, &parent.transform());
        auto* rt = o.GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0.f);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(centre);
        return o;
    }
    Image& MakeImage(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size) {
        return MakeBox(name, parent, centre, size).AddComponent<Image>();
    }
    Button& MakeButton(const std::string& name, GameObject& parent, Vec2 centre, Vec2 size) {
        GameObject& o = MakeBox(name, parent, centre, size);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

// A menu with two buttons that write what happens to them into a journal.
class MenuTest : public UiTest {
protected:
    std::vector<std::string> journal;
    GameObject* canvas = nullptr;
    Button* play = nullptr;
    Button* shop = nullptr;
    const Vec2 playAt{540, 1000};
    const Vec2 shopAt{540, 600};
    const Vec2 nowhere{100, 1800};

    void SetUp() override {
        UiTest::SetUp();
        canvas = &MakeCanvas();
        play = &Record(MakeButton("play", *canvas, playAt, {300, 120}));
        shop = &Record(MakeButton("shop", *canvas, shopAt, {300, 120}));
    }
    Button& Record(Button& b) {
        const std::string name = b.gameObject().name;
        b.onPointerDown.AddListener([this, name] { journal.push_back(name + " down"); });
        b.onPointerUp.AddListener([this, name] { journal.push_back(name + " up"); });
        b.onClick.AddListener([this, name] { journal.push_back(name + " click"); });
        return b;
    }
    GameObject* Selected() const { return events->currentSelectedGameObject(); }
};

// Whether a point lies inside any of the overlay's queued triangles.
bool Covered(const Overlay2D& overlay, Vec2 point);

}  // namespace tb::test

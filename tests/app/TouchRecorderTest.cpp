#include "platform/window/TouchRecorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "platform/core/Screen.h"

namespace tb {
namespace {

// What the game sees of the fingers, frame by frame.
struct Seen {
    double time;
    int finger;
    TouchPhase phase;
    Vec2 position;
    bool operator==(const Seen&) const = default;
};

struct Watcher : EngineSystem {
    std::vector<Seen>* seen = nullptr;
    void OnInput(World& world) override {
        for (int i = 0; i < Input::touchCount(); ++i) {
            PointerTouch t = Input::GetTouch(i);
            if (t.phase != TouchPhase::Stationary) seen->push_back({world.time().time, t.fingerId, t.phase, t.position});
        }
    }
};

struct Played {
    int frame;  // handed to the input before this frame
    int finger;
    PointerAction action;
    Vec2 position;
};

constexpr float kFrame = 1.f / 60.f;

std::unique_ptr<World> MakeWorld() {
    auto world = std::make_unique<World>();
    world->SetFixedFrameTime(kFrame);
    world->RegisterScene(0, "Only", [](World&) {});
    world->LoadSceneNow(0);
    return world;
}

void AddInputAndWatcher(World& world, std::vector<Seen>& seen) {
    world.AddSystem(std::make_unique<InputSystem>());
    auto watcher = std::make_unique<Watcher>();
    watcher->seen = &seen;
    world.AddSystem(std::move(watcher));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Touches played into the input as the window hands them over (before each
// frame), recorded, and replayed by the script runner: the game sees the same
// fingers in the same phases at the same places in the same frames, including
// a tap whose press and release came in one frame and two fingers at once.
TEST(TouchRecorder, AReplayShowsTheGameTheSameTouchesInTheSameFrames) {
    Input::Reset();
    Screen::SetSize(180, 390);
    const std::string path = ::testing::TempDir() + "touches-" + std::to_string(::getpid()) + ".script";
    const Played played[] = {
        {0, 1, PointerAction::Down, {10.5f, 20.25f}},  {0, 1, PointerAction::Up, {10.5f, 20.25f}},
        {7, 2, PointerAction::Down, {90.1f, 200.7f}},  {9, 3, PointerAction::Down, {33.3f, 44.4f}},
        {9, 2, PointerAction::Move, {95.f, 190.f}},    {10, 2, PointerAction::Move, {100.f, 180.f}},
        {30, 3, PointerAction::Up, {34.f, 45.f}},      {31, 2, PointerAction::Up, {101.f, 181.f}},
    };
    constexpr int kFrames = 45;

    std::vector<Seen> live;
    {
        auto world = MakeWorld();
        AddInputAndWatcher(*world, live);
        auto& recorder = world->AddSystem(std::make_unique<TouchRecorder>());
        ASSERT_TRUE(recorder.Open(path, 180, 390));
        for (int frame = 0; frame < kFrames; ++frame) {
            for (const Played& p : played)
                if (p.frame == frame) {
                    Input::Inject(p.finger, p.action, p.position);
                    recorder.Note(p.finger, p.action, p.position);
                }
            world->Tick(kFrame);
        }
        ASSERT_TRUE(recorder.Finish());
    }
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("\nscreen 180 390\n"), std::string::npos) << text;

    Input::Reset();
    std::vector<Seen> replayed;
    double ended = -1;
    {
        auto world = MakeWorld();
        Script script = ParseScript(text);
        ASSERT_TRUE(script.error.empty()) << script.error << "\n" << text;
        ScriptHooks hooks;
        hooks.quit = [](int) { ADD_FAILURE() << "the replay failed"; };
        hooks.ended = [&] { ended = world->time().time; };
        world->AddSystem(std::make_unique<ScriptRunner>(std::move(script), std::move(hooks)));
        AddInputAndWatcher(*world, replayed);
        for (int frame = 0; frame < kFrames + 10 && ended < 0; ++frame) world->Tick(kFrame);
    }
    EXPECT_EQ(live, replayed);
    // The replay lasts as long as the recorded run: it ends in the last recorded frame.
    EXPECT_NEAR(ended, kFrames * double(kFrame), 1e-6);
    std::remove(path.c_str());
}

TEST(TouchRecorder, AScriptThatCannotBeWrittenIsReportedAtOnce) {
    TouchRecorder recorder;
    EXPECT_FALSE(recorder.Open("/nonexistent-folder/touches.script", 180, 390));
    EXPECT_FALSE(recorder.Finish());
}

}  // namespace
}  // namespace tb

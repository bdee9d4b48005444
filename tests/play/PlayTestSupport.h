#pragma once
// The play scene as the game builds it, for the play tests: a world with
// input, physics, the interface, presses on colliders, fingers, tweens,
// silent audio and haptics on a 1080 x 1920 screen; a sound manager with the
// game's clips; an in-memory preference store; a fresh data folder; and the
// "toys" scene (build index 4) with the loading screen beside it. Presses and
// fingers go through the real input path, aimed by the scene's camera.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "audio/SoundManagerPernix_9.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/TempFolder.h"
#include "play/playmode.h"

namespace tb::test {

class PlayWorldTest : public ::testing::Test {
protected:
    World world;
    Haptics* haptics = nullptr;
    SoundManagerPernix_9* sound = nullptr;
    MemoryPreferenceStore prefs;
    RecordingLinkOpener links;
    testing::TempFolder data;
    // Runs after the scene is built, before anything in it wakes.
    std::function<void(World&)> afterBuild;

    void SetUp() override;
    void TearDown() override;

    // Frames of 1/50 s: one physics step each.
    void Frames(int n = 1);
    void Seconds(float s) { Frames(int(s * 50.f + 0.5f)); }
    // A snapshot file in the data folder.
    void Snapshot(const std::string& toy);
    // Loads the play scene now and lets it start.
    void LoadToys();
    playmode& play() const { return *playmode::Instance.Get(); }

    // Any object of the scene by name or path, active or not; throws (failing
    // the test) when there is none.
    GameObject& Named(const std::string& nameOrPath) const;
    // Where the scene's camera sees an object's position, in pixels.
    Vec2 ScreenPoint(const GameObject& object) const;
    void Down(int finger, Vec2 at) { Input::Inject(finger, PointerAction::Down, at); }
    void Move(int finger, Vec2 to) { Input::Inject(finger, PointerAction::Move, to); }
    void Up(int finger, Vec2 at) { Input::Inject(finger, PointerAction::Up, at); }
    // Down on the object, up in the next frame.
    void Tap(const GameObject& object, int finger = 0);

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};

}  // namespace tb::test

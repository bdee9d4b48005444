/*
 * Builds a small game world for the play tests and drives it frame by frame. SetUp points
 * process-wide state (screen size, preferences, link opener, data folder) at values the fixture
 * owns, adds the systems and a sound manager that outlives scene loads, and registers two scenes
 * without loading either. A test then writes its files and sets its globals before LoadToys,
 * because the toys scene is built at that call. Injected presses are worked through by the ticks
 * in Frames, with positions found through the main camera. TearDown detaches the fixture's
 * services and restores the screen.
 */
#include "PlayTestSupport.h"

#include <stdexcept>

#include "assets/SoundClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Screen.h"
#include "platform/core/TweenManager.h"
#include "platform/physics/ColliderPointerSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/services/Application.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/touch/FingerTouchSystem.h"
#include "platform/ui/EventSystem.h"
#include "scenes/FlowScenes.h"
#include "scenes/PlayScene.h"
#include "state/GameManager.h"

namespace tb::test {
namespace {

// The camera is looked up on each call, so the ray follows whichever camera the loaded scene
// brings. With no main camera there is no ray at all.
std::optional<Ray> MainCameraRay(Vec2 p) {
    Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    return camera->ScreenPointToRay(p);
}

// Compares names from the last part of the path upwards. For "PopRound/SideA/Bubble0" the object
// must be Bubble0, its parent SideA and the next parent PopRound. Ancestors above the first part
// are ignored, and a path longer than the chain of parents fails when the parent runs out.
bool EndsWithPath(const GameObject& o, std::string_view path) {
    const Transform* at = &o.transform();
    while (true) {
        const size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!at || at->gameObject().name != last) return false;
        if (slash == std::string_view::npos) return true;
        path = path.substr(0, slash);
        at = at->parent();
    }
}

}  // namespace

void PlayWorldTest::SetUp() {
    GameManager::ResetForLaunch();
    Input::Reset();
    // Read before SetSize below overwrites it, so TearDown can put the old size back.
    savedWidth_ = Screen::Width();
    savedHeight_ = Screen::Height();
    Screen::SetSize(1080, 1920);
    PlayerPrefs::Use(&prefs);
    Application::UseLinkOpener(&links);
    ASSERT_TRUE(DataFolder::SetPersistent(data.Path()));
    world.SetFixedFrameTime(0.02f);
    world.AddSystem(std::make_unique<InputSystem>());
    world.AddSystem(std::make_unique<PhysicsWorld>());
    world.AddSystem(std::make_unique<EventSystem>(world));
    world.AddSystem(std::make_unique<ColliderPointerSystem>(MainCameraRay, [] {
        EventSystem* es = EventSystem::current();
        return es && es->PressTakenThisFrame();
    }));
    // Fingers ask whether the interface covers their own point, while the collider presses above
    // ask whether it took this frame's press.
    world.AddSystem(std::make_unique<FingerTouchSystem>(MainCameraRay, [](Vec2 p) {
        EventSystem* es = EventSystem::current();
        return es && es->IsPointerOverGameObject(p);
    }));
    world.AddSystem(std::make_unique<TweenManager>());
    AudioSystem::Install(world, AudioOutput::Silent);
    haptics = &Haptics::Install(world);
    {
        World::Construction build(world);
        GameObject& o = world.CreateObject("SoundManager");
        auto& m = o.AddComponent<SoundManagerPernix_9>();
        m.efxSource = o.AddComponent<AudioSource>();
        m.musicSource = o.AddComponent<AudioSource>();
        m.efxBackgrondSource = o.AddComponent<AudioSource>();
        m.efxBackgrondSource2 = o.AddComponent<AudioSource>();
        using S = SoundManagerPernix_9;
        const std::pair<const char*, ClipRef S::*> slots[] = {
            {"click", &S::click},           {"BG2", &S::BG2},     {"mixingDone", &S::mixingDone},
            {"SingleToyBreak", &S::SingleToyBreak}, {"AllToyBreak", &S::AllToyBreak},
            {"RubicCubeMoving", &S::RubicCubeMoving}, {"clickSound", &S::clickSound}};
        for (const auto& [name, slot] : slots) m.*slot = SoundClips::Get(name);
        m.POp = SoundClips::POp();
        m.Dialouge = SoundClips::Dialouge();
        // Keeps the manager through LoadToys, so the pointer stored in sound stays usable in the
        // toys scene.
        world.DontDestroyOnLoad(o);
        sound = &m;
    }
    world.RegisterScene(1, "Loading", [](World&) {});
    // The hook is read when the scene loads, so a test can set afterBuild at any time before
    // LoadToys.
    world.RegisterScene(4, "toys", [this](World& w) {
        BuildToys(w);
        if (afterBuild) afterBuild(w);
    });
}

void PlayWorldTest::TearDown() {
    Input::Reset();
    // The link opener and the preference store are members of the fixture, so the globals must let
    // go of them before it is destroyed.
    Application::UseLinkOpener(nullptr);
    PlayerPrefs::Use(nullptr);
    Screen::SetSize(savedWidth_, savedHeight_);
    GameManager::ResetForLaunch();
}

void PlayWorldTest::Frames(int n) {
    for (int i = 0; i < n; ++i) world.Tick(0.02f);
}

void PlayWorldTest::Snapshot(const std::string& toy) {
    // The file holds just these four bytes: it exists under the toy's name but has no picture to
    // decode.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G'};
    ASSERT_TRUE(DataFolder::Persistent().WriteAllBytes(toy + ".png", bytes));
}

void PlayWorldTest::LoadToys() {
    ASSERT_TRUE(world.LoadSceneNow(4));
    Frames();
    ASSERT_NE(playmode::Instance.Get(), nullptr);
}

GameObject& PlayWorldTest::Named(const std::string& nameOrPath) const {
    // The first match in world order wins. Where names repeat, a longer path picks the right one.
    for (const auto& o : world.objects())
        if (!o->isDestroyed() && EndsWithPath(*o, nameOrPath)) return *o;
    throw std::runtime_error("no object " + nameOrPath);
}

Vec2 PlayWorldTest::ScreenPoint(const GameObject& object) const {
    Camera* camera = Camera::main();
    // ASSERT cannot be used in a function that returns a value, so a missing camera is recorded
    // here and the zero point below avoids using it.
    EXPECT_NE(camera, nullptr);
    const Vec3 p = camera ? camera->WorldToScreenPoint(object.transform().position()) : Vec3(0.f);
    return {p.x, p.y};
}

void PlayWorldTest::Tap(const GameObject& object, int finger) {
    // Worked out once, so press and release land on the same pixel even if the object moves in the
    // frame between them.
    const Vec2 at = ScreenPoint(object);
    Down(finger, at);
    Frames();
    Up(finger, at);
    Frames();
}

}  // namespace tb::test

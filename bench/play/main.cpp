// play-bench: the play scene's frames on a phone-sized screen, headless.
//
// One world set up as the game sets it up (input, physics, interface, presses,
// fingers, tweens, render phase, silent audio, haptics) draws a 1080 x 2340
// frame of the main menu and then of the play scene with one toy of each stage
// on show, the menu layer over it. Each stage's frame is reported against the
// menu's of the same run; a stage should cost at most 1.5 times the menu.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "HeadlessBench.h"
#include "PlayBenchWorld.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/TweenManager.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/ColliderPointerSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPhase.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/touch/FingerTouchSystem.h"
#include "platform/ui/EventSystem.h"
#include "scenes/MainMenuScene.h"
#include "scenes/PlayScene.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace {

using namespace tb;

constexpr int kWidth = 1080;
constexpr int kHeight = 2340;
constexpr float kFrame = 1.f / 60.f;

RenderSystem* g_renderer = nullptr;
World* g_world = nullptr;

void MakeWorld(World& world) {
    AddPlayBenchSystems(world, *g_renderer, kFrame);
    RegisterGameScene(world, Scenes::MainMenu, BuildMainMenu);
    RegisterGameScene(world, Scenes::Toys, BuildToys);
}

// Frames of settling after a load (uploads, shader builds, the home button):
// a second, or two frames in a smoke run (TB_BENCH_SMOKE set), which only
// shows that every stage draws.
int SettleFrames() {
    static const int frames = std::getenv("TB_BENCH_SMOKE") ? 2 : 60;
    return frames;
}

// Frames of one scene, loaded and settled once however often the library
// calls for more iterations.
void Frames(benchmark::State& state, int scene, const char* toy) {
    static std::string loaded;
    const std::string key = std::to_string(scene) + (toy ? toy : "");
    if (key != loaded) {
        GameManager::ObjName = toy ? std::optional<std::string>(toy) : std::nullopt;
        g_world->LoadSceneNow(scene);
        for (int i = 0; i < SettleFrames(); ++i) g_world->Tick(kFrame);
        loaded = key;
    }
    g_renderer->Finish();
    for (auto _ : state) {
        g_world->Tick(kFrame);
        g_renderer->Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(g_renderer->stats().drawCalls);
    state.counters["triangles"] = double(g_renderer->stats().triangles);
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetEchoToStderr(false);
    auto renderer = HeadlessRenderer("play-bench", kWidth, kHeight);
    if (!renderer) return kExitCodeNoGraphics;
    g_renderer = renderer.get();
    Screen::SetSize(kWidth, kHeight);
    MemoryPreferenceStore prefs;
    PlayerPrefs::Use(&prefs);
    const BenchDataFolder data("toybrew-play-bench", "Toy");
    World world;
    g_world = &world;
    MakeWorld(world);
    PrintGl(*renderer);

    // One toy of each stage, the menu first (its layer then stays over the play scene).
    const std::pair<const char*, const char*> stages[] = {
        {"pop", "PopRound"}, {"spinner", "Spinner"}, {"tap", "Doggy"},           {"cube", "Cube"},
        {"robot", "Robot"},  {"gun", "WaterGun"},    {"lighting", "LightStar"}, {"squishy", "SquishyBun"}};
    benchmark::RegisterBenchmark("frame/main-menu", [](benchmark::State& s) { Frames(s, Scenes::MainMenu.buildIndex, nullptr); })
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    for (const auto& [stage, toy] : stages) {
        const std::string name = std::string("frame/") + stage;
        benchmark::RegisterBenchmark(name.c_str(), [t = toy](benchmark::State& s) { Frames(s, Scenes::Toys.buildIndex, t); })
            ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double menu = reporter.Time("frame/main-menu");
    std::printf("\n1080 x 2340 frames against the main menu's (at most 1.5x each):\n");
    std::printf("%-20s %8.2f ms\n", "frame/main-menu", menu);
    for (const auto& [stage, toy] : stages) {
        const double t = reporter.Time(std::string("frame/") + stage);
        if (t <= 0 || menu <= 0) continue;
        std::printf("%-20s %8.2f ms %6.2fx  %s\n", (std::string("frame/") + stage).c_str(), t, t / menu,
                    t / menu <= 1.5 ? "ok" : "OVER");
    }
    benchmark::Shutdown();
    world.LoadSceneNow(Scenes::MainMenu.buildIndex);
    PlayerPrefs::Use(nullptr);
    return 0;
}

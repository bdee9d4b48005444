// squishy-play-bench: the play scene's frame at 540 x 1170 with SquishyBun
// shown, under four moving fingers against the same frame untouched (at
// most 2x), and the parts of the touched frame: the squeeze passes, the
// write-back with its normals, and what the rest of the frame adds (the
// upload of the changed mesh and the decal draws, found by difference).
#include <cmath>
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
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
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
#include "scenes/PlayScene.h"
#include "softbody/toys/SqueezerOpt.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace {

using namespace tb;

constexpr int kWidth = 540;
constexpr int kHeight = 1170;
constexpr float kFrame = 1.f / 60.f;
constexpr int kFingers = 4;

RenderSystem* g_renderer = nullptr;
World* g_world = nullptr;
SqueezerOpt* g_toy = nullptr;
Vec2 g_centre{0.f};
int g_step = 0;
bool g_down = false;

// Finger i, a quarter of the way round the toy's middle from the last, each
// circling 6 px round its own place.
Vec2 Finger(int i, int step) {
    const float place = float(i) * 1.5708f + 0.785f;
    const float turn = float(step) * 0.2f;
    return g_centre + 90.f * Vec2(std::cos(place), std::sin(place)) + 6.f * Vec2(std::cos(turn), std::sin(turn));
}

void Press(bool down) {
    if (down == g_down) return;
    for (int i = 0; i < kFingers; ++i) Input::Inject(i, down ? PointerAction::Down : PointerAction::Up, Finger(i, g_step));
    g_down = down;
    // The presses land; a released toy takes some 15 s to come back to rest
    // and be left alone as an untouched one is (the untouched frame runs
    // first, so only a filtered run waits for it).
    const int frames = down ? 2 : 900;
    for (int f = 0; f < frames; ++f) g_world->Tick(kFrame);
}

void Move() {
    ++g_step;
    for (int i = 0; i < kFingers; ++i) Input::Inject(i, PointerAction::Move, Finger(i, g_step));
}

void FrameUntouched(benchmark::State& state) {
    Press(false);
    g_renderer->Finish();
    for (auto _ : state) {
        g_world->Tick(kFrame);
        g_renderer->Finish();
    }
}

void FrameFourFingers(benchmark::State& state) {
    Press(true);
    g_renderer->Finish();
    for (auto _ : state) {
        Move();
        g_world->Tick(kFrame);
        g_renderer->Finish();
    }
    state.counters["touches"] = double(g_toy->GetTouchCount());
}

void PartPasses(benchmark::State& state) {
    Press(true);
    for (auto _ : state) g_toy->UpdateVertecies();
}

void PartWriteBack(benchmark::State& state) {
    Press(true);
    for (auto _ : state) g_toy->UpdateMesh();
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetEchoToStderr(false);
    auto renderer = HeadlessRenderer("squishy-play-bench", kWidth, kHeight);
    if (!renderer) return kExitCodeNoGraphics;
    g_renderer = renderer.get();
    Screen::SetSize(kWidth, kHeight);
    MemoryPreferenceStore prefs;
    PlayerPrefs::Use(&prefs);
    const BenchDataFolder data("toybrew-squishy-play-bench", "SquishyBun");

    World world;
    g_world = &world;
    AddPlayBenchSystems(world, *g_renderer, kFrame);
    RegisterGameScene(world, Scenes::Toys, BuildToys);
    GameManager::ObjName = "SquishyBun";
    world.LoadSceneNow(Scenes::Toys.buildIndex);
    for (int i = 0; i < 30; ++i) world.Tick(kFrame);
    GameObject* bun = GameObject::Find("SquishyBun");
    g_toy = bun ? bun->GetComponent<SqueezerOpt>() : nullptr;
    if (!g_toy || !g_toy->simulation() || !Camera::main()) {
        std::fprintf(stderr, "squishy-play-bench: the play scene shows no squeezable SquishyBun\n");
        return 1;
    }
    g_centre = Vec2(Camera::main()->WorldToScreenPoint(bun->transform().position()));
    PrintGl(*renderer);

    auto reg = [](const char* name, void (*body)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    reg("frame/untouched", FrameUntouched);
    reg("frame/four-fingers", FrameFourFingers);
    reg("part/passes", PartPasses);
    reg("part/write-back+normals", PartWriteBack);
    benchmark::Initialize(&argc, argv);
    BenchTimes r;
    benchmark::RunSpecifiedBenchmarks(&r);

    const double still = r.Time("frame/untouched"), touched = r.Time("frame/four-fingers");
    const double passes = r.Time("part/passes"), writeBack = r.Time("part/write-back+normals");
    if (still > 0 && touched > 0) {
        const double ratio = touched / still;
        std::printf("\n540 x 1170 play-scene frame, SquishyBun under four moving fingers (microseconds):\n");
        std::printf("%-34s %9.1f\n", "untouched", still);
        std::printf("%-34s %9.1f  %5.2fx  %s (at most 2x)\n", "four moving fingers", touched, ratio,
                    ratio <= 2.0 ? "ok" : "OVER");
        std::printf("  %-32s %9.1f\n", "squeeze passes", passes);
        std::printf("  %-32s %9.1f\n", "write-back + normals", writeBack);
        std::printf("  %-32s %9.1f\n", "upload, decal draws, the rest", touched - still - passes - writeBack);
    }
    benchmark::Shutdown();
    PlayerPrefs::Use(nullptr);
    return 0;
}

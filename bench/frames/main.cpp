// frames-bench: frames of the game's scenes on a phone-sized headless screen.
//
// The world is set up exactly as the game sets it up (SetUpEngine, the game's
// scenes, silent audio, an ad network that fills nothing), and the scenes are
// reached as a child reaches them, by taps and holds on the real input path:
//   frame/empty            a camera clearing the screen, nothing else
//   frame/main-menu        the menu at rest
//   frame/cauldron-stir    the cauldron while the stick is held stirring
//   frame/play-squishy-4   the play scene's squishy toy held by four moving
//                          fingers (whatever the scene shows for it today;
//                          the soft body fills this case once it lands)
// Each case is reported against the empty frame of its size. The way to a
// scene is played on a tiny screen, which costs next to no drawing (the
// layout follows the screen, and so do the taps); the headless frame takes
// the measured size just before the timed frames.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "HeadlessBench.h"

#include "app/EngineSetup.h"
#include "app/ScriptRunner.h"
#include "crafting/Manager.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "scenes/GameScenes.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace {

using namespace tb;

constexpr float kFrame = 1.f / 60.f;
// The way to a scene is played in coarse frames: the same game time, a tenth
// of the frames.
constexpr float kSetUpFrame = 0.1f;
constexpr int kSetUpWidth = 54, kSetUpHeight = 117;
constexpr int kEmptyScene = 900;

RenderSystem* g_renderer = nullptr;
World* g_world = nullptr;
bool g_smoke = false;

void Play(double seconds) {
    for (double t = 0; t < seconds - 1e-6; t += kSetUpFrame) g_world->Tick(kSetUpFrame);
}

// A finger on the object `name`; false (and a message) when it is not on screen.
bool Touch(int finger, const char* name, PointerAction action) {
    GameObject* o = GameObject::Find(name);
    std::optional<Vec2> p = o ? ScreenPointOf(*o) : std::nullopt;
    if (!p) {
        std::fprintf(stderr, "frames-bench: '%s' is not on screen in scene '%s'\n", name,
                     g_world->activeScene().name.c_str());
        return false;
    }
    Input::Inject(finger, action, *p);
    g_world->Tick(kSetUpFrame);
    return true;
}

bool Tap(const char* name) { return Touch(0, name, PointerAction::Down) && Touch(0, name, PointerAction::Up); }

// Frames at the game's frame time on a `width` x `height` screen, timed.
void Measure(benchmark::State& state, int width, int height, const std::function<void()>& beforeFrame = {}) {
    Screen::SetSize(width, height);
    for (int i = 0; i < 3; ++i) g_world->Tick(kFrame);  // the layout and the frame take the size
    g_renderer->Finish();
    for (auto _ : state) {
        if (beforeFrame) beforeFrame();
        g_world->Tick(kFrame);
        g_renderer->Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(g_renderer->stats().drawCalls);
    state.counters["triangles"] = double(g_renderer->stats().triangles);
    Screen::SetSize(kSetUpWidth, kSetUpHeight);
}

void LoadAndSettle(int scene) {
    Screen::SetSize(kSetUpWidth, kSetUpHeight);
    g_world->LoadSceneNow(scene);
    Play(1.0);
    for (int i = 0; i < 10; ++i) g_world->Tick(kFrame);
}

void EmptyFrame(benchmark::State& state, int width, int height) {
    LoadAndSettle(kEmptyScene);
    Measure(state, width, height);
}

void MenuFrame(benchmark::State& state, int width, int height) {
    LoadAndSettle(Scenes::MainMenu.buildIndex);
    Measure(state, width, height);
}

// From the menu by the cauldron's own steps: the stick, the jug's pour, the
// first ingredient, then the stick held in the brew.
void CauldronStirFrame(benchmark::State& state, int width, int height) {
    LoadAndSettle(Scenes::MainMenu.buildIndex);
    enum class Do { Tap, Press, Release };
    struct Step {
        Do what;
        const char* name;
        double then;  // seconds played after it
    };
    const Step steps[] = {{Do::Tap, "PlayBtn", 3},       {Do::Tap, "Shelf0Btn2", 3.5},  {Do::Press, "PressArea", 7},
                          {Do::Release, "PressArea", 12}, {Do::Tap, "Shelf1Btn2", 3},   {Do::Press, "PressArea", 4},
                          {Do::Release, "PressArea", 8.5}, {Do::Press, "PressArea", 0}};
    bool ok = true;
    for (const Step& step : steps) {
        ok = ok && (step.what == Do::Tap       ? Tap(step.name)
                    : step.what == Do::Press ? Touch(0, step.name, PointerAction::Down)
                                             : Touch(0, step.name, PointerAction::Up));
        Play(step.then);
    }
    Manager* manager = Manager::Instance.Get();
    if (!ok || !manager || manager->steps1 != 1 || !manager->mouseDragdone) {
        state.SkipWithError("the cauldron did not reach its stirring");
        return;
    }
    Measure(state, width, height);
    if (manager->steps1 != 1) state.SkipWithError("the stirring ended while frames were timed");
    Touch(0, "PressArea", PointerAction::Up);
}

// Four fingers circling over the squishy toy.
void PlaySquishyFrame(benchmark::State& state, int width, int height) {
    GameManager::ObjName = std::string("SquishyBun");
    LoadAndSettle(Scenes::Toys.buildIndex);
    Screen::SetSize(width, height);
    g_world->Tick(kFrame);
    GameObject* toy = GameObject::Find("SquishyBun");
    std::optional<Vec2> centre = toy ? ScreenPointOf(*toy) : std::nullopt;
    if (!centre) {
        state.SkipWithError("the squishy toy is not on screen");
        return;
    }
    const float reach = 0.06f * float(width);
    auto finger = [&](int i, double t) {
        const double a = t * 2.0 + i * 1.5707963;
        return *centre + Vec2(float(std::cos(a)), float(std::sin(a))) * reach;
    };
    for (int i = 0; i < 4; ++i) Input::Inject(1 + i, PointerAction::Down, finger(i, 0));
    g_world->Tick(kFrame);
    double t = 0;
    Measure(state, width, height, [&] {
        t += kFrame;
        for (int i = 0; i < 4; ++i) Input::Inject(1 + i, PointerAction::Move, finger(i, t));
    });
    for (int i = 0; i < 4; ++i) Input::Inject(1 + i, PointerAction::Up, finger(i, t));
    g_world->Tick(kFrame);
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int Run(int argc, char** argv) {
    Log::SetEchoToStderr(false);
    g_smoke = std::getenv("TB_BENCH_SMOKE") != nullptr;
    auto renderer = HeadlessRenderer("frames-bench", kSetUpWidth, kSetUpHeight);
    if (!renderer) return kExitCodeNoGraphics;
    g_renderer = renderer.get();
    Screen::SetSize(kSetUpWidth, kSetUpHeight);
    MemoryPreferenceStore prefs;
    PlayerPrefs::Use(&prefs);
    PlayerPrefs::SetInt("CategoiNumber", 2);  // the cauldron brews a squishy toy
    const BenchDataFolder data("toybrew-frames-bench-" + std::to_string(::getpid()), "SquishyBun");
    {
        World world;
        g_world = &world;
        EngineSetup engine;
        engine.renderer = renderer.get();
        engine.audio = AudioOutput::Silent;
        engine.ads = *AdNetworkMode::Parse("no-fill");
        engine.dataFolder = DataFolder::Persistent();
        SetUpEngine(world, std::move(engine));
        RegisterGameScenes(world);
        world.RegisterScene(kEmptyScene, "Empty", [](World& w) {
            GameObject& cam = w.CreateObject("Main Camera");
            cam.tag = "MainCamera";
            cam.AddComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
        });
        PrintGl(*renderer);

        // Two seconds of game time a case: well inside the stick's stirring.
        const int frames = g_smoke ? 3 : 120;
        using Case = void (*)(benchmark::State&, int, int);
        const std::pair<const char*, Case> cases[] = {{"frame/empty", EmptyFrame},
                                                      {"frame/main-menu", MenuFrame},
                                                      {"frame/cauldron-stir", CauldronStirFrame},
                                                      {"frame/play-squishy-4", PlaySquishyFrame}};
        const std::pair<int, int> sizes[] = {{540, 1170}, {1080, 2340}};
        auto sized = [](const char* name, std::pair<int, int> size) {
            return std::string(name) + "/" + std::to_string(size.first) + "x" + std::to_string(size.second);
        };
        for (auto size : sizes)
            for (const auto& [name, run] : cases)
                benchmark::RegisterBenchmark(sized(name, size).c_str(),
                                             [run = run, size](benchmark::State& s) { run(s, size.first, size.second); })
                    ->Iterations(frames)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        benchmark::Initialize(&argc, argv);
        BenchTimes reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();

        for (auto size : sizes) {
            const double empty = reporter.Time(sized("frame/empty", size));
            std::printf("\n%d x %d frames against the empty frame:\n", size.first, size.second);
            for (const auto& [name, run] : cases) {
                const double t = reporter.Time(sized(name, size));
                if (t <= 0) {
                    std::printf("%-24s  not measured\n", name);
                    continue;
                }
                std::printf("%-24s %8.2f ms %8.1f fps %7.2fx\n", name, t, 1000.0 / t, empty > 0 ? t / empty : 0.0);
            }
        }
        std::printf("resident memory at the end: %ld MB\n", ResidentKb() / 1024);
        world.LoadSceneNow(kEmptyScene);
        g_world = nullptr;
    }
    PlayerPrefs::Use(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }

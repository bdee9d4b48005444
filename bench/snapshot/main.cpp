// Measures the toy snapshot at 1080 x 2340:
//   - the two-pass pixel step (whole rows) against a loop of single-pixel get
//     and set calls;
//   - the whole capture (two renders, two read-backs, pixel step, PNG encode,
//     file write) against the same with the per-pixel loop and libpng at its
//     default settings;
//   - the cauldron's show: the roster's toys at the show's pose, captured
//     through the toy's screen rectangle against the whole screen;
//   - the snapshot's banded encoder, and libpng on a real snapshot at several
//     settings (time and size), which is how the snapshot's level was chosen.
// Ratios are printed after the benchmark table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "BenchTimes.h"
#include "assets/Shapes.h"
#include "crafting/Manager.h"
#include "platform/core/JobSystem.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Screen.h"
#include "platform/core/TweenManager.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "scenes/BrewlornScene.h"
#include "state/CaptureScreenshot.h"
#include "state/SceneList.h"
#include "state/ScreenShoot.h"

namespace tb {
namespace {

constexpr int kWidth = 1080, kHeight = 2340;

struct Stage {
    std::unique_ptr<RenderSystem> renderer;
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tb-snapshot-bench";

    Stage() {
        RenderSystemOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        renderer = RenderSystem::Create(options);
        world = std::make_unique<World>();
        std::filesystem::create_directories(folder);
        DataFolder::SetPersistent(folder.string());
        Screen::SetSize(kWidth, kHeight);
        GameObject& cam = world->CreateObject("SnapshotCamera");
        cam.transform().SetPosition({0, 0, -4});
        camera = &cam.AddComponent<Camera>();
        camera->cullingMask = LayerMask::GetMask({"Object"});
        world->CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({40, 30, 0});
        GameObject& toy = world->CreateObject("Toy");
        toy.layer = LayerMask::NameToLayer("Object");
        toy.transform().SetLocalScale(Vec3(2.f));  // about half the screen wide
        toy.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Sphere(48, 96));
        auto material = std::make_shared<Material>("Toy/Lit");
        material->SetColor(Color(0.95f, 0.45f, 0.6f, 1));
        toy.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    }
    ~Stage() {
        world.reset();
        std::filesystem::remove_all(folder);
    }
    std::string Path() const { return (folder / "Toy.png").string(); }
    // The black and white passes of the toy, as the capture reads them back.
    void Passes(Texture2D& black, Texture2D& white) {
        auto rt = RenderTexture::GetTemporary(kWidth, kHeight, 24);
        RenderTexture::SetActive(rt);
        camera->targetTexture = rt;
        camera->clearFlags = CameraClearFlags::SolidColor;
        for (auto [into, bg] : {std::pair{&black, Color(0, 0, 0, 1)}, std::pair{&white, Color(1, 1, 1, 1)}}) {
            camera->backgroundColor = bg;
            camera->Render();
            into->ReadPixels({0, 0, kWidth, kHeight}, 0, 0);
        }
        camera->targetTexture = nullptr;
        RenderTexture::SetActive(nullptr);
        RenderTexture::ReleaseTemporary(rt);
    }
    // A real snapshot of the toy, composed once for the encoder runs.
    const Texture2D& Snapshot() {
        if (!snapshot) {
            snapshot = std::make_unique<Texture2D>(kWidth, kHeight, TextureFormat::ARGB32);
            Texture2D black(kWidth, kHeight, TextureFormat::ARGB32), white(kWidth, kHeight, TextureFormat::ARGB32);
            Passes(black, white);
            CaptureScreenshot::ComposeTwoPass(black.GetPixels32(), white.GetPixels32(), snapshot->MutablePixels());
        }
        return *snapshot;
    }

private:
    std::unique_ptr<Texture2D> snapshot;
};

// The stage lives in main(), not in static storage: there it goes before the
// engine's process-wide state that its renderer still uses on the way out
// (the render-texture pool), and while the GL driver is still loaded.
Stage* g_stage = nullptr;
Stage& TheStage() { return *g_stage; }

void BM_PixelStepRows(benchmark::State& state) {
    Stage& s = TheStage();
    Texture2D black(kWidth, kHeight, TextureFormat::ARGB32), white(kWidth, kHeight, TextureFormat::ARGB32),
        out(kWidth, kHeight, TextureFormat::ARGB32);
    s.Passes(black, white);
    for (auto _ : state) {
        CaptureScreenshot::ComposeTwoPass(black.GetPixels32(), white.GetPixels32(), out.MutablePixels());
        benchmark::ClobberMemory();
    }
}

void BM_PixelStepPerPixelReference(benchmark::State& state) {
    Stage& s = TheStage();
    Texture2D black(kWidth, kHeight, TextureFormat::ARGB32), white(kWidth, kHeight, TextureFormat::ARGB32),
        out(kWidth, kHeight, TextureFormat::ARGB32);
    s.Passes(black, white);
    for (auto _ : state) {
        CaptureScreenshot::ComposeTwoPassPerPixel(black, white, out);
        benchmark::ClobberMemory();
    }
}

// The two renders and read-backs alone, for the breakdown of the whole capture.
void BM_TwoPassesRenderAndReadBack(benchmark::State& state) {
    Stage& s = TheStage();
    Texture2D black(kWidth, kHeight, TextureFormat::ARGB32), white(kWidth, kHeight, TextureFormat::ARGB32);
    for (auto _ : state) s.Passes(black, white);
}

void BM_WholeCapture(benchmark::State& state) {
    Stage& s = TheStage();
    for (auto _ : state) benchmark::DoNotOptimize(CaptureScreenshot::CaptureTransparentScreenshot(*s.camera, kWidth, kHeight, s.Path()));
}

void BM_WholeCapturePerPixelReference(benchmark::State& state) {
    Stage& s = TheStage();
    for (auto _ : state) {
        Texture2D black(kWidth, kHeight, TextureFormat::ARGB32), white(kWidth, kHeight, TextureFormat::ARGB32),
            out(kWidth, kHeight, TextureFormat::ARGB32);
        s.Passes(black, white);
        CaptureScreenshot::ComposeTwoPassPerPixel(black, white, out);
        std::vector<uint8_t> png = out.EncodeToPNG();  // libpng's defaults
        DataFolder(s.folder.string()).WriteAllBytes("Toy.png", png);
    }
}

// The encoder on a real snapshot: time here, size in the counters.
void BM_Encode(benchmark::State& state) {
    const Texture2D& snapshot = TheStage().Snapshot();
    PngEncodeOptions options{PngFilter(state.range(0)), int(state.range(1))};
    size_t bytes = 0;
    for (auto _ : state) bytes = snapshot.EncodeToPNG(options).size();
    state.counters["KiB"] = double(bytes) / 1024.0;
}

// The snapshot's own encoder: bands of rows deflated on the worker threads.
void BM_EncodeBands(benchmark::State& state) {
    Stage& s = TheStage();
    Texture2D black(kWidth, kHeight, TextureFormat::ARGB32), white(kWidth, kHeight, TextureFormat::ARGB32),
        snapshot(kWidth, kHeight, TextureFormat::ARGB32);
    s.Passes(black, white);
    CaptureScreenshot::ComposeTwoPass(black.GetPixels32(), white.GetPixels32(), snapshot.MutablePixels());
    size_t bytes = 0;
    for (auto _ : state)
        bytes = snapshot.EncodeToPNG({PngFilter::None, CaptureScreenshot::kSnapshotZlibLevel, &JobSystem::Default()})
                    .size();
    state.counters["KiB"] = double(bytes) / 1024.0;
}

// The cauldron's show: every toy of the roster in turn, risen to the
// holder's last pose and scale, photographed by the scene's snapshot camera.
struct ShowStage {
    std::unique_ptr<World> world = std::make_unique<World>();
    MemoryPreferenceStore prefs;
    ScreenShoot* shooter = nullptr;
    std::vector<GameObject*> toys;
    size_t next = 0;

    ShowStage() {
        TheStage();  // the renderer and the data folder
        PlayerPrefs::Use(&prefs);
        world->AddSystem(std::make_unique<PhysicsWorld>());
        world->AddSystem(std::make_unique<EventSystem>(*world));
        world->AddSystem(std::make_unique<TweenManager>());
        world->RegisterScene(Scenes::Brewlorn.buildIndex, std::string(Scenes::Brewlorn.name), BuildBrewlorn);
        world->LoadSceneNow(Scenes::Brewlorn.buildIndex);
        world->Tick(0.02f);
        shooter = ScreenShoot::Instance.Get();
        const Manager* m = Manager::Instance.Get();
        const Transform& pose = m->ToyPOs1->transform();
        for (const ToysCategory& category : m->toysCategories)
            for (const Ref<GameObject>& toy : category.Toy) {
                Transform& holder = *toy->transform().parent();
                holder.SetPosition(pose.position());
                holder.SetRotation(pose.rotation());
                holder.SetLocalScale(Vec3(2.415739f));
                toys.push_back(toy.Get());
            }
    }
    ~ShowStage() { PlayerPrefs::Use(nullptr); }
    // The next toy of the roster alone on show.
    GameObject& Next() {
        for (GameObject* toy : toys) toy->SetActive(false);
        GameObject& toy = *toys[next++ % toys.size()];
        toy.SetActive(true);
        return toy;
    }
};

ShowStage& TheShow() {
    static ShowStage show;
    return show;
}

void BM_ShowCapture(benchmark::State& state) {
    ShowStage& show = TheShow();
    for (auto _ : state) {
        GameObject& toy = show.Next();
        benchmark::DoNotOptimize(show.shooter->SS(toy.name, &toy));
    }
}

// The same toys drawn and read back over the whole screen.
void BM_ShowCaptureWholeScreenReference(benchmark::State& state) {
    ShowStage& show = TheShow();
    for (auto _ : state) {
        GameObject& toy = show.Next();
        benchmark::DoNotOptimize(show.shooter->SS(toy.name));
    }
}

BENCHMARK(BM_PixelStepRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelStepPerPixelReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoPassesRenderAndReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeCapturePerPixelReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowCaptureWholeScreenReference)->Unit(benchmark::kMillisecond);
// Filters: 0 None, 1 Sub, 2 Up, 5 Adaptive (libpng's default); levels 1, 3, 6.
BENCHMARK(BM_EncodeBands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)
    ->ArgsProduct({{0, 1, 2, 5}, {1, 3, 6}})
    ->ArgNames({"filter", "level"})
    ->Unit(benchmark::kMillisecond);

// The ratios of the reference runs to the game's, at the end of the report.
void PrintRatios(const BenchTimes& times) {
    auto ratio = [&](const char* slow, const char* fast, const char* against, const char* what) {
        const double ts = times.Time(slow), tf = times.Time(fast);
        if (ts > 0 && tf > 0)
            std::printf("%-40s %6.1fx faster than %s (%.1f ms against %.1f ms)\n", what, ts / tf, against, tf, ts);
    };
    ratio("BM_PixelStepPerPixelReference", "BM_PixelStepRows", "the per-pixel reference", "pixel step");
    ratio("BM_WholeCapturePerPixelReference", "BM_WholeCapture", "the per-pixel reference", "whole capture");
    ratio("BM_ShowCaptureWholeScreenReference", "BM_ShowCapture", "the whole screen", "show capture (toy's rectangle)");
}

}  // namespace
}  // namespace tb

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tb::Stage stage;
    if (!stage.renderer) {
        std::fprintf(stderr, "no headless GL context: nothing to measure\n");
        return 1;
    }
    tb::g_stage = &stage;
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    tb::PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

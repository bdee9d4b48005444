// softlab-bench: what the soft-body lab's pieces cost, each beside its reference in one run.
//
// Ratios use the fastest of a benchmark's repeated runs.
//
// Classic frame: the classic squeezer on a 10,011-vertex UV sphere (every vertex
// rewritten, normals recalculated; no UVs, so no tangents) with four presses on its front
// against the same frame with none; beside them the squishy simulation (four touches,
// the game's settings on the process-wide pool) stepping and writing the same mesh.
// Set-up: neighbour lists of a 2,562-vertex sphere from one pass over the triangles
// against a scan of every triangle for each vertex; the lists are checked equal first.
// Fur: a 540 x 1170 headless frame of a moving fur ball (FurMover, Toy/Fur) against the
// same ball and motion in Toy/Lit, finished (glFinish) every frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "HeadlessBench.h"
#include "assets/Shapes.h"
#include "platform/core/GameObject.h"
#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPhase.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "softbody/IcoSphere.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/VertexCacheBuilder.h"
#include "softbody/toys/FurMover.h"
#include "softbody/toys/MoveAndRotateObject.h"
#include "softbody/toys/Squeezer.h"

namespace {

using namespace tb;

constexpr int kFrameWidth = 540;
constexpr int kFrameHeight = 1170;
RenderSystem* g_renderer = nullptr;

// 71 rings of 141 vertices: 10,011 vertices.
std::shared_ptr<Mesh> TenThousandSphere() { return Shapes::Sphere(70, 140); }

// Four presses on the sphere's front (radius 0.5, seen along +z), pressing along the view.
void PressFour(Squeezer::Squeezer& s) {
    for (int k = 0; k < 4; ++k) {
        const float x = (k & 1) ? 0.15f : -0.15f, y = (k & 2) ? 0.15f : -0.15f;
        s.AddPressure({x, y, -std::sqrt(0.25f - x * x - y * y)}, {0, 0, 1});
    }
}

void ClassicFrame(benchmark::State& state, bool pressed) {
    World world;
    Squeezer::Squeezer* s = nullptr;
    {
        World::Construction build(world);
        GameObject& o = world.CreateObject("Toy");
        auto mesh = std::make_shared<Mesh>(*TenThousandSphere());
        mesh->SetUVs({});
        o.AddComponent<MeshFilter>().SetMesh(mesh);
        s = &o.AddComponent<Squeezer::Squeezer>();
        auto dent = std::make_shared<Texture2D>(64, 64);  // opaque white: red 1, the deepest dent
        s->pressureTexture = dent;
    }
    for (int f = 0; f < 10; ++f) {
        if (pressed) PressFour(*s);
        s->Step(1.f / 60.f);
    }
    for (auto _ : state) {
        if (pressed) PressFour(*s);
        s->Step(1.f / 60.f);
        benchmark::DoNotOptimize(s->mesh()->vertices().data());
    }
}

void SquishyFrame(benchmark::State& state) {
    const auto source = TenThousandSphere();
    const std::vector<int> triangles = source->GetAllTriangles();
    const std::vector<glm::vec3> positions = source->vertices();
    const auto cache = VertexCacheBuilder::Build(positions, triangles);
    SqueezeSimulation sim(cache, int(positions.size()), SqueezerSettings{}, 1.f / 60.f, JobSystem::Default());
    Mesh mesh = *source;
    mesh.SetUVs({});
    for (int id = 0; id < 4; ++id) {
        const float x = (id & 1) ? 0.15f : -0.15f, y = (id & 2) ? 0.15f : -0.15f;
        sim.StartTouch(id, {x, y, -std::sqrt(0.25f - x * x - y * y)});
    }
    auto frame = [&] {
        sim.UpdateVertecies();
        sim.UpdateMesh();
        mesh.SetVertices(sim.VerticesPositions());
        mesh.RecalculateBounds();
        mesh.RecalculateNormals();
    };
    for (int f = 0; f < 10; ++f) frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(mesh.vertices().data());
    }
}

void NeighboursOnePass(benchmark::State& state, const TriangleMesh& m) {
    for (auto _ : state) {
        auto lists = Squeezer::Squeezer::BuildNeighbors(m.triangles, int(m.positions.size()));
        benchmark::DoNotOptimize(lists.data());
    }
}

void NeighboursScan(benchmark::State& state, const TriangleMesh& m) {
    for (auto _ : state) {
        std::vector<std::vector<int>> lists(m.positions.size());
        for (size_t i = 0; i < lists.size(); ++i) lists[i] = Squeezer::Squeezer::ScanNeighbors(m.triangles, int(i));
        benchmark::DoNotOptimize(lists.data());
    }
}

void FurFrame(benchmark::State& state, bool fur) {
    World world;
    world.SetFixedFrameTime(1.f / 60.f);
    world.AddSystem(std::make_unique<RenderPhase>(g_renderer));
    {
        World::Construction build(world);
        GameObject& cam = world.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -4});
        auto& camera = cam.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags::SolidColor;
        world.CreateObject("Sun").AddComponent<Light>();
        GameObject& ball = world.CreateObject("FurBall");
        ball.transform().SetLocalScale(Vec3(1.5f));
        ball.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Sphere());
        ball.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>(fur ? "Toy/Fur" : "Toy/Lit"));
        if (fur) ball.AddComponent<FurMover>();
        ball.AddComponent<MoveAndRotateObject>().scale = Vec3(0.3f);
    }
    world.Tick(1.f / 60.f);  // shader builds and uploads before timing
    g_renderer->Finish();
    for (auto _ : state) {
        world.Tick(1.f / 60.f);
        g_renderer->Finish();
    }
}

void PrintRatio(const BenchTimes& r, const char* what, const char* a, const char* b, const char* bound) {
    const double ta = r.Seconds(a), tb = r.Seconds(b);
    if (ta <= 0 || tb <= 0) return;
    std::printf("%-44s %10.1f us against %10.1f us: %6.2fx (%s)\n", what, ta * 1e6, tb * 1e6, ta / tb, bound);
}

}  // namespace

int main(int argc, char** argv) {
    const MinTimes minTimes(argc, argv);

    const TriangleMesh ico = IcoSphere(4);
    {
        const auto onePass = Squeezer::Squeezer::BuildNeighbors(ico.triangles, int(ico.positions.size()));
        size_t differ = 0;
        for (size_t i = 0; i < onePass.size(); ++i)
            if (onePass[i] != Squeezer::Squeezer::ScanNeighbors(ico.triangles, int(i))) ++differ;
        std::printf("Neighbour lists of a %zu-vertex sphere: %zu of %zu differ between one pass and the scan\n\n",
                    ico.positions.size(), differ, onePass.size());
        if (differ) return 1;
    }

    Log::SetEchoToStderr(false);
    auto renderer = HeadlessRenderer("softlab-bench", kFrameWidth, kFrameHeight, "; the fur frames are left out");
    Log::SetEchoToStderr(true);
    if (renderer) {
        g_renderer = renderer.get();
        Screen::SetSize(kFrameWidth, kFrameHeight);
    }

    using benchmark::RegisterBenchmark;
    // Three runs each: the ratios take the fastest, least disturbed by a busy machine.
    minTimes.AtLeast(RegisterBenchmark("classic/none", [](benchmark::State& s) { ClassicFrame(s, false); })
                ->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3), 0.3);
    minTimes.AtLeast(RegisterBenchmark("classic/four-points", [](benchmark::State& s) { ClassicFrame(s, true); })
                ->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(3), 0.3);
    minTimes.AtLeast(RegisterBenchmark("squishy/four-touches", SquishyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime(), 0.5);
    minTimes.AtLeast(RegisterBenchmark("setup/one-pass", [&ico](benchmark::State& s) { NeighboursOnePass(s, ico); })
                ->Unit(benchmark::kMicrosecond), 0.5);
    minTimes.AtLeast(RegisterBenchmark("setup/scan", [&ico](benchmark::State& s) { NeighboursScan(s, ico); })
                ->Unit(benchmark::kMicrosecond), 0.5);
    if (g_renderer) {
        minTimes.AtLeast(RegisterBenchmark("fur/fur", [](benchmark::State& s) { FurFrame(s, true); })
                    ->Unit(benchmark::kMillisecond)->UseRealTime(), 1.0);
        minTimes.AtLeast(RegisterBenchmark("fur/lit", [](benchmark::State& s) { FurFrame(s, false); })
                    ->Unit(benchmark::kMillisecond)->UseRealTime(), 1.0);
    }
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    // The squishy wave on this mesh reaches its pass limit every frame and says
    // so each time; the lines would bury the table.
    Log::SetEchoToStderr(false);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Log::SetEchoToStderr(true);

    std::printf("\nSide by side:\n");
    PrintRatio(reporter, "classic frame, four points / none", "classic/four-points", "classic/none", "at most 1.5x");
    PrintRatio(reporter, "squishy four touches / classic four points", "squishy/four-touches", "classic/four-points",
               "for comparison");
    PrintRatio(reporter, "set-up neighbours, scan / one pass", "setup/scan", "setup/one-pass", "at least 20x");
    PrintRatio(reporter, "fur ball frame / the same ball lit", "fur/fur", "fur/lit", "at most 2x");
    benchmark::Shutdown();
    return 0;
}

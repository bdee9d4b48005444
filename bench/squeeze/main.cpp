// squeeze-bench: frames of the squeeze simulation on generated meshes, each case
// measured in the same run with the literal single-threaded scan (every pass visits
// every vertex, one thread), the frontier passes on one thread, the game's settings on
// the process-wide pool, and the same with every pass shared out among the threads —
// and printed as ratios against the literal scan. Before timing, every case is played
// for 100 frames both ways and the largest difference in positions is printed; the
// memory of the simulation arrays per vertex closes the report. Each case runs three
// times (unless the command line says otherwise) and the ratios take the fastest.
//
// Cases: subdivided spheres of 2,562, 10,242 and 40,962 unique vertices with no touch
// (at rest), one touch and four touches pressing and moving, and springing back from a
// dent with no touch; a long tube pressed at one end, whose wave reaches ring 56 every
// frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "BenchTimes.h"
#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "softbody/IcoSphere.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/VertexCacheBuilder.h"

namespace {

using tb::JobSystem;
using tb::SqueezeSimulation;

using Mesh = tb::TriangleMesh;
using tb::IcoSphere;

// A tube along +x: `rings` rings of `around` vertices, radius 0.1, 0.05 apart.
Mesh Tube(int rings, int around) {
    Mesh m;
    for (int r = 0; r < rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const float angle = 6.2831853f * float(a) / float(around);
            m.positions.emplace_back(0.05f * float(r), 0.1f * std::cos(angle), 0.1f * std::sin(angle));
        }
    }
    for (int r = 0; r + 1 < rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const int p = r * around + a, q = r * around + (a + 1) % around;
            m.triangles.insert(m.triangles.end(), {p, q, q + around, p, q + around, p + around});
        }
    }
    return m;
}

// Released: no touch in the timed frames, but every 60 frames (untimed) four fingers
// press for 10 frames and let go, so the toy is always springing back.
enum class Touches { None, One, Four, TubeEnd, Released };

struct Case {
    std::string name;
    std::shared_ptr<const std::vector<tb::VertexCache>> cache;
    int meshVertices;
    Touches touches;
};

// Fingers on the front of the sphere (seen along +z, the front is z < 0), near its
// outline so that four of them carry the wave over the whole sphere; each circles its
// starting point.
void PlayTouches(SqueezeSimulation& sim, Touches touches, int frame) {
    if (touches == Touches::None || touches == Touches::Released) return;
    if (touches == Touches::TubeEnd) {
        if (frame == 0) sim.StartTouch(0, glm::vec3(0, 0, -0.1f));
        return;
    }
    const int count = touches == Touches::One ? 1 : 4;
    for (int id = 0; id < count; ++id) {
        const float azimuth = 1.5707963f * float(id) + 0.3f;
        const glm::vec3 start(0.94f * std::cos(azimuth), 0.94f * std::sin(azimuth), -0.34f);
        if (frame == 0) {
            sim.StartTouch(id, start);
            continue;
        }
        const float a = 0.2f * float(frame) + float(id);
        const glm::vec3 circle(std::cos(a) - std::cos(float(id)), std::sin(a) - std::sin(float(id)), 0.f);
        sim.UpdateTouch(id, start + 0.05f * circle);
    }
}

// The dent a released toy springs back from.
void Dent(SqueezeSimulation& sim) {
    for (int frame = 0; frame < 10; ++frame) {
        PlayTouches(sim, Touches::Four, frame);
        sim.UpdateVertecies();
    }
    for (int id = 0; id < 4; ++id) sim.StopTouch(id);
}

bool DentDue(Touches touches, int frame) { return touches == Touches::Released && frame % 60 == 0; }

// fast: the game's settings on the process-wide pool; shared: the same with every pass of
// more than one batch shared out among the threads.
enum class Variant { Fast, Shared, FrontierOneThread, LiteralOneThread };

// Made in main(), like every engine object here: none lives in static storage.
JobSystem* g_singleThread = nullptr;
JobSystem& SingleThread() { return *g_singleThread; }

std::unique_ptr<SqueezeSimulation> Make(const Case& c, Variant v) {
    const bool pool = v == Variant::Fast || v == Variant::Shared;
    auto sim = std::make_unique<SqueezeSimulation>(*c.cache, c.meshVertices, tb::SqueezerSettings{}, 1.f / 60.f,
                                                   pool ? JobSystem::Default() : SingleThread());
    sim->SetPassMode(v == Variant::LiteralOneThread ? SqueezeSimulation::PassMode::LiteralScan
                                                    : SqueezeSimulation::PassMode::Frontier);
    if (v == Variant::Shared) {
        sim->SetWaveBatchesPerThread(1);
        sim->SetPressureBatchesPerThread(1);
    }
    return sim;
}

const char* VariantName(Variant v) {
    switch (v) {
        case Variant::Fast: return "fast";
        case Variant::Shared: return "shared";
        case Variant::FrontierOneThread: return "frontier-1thread";
        case Variant::LiteralOneThread: return "literal-1thread";
    }
    return "";
}

void Frame(benchmark::State& state, const Case& c, Variant v) {
    auto sim = Make(c, v);
    int frame = 0;
    for (; frame < 10; ++frame) {  // let the dent settle before timing
        PlayTouches(*sim, c.touches, frame);
        sim->UpdateVertecies();
        sim->UpdateMesh();
    }
    long long passes = 0;
    for (auto _ : state) {
        if (DentDue(c.touches, frame)) {
            state.PauseTiming();
            Dent(*sim);
            state.ResumeTiming();
        }
        PlayTouches(*sim, c.touches, frame++);
        passes += sim->UpdateVertecies();
        sim->UpdateMesh();
        benchmark::DoNotOptimize(sim->VerticesPositions().data());
    }
    state.counters["passes"] = benchmark::Counter(double(passes), benchmark::Counter::kAvgIterations);
    state.counters["vertices"] = double(sim->Vertices().size());
}

std::string RunName(const Case& c, Variant v) { return "squeeze/" + c.name + "/" + VariantName(v); }

}  // namespace

int main(int argc, char** argv) {
    tb::Log::SetEchoToStderr(false);  // the ring-56 case reports its limit every frame
    JobSystem singleThread(1);
    g_singleThread = &singleThread;

    std::vector<Case> cases;
    const std::pair<const char*, int> spheres[] = {{"sphere2k", 4}, {"sphere10k", 5}, {"sphere40k", 6}};
    for (const auto& [name, levels] : spheres) {
        const Mesh mesh = IcoSphere(levels);
        auto cache = std::make_shared<const std::vector<tb::VertexCache>>(
            tb::VertexCacheBuilder::Build(mesh.positions, mesh.triangles));
        const int meshVertices = int(mesh.positions.size());
        cases.push_back({std::string(name) + "/no-touch", cache, meshVertices, Touches::None});
        cases.push_back({std::string(name) + "/one-touch", cache, meshVertices, Touches::One});
        cases.push_back({std::string(name) + "/four-touches", cache, meshVertices, Touches::Four});
        cases.push_back({std::string(name) + "/springing-back", cache, meshVertices, Touches::Released});
    }
    {
        const Mesh tube = Tube(120, 24);
        cases.push_back({"tube-ring56/one-touch",
                         std::make_shared<const std::vector<tb::VertexCache>>(
                             tb::VertexCacheBuilder::Build(tube.positions, tube.triangles)),
                         int(tube.positions.size()), Touches::TubeEnd});
    }

    std::printf("Worker threads (fast path): %d\n\n", JobSystem::Default().WorkerCount());
    std::printf("Fast path against the literal scan, 100 frames from set-up:\n");
    std::printf("%-28s %9s %12s %14s %12s\n", "case", "vertices", "max |diff|", "passes/frame", "wave reach");
    for (const Case& c : cases) {
        auto fast = Make(c, Variant::Fast);
        auto literal = Make(c, Variant::LiteralOneThread);
        long long passes = 0;
        bool samePasses = true;
        for (int frame = 0; frame < 100; ++frame) {
            if (DentDue(c.touches, frame)) {
                Dent(*fast);
                Dent(*literal);
            }
            PlayTouches(*fast, c.touches, frame);
            PlayTouches(*literal, c.touches, frame);
            const int p = literal->UpdateVertecies();
            samePasses = samePasses && fast->UpdateVertecies() == p;
            passes += p;
        }
        float worst = 0.f;
        std::size_t reached = 0;
        for (std::size_t i = 0; i < fast->Vertices().size(); ++i) {
            const glm::vec3 d = glm::abs(fast->Vertices()[i].current - literal->Vertices()[i].current);
            worst = std::max({worst, d.x, d.y, d.z});
            reached += literal->Vertices()[i].loopIndex != 0 ? 1 : 0;
        }
        const double share = c.touches == Touches::None || c.touches == Touches::Released ? 0.0 : 100.0 * double(reached) / double(fast->Vertices().size());
        std::printf("%-28s %9zu %12.3g %14.1f %11.1f%%%s\n", c.name.c_str(), fast->Vertices().size(), double(worst),
                    double(passes) / 100.0, share, samePasses ? "" : "  PASS COUNTS DIFFER");
    }
    std::printf("\n");

    // Three repetitions each unless the command line asks for a run of its own.
    const MinTimes minTimes(argc, argv);
    const bool repetitionsGiven = OnCommandLine(argc, argv, "--benchmark_repetitions");
    for (const Case& c : cases) {
        for (Variant v : {Variant::LiteralOneThread, Variant::FrontierOneThread, Variant::Fast, Variant::Shared}) {
            auto* b = minTimes.AtLeast(
                benchmark::RegisterBenchmark(RunName(c, v).c_str(), [&c, v](benchmark::State& s) { Frame(s, c, v); })
                    ->Unit(benchmark::kMicrosecond),
                0.3);
            if (!minTimes.Given() && !repetitionsGiven) b->Repetitions(3);
        }
    }
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nTime per frame (microseconds) and speed-up over the literal single-threaded scan:\n");
    std::printf("%-26s %10s | %10s %7s | %10s %7s | %10s %7s\n", "case", "literal-1t", "frontier", "ratio", "fast",
                "ratio", "shared", "ratio");
    for (const Case& c : cases) {
        const double literal = reporter.Time(RunName(c, Variant::LiteralOneThread));
        const double frontier = reporter.Time(RunName(c, Variant::FrontierOneThread));
        const double fast = reporter.Time(RunName(c, Variant::Fast));
        const double shared = reporter.Time(RunName(c, Variant::Shared));
        if (literal <= 0.0 || frontier <= 0.0 || fast <= 0.0 || shared <= 0.0) continue;
        std::printf("%-26s %10.1f | %10.1f %6.2fx | %10.1f %6.2fx | %10.1f %6.2fx\n", c.name.c_str(), literal, frontier,
                    literal / frontier, fast, literal / fast, shared, literal / shared);
    }
    std::printf("(frontier: the fast path on one thread; fast: the game's settings on %d threads; shared: every pass "
                "of more than one batch shared out)\n",
                JobSystem::Default().WorkerCount());

    std::printf("\nMemory of the simulation arrays per unique vertex (bytes):\n");
    std::printf("%-28s %8s %8s %12s %12s %14s\n", "mesh", "total", "vertex", "connections", "fast path", "mesh write");
    for (const Case& c : cases) {
        if (c.touches != Touches::None && c.touches != Touches::TubeEnd) continue;
        auto sim = Make(c, Variant::Fast);
        const double n = double(sim->Vertices().size());
        const double connections = double(sim->Connections().size() * sizeof(tb::Connection)) / n;
        const double meshWrite = double(c.meshVertices) * (sizeof(glm::vec3) + 8) / n;
        const double total = double(sim->SimulationBytes()) / n;
        std::printf("%-28s %8.1f %8zu %12.1f %12.1f %14.1f\n", c.name.c_str(), total, sizeof(tb::VertexData), connections,
                    total - double(sizeof(tb::VertexData)) - connections - meshWrite, meshWrite);
    }
    benchmark::Shutdown();
    return 0;
}

// squishy-bench: what a squeezed toy's mesh costs each frame besides the squeeze
// passes, on subdivided spheres of 10,242 and 40,962 vertices (the squishy toys'
// sizes) and on the game's own SquishyBun, headless.
//
// Upload: SetVertices and SetNormals of a new frame's arrays and their upload to GL,
// waited for to completion (glFinish), once with fresh buffer storage every frame (the
// driver orphans the old block) and once written into the storage the buffers have
// (glBufferSubData); against a memcpy of the same bytes, with the squeeze step's
// write-back (UpdateMesh, four touches pressing) printed beside.
// Frames: the same upload followed by a draw of the mesh, never waited for: a way
// that makes the next upload wait for the last draw shows here as a slower frame.
// Normals and tangents: the mesh's own (its kept face table, job system) against the plain
// scatter kept as reference, with the largest difference between the two; and the
// same after a frame's pause, when the job system's threads have gone to sleep.
//
// Ratios are printed at the end of the run. TB_BENCH_SMOKE skips the squeeze
// simulation's settling frames.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "BenchTimes.h"
#include "assets/SquishyMeshes.h"
#include "HeadlessBench.h"
#include "platform/core/GameObject.h"
#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshGpu.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPhase.h"
#include "platform/render/RenderSystem.h"
#include "softbody/IcoSphere.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/VertexCacheBuilder.h"

namespace {

using namespace tb;
using Upload = detail::MeshGpu::DynamicUpload;

constexpr int kWidth = 180, kHeight = 390;

RenderSystem* g_renderer = nullptr;

// A toy's body and two dented frames of it, with their normals.
struct Shape {
    std::string name;
    TriangleMesh body;  // rest positions and triangles
    std::vector<glm::vec3> frames[2];
    std::vector<glm::vec3> normals[2];
    std::vector<glm::vec2> uv;
};

Shape MakeShape(const char* name, int levels) {
    Shape s;
    s.name = name;
    s.body = IcoSphere(levels);
    for (int f = 0; f < 2; ++f) {
        s.frames[f] = s.body.positions;
        for (glm::vec3& p : s.frames[f]) p *= 1.0f - 0.2f * std::max(0.0f, p.z - 0.6f - 0.1f * float(f));
    }
    for (const glm::vec3& p : s.body.positions)
        s.uv.emplace_back(0.5f + std::atan2(p.z, p.x) / 6.2831853f, 0.5f + std::asin(std::clamp(p.y, -1.f, 1.f)) / 3.1415926f);
    return s;
}

// The game's own squishy bun, dented the same way.
Shape BunShape() {
    const auto bun = SquishyMeshes::SquishyBun();
    Shape s;
    s.name = "bun";
    s.body.positions = bun->vertices();
    s.body.triangles = bun->GetAllTriangles();
    s.uv = bun->uv();
    for (int f = 0; f < 2; ++f) {
        s.frames[f] = s.body.positions;
        for (glm::vec3& p : s.frames[f]) p *= 1.0f - 0.2f * std::max(0.0f, -p.z - 0.6f - 0.1f * float(f));
    }
    return s;
}

std::shared_ptr<Mesh> MakeMesh(const Shape& s, bool dynamic) {
    auto m = std::make_shared<Mesh>(s.name);
    m->SetVertices(s.body.positions);
    m->SetTriangles(s.body.triangles);
    m->SetUVs(s.uv);
    if (dynamic) m->MarkDynamic();
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

void Upload_(benchmark::State& state, const Shape& s, Upload mode) {
    detail::MeshGpu::SetDynamicUpload(mode);
    auto mesh = MakeMesh(s, true);
    detail::MeshGpu::Bind(*mesh);
    g_renderer->Finish();
    int f = 0;
    for (auto _ : state) {
        mesh->SetVertices(s.frames[f]);
        mesh->SetNormals(s.normals[f]);
        detail::MeshGpu::Bind(*mesh);
        g_renderer->Finish();
        f ^= 1;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.frames[0].size()) * 24);
}

void CopyReference(benchmark::State& state, const Shape& s) {
    std::vector<glm::vec3> positions(s.frames[0].size()), normals(s.frames[0].size());
    const size_t bytes = positions.size() * sizeof(glm::vec3);
    int f = 0;
    for (auto _ : state) {
        std::memcpy(positions.data(), s.frames[f].data(), bytes);
        std::memcpy(normals.data(), s.normals[f].data(), bytes);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
        f ^= 1;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * 2);
}

// Upload and draw, frame after frame, waiting only at the end: the frames overlap
// with the drawing as they would on a phone.
void UploadAndDraw(benchmark::State& state, const Shape& s, Upload mode) {
    detail::MeshGpu::SetDynamicUpload(mode);
    World world;
    world.SetFixedFrameTime(1.0f / 60.0f);
    world.AddSystem(std::make_unique<RenderPhase>(g_renderer));
    GameObject& cam = world.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -4});
    cam.AddComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
    world.CreateObject("Sun").AddComponent<Light>().intensity = 1.0f;
    GameObject& toy = world.CreateObject("Toy");
    auto& filter = toy.AddComponent<MeshFilter>();
    filter.SetMesh(MakeMesh(s, true));
    toy.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>("Toy/Lit"));
    Mesh& mesh = *filter.mesh();
    world.Tick(1.0f / 60.0f);
    g_renderer->Finish();
    int f = 0;
    for (auto _ : state) {
        mesh.SetVertices(s.frames[f]);
        mesh.SetNormals(s.normals[f]);
        world.Tick(1.0f / 60.0f);
        f ^= 1;
    }
    g_renderer->Finish();
}

// The squeeze step's write-back of simulated positions into the mesh's array,
// four fingers pressing.
void WriteBack(benchmark::State& state, const Shape& s) {
    SqueezeSimulation sim(VertexCacheBuilder::Build(s.body.positions, s.body.triangles),
                          int(s.body.positions.size()), SqueezerSettings{}, 1.0f / 60.0f);
    for (int id = 0; id < 4; ++id) {
        const float a = 1.5707963f * float(id) + 0.3f;
        sim.StartTouch(id, glm::vec3(0.94f * std::cos(a), 0.94f * std::sin(a), -0.34f));
    }
    const int settle = std::getenv("TB_BENCH_SMOKE") ? 1 : 10;
    Log::SetEchoToStderr(false);  // four fingers carry the wave over the sphere: the pass limit speaks every frame
    for (int i = 0; i < settle; ++i) sim.UpdateVertecies();
    Log::SetEchoToStderr(true);
    for (auto _ : state) {
        sim.UpdateMesh();
        benchmark::DoNotOptimize(sim.VerticesPositions().data());
    }
}

void Normals(benchmark::State& state, const Shape& s, bool reference) {
    auto mesh = MakeMesh(s, true);
    int f = 0;
    for (auto _ : state) {
        mesh->SetVertices(s.frames[f]);
        if (reference)
            mesh->RecalculateNormalsReference();
        else
            mesh->RecalculateNormals();
        benchmark::DoNotOptimize(mesh->normals().data());
        f ^= 1;
    }
}

// The same after a pause as long as a frame's: the job system's threads have
// gone to sleep, as they have in the game when nothing else kept them busy.
void NormalsAfterPause(benchmark::State& state, const Shape& s, bool reference) {
    auto mesh = MakeMesh(s, true);
    int f = 0;
    for (auto _ : state) {
        mesh->SetVertices(s.frames[f]);
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        const auto start = std::chrono::steady_clock::now();
        if (reference)
            mesh->RecalculateNormalsReference();
        else
            mesh->RecalculateNormals();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(mesh->normals().data());
        f ^= 1;
    }
}

void Tangents(benchmark::State& state, const Shape& s, bool reference) {
    auto mesh = MakeMesh(s, true);
    mesh->RecalculateTangents();
    for (auto _ : state) {
        if (reference)
            mesh->RecalculateTangentsReference();
        else
            mesh->RecalculateTangents();
        benchmark::DoNotOptimize(mesh->tangents().data());
    }
}

// The largest difference between the mesh's normals and tangents and the reference's.
float LargestDifference(const Shape& s) {
    auto fast = MakeMesh(s, true), plain = MakeMesh(s, false);
    fast->SetVertices(s.frames[1]);
    plain->SetVertices(s.frames[1]);
    fast->RecalculateNormals();
    fast->RecalculateTangents();
    plain->RecalculateNormalsReference();
    plain->RecalculateTangentsReference();
    float worst = 0.0f;
    for (size_t i = 0; i < s.frames[1].size(); ++i) {
        const glm::vec3 d = glm::abs(fast->normals()[i] - plain->normals()[i]);
        const glm::vec4 e = glm::abs(fast->tangents()[i] - plain->tangents()[i]);
        worst = std::max({worst, d.x, d.y, d.z, e.x, e.y, e.z, e.w});
    }
    return worst;
}

double Ratio(double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    Log::SetEchoToStderr(false);
    auto renderer = HeadlessRenderer("squishy-bench", kWidth, kHeight);
    Log::SetEchoToStderr(true);
    if (!renderer) return kExitCodeNoGraphics;
    g_renderer = renderer.get();
    std::printf("GL: %s, %s\nWorker threads: %d\n\n", renderer->context().RendererName().c_str(),
                renderer->context().VersionName().c_str(), JobSystem::Default().WorkerCount());

    std::vector<Shape> shapes;
    shapes.push_back(MakeShape("10k", 5));
    shapes.push_back(MakeShape("40k", 6));
    shapes.push_back(BunShape());
    for (Shape& s : shapes) {
        auto m = MakeMesh(s, false);
        for (int f = 0; f < 2; ++f) {
            m->SetVertices(s.frames[f]);
            m->RecalculateNormalsReference();
            s.normals[f] = m->normals();
        }
    }

    const MinTimes minTimes(argc, argv);
    auto add = [&](const std::string& name, auto body) {
        minTimes.AtLeast(benchmark::RegisterBenchmark(name.c_str(), body)->Unit(benchmark::kMicrosecond)->UseRealTime(),
                         0.3);
    };
    for (const Shape& s : shapes) {
        const Shape* p = &s;
        add("upload/memcpy/" + s.name, [p](benchmark::State& st) { CopyReference(st, *p); });
        add("upload/new-storage/" + s.name, [p](benchmark::State& st) { Upload_(st, *p, Upload::NewStorage); });
        add("upload/sub-data/" + s.name, [p](benchmark::State& st) { Upload_(st, *p, Upload::SubData); });
        add("upload/UpdateMesh/" + s.name, [p](benchmark::State& st) { WriteBack(st, *p); });
        add("frame/new-storage/" + s.name, [p](benchmark::State& st) { UploadAndDraw(st, *p, Upload::NewStorage); });
        add("frame/sub-data/" + s.name, [p](benchmark::State& st) { UploadAndDraw(st, *p, Upload::SubData); });
        add("normals/reference/" + s.name, [p](benchmark::State& st) { Normals(st, *p, true); });
        add("normals/kept/" + s.name, [p](benchmark::State& st) { Normals(st, *p, false); });
        for (bool reference : {true, false}) {
            const std::string name = std::string("paused/") + (reference ? "reference/" : "kept/") + s.name;
            minTimes.AtLeast(benchmark::RegisterBenchmark(name.c_str(), [p, reference](benchmark::State& st) {
                                 NormalsAfterPause(st, *p, reference);
                             })->Unit(benchmark::kMicrosecond)->UseManualTime(),
                             0.3);
        }
        add("tangents/reference/" + s.name, [p](benchmark::State& st) { Tangents(st, *p, true); });
        add("tangents/kept/" + s.name, [p](benchmark::State& st) { Tangents(st, *p, false); });
    }
    const Upload chosen = detail::MeshGpu::dynamicUpload();
    benchmark::Initialize(&argc, argv);
    BenchTimes r;
    benchmark::RunSpecifiedBenchmarks(&r);
    detail::MeshGpu::SetDynamicUpload(chosen);

    std::printf("\nUpload of positions and normals to completion (microseconds; x: against memcpy of the same "
                "bytes):\n");
    std::printf("%-6s %9s | %11s %7s | %9s %7s | %10s %7s\n", "mesh", "memcpy", "new-storage", "x", "sub-data", "x",
                "UpdateMesh", "x");
    for (const Shape& s : shapes) {
        const double copy = r.Time("upload/memcpy/" + s.name), fresh = r.Time("upload/new-storage/" + s.name),
                     sub = r.Time("upload/sub-data/" + s.name), write = r.Time("upload/UpdateMesh/" + s.name);
        std::printf("%-6s %9.1f | %11.1f %6.2fx | %9.1f %6.2fx | %10.1f %6.2fx\n", s.name.c_str(), copy, fresh,
                    Ratio(fresh, copy), sub, Ratio(sub, copy), write, Ratio(write, copy));
    }
    std::printf("\nUpload and draw, never waited for (microseconds a frame):\n");
    std::printf("%-6s %11s | %9s %7s\n", "mesh", "new-storage", "sub-data", "x");
    for (const Shape& s : shapes) {
        const double fresh = r.Time("frame/new-storage/" + s.name), sub = r.Time("frame/sub-data/" + s.name);
        std::printf("%-6s %11.1f | %9.1f %6.2fx\n", s.name.c_str(), fresh, sub, Ratio(sub, fresh));
    }
    std::printf("(the game uploads dynamic meshes with %s)\n", chosen == Upload::NewStorage ? "new storage" : "sub-data");
    std::printf("\nNormals and tangents (microseconds; x: speed-up of the kept face table over the plain scatter):\n");
    std::printf("%-6s %10s %9s %7s | %10s %9s %7s | %10s\n", "mesh", "normals", "kept", "x", "tangents", "kept", "x",
                "max |diff|");
    for (const Shape& s : shapes) {
        const double nr = r.Time("normals/reference/" + s.name), nt = r.Time("normals/kept/" + s.name),
                     tr = r.Time("tangents/reference/" + s.name), tt = r.Time("tangents/kept/" + s.name);
        std::printf("%-6s %10.1f %9.1f %6.2fx | %10.1f %9.1f %6.2fx | %10.3g\n", s.name.c_str(), nr, nt, Ratio(nr, nt),
                    tr, tt, Ratio(tr, tt), double(LargestDifference(s)));
    }
    std::printf("\nNormals after a frame's pause, the job system's threads asleep (microseconds):\n");
    std::printf("%-6s %10s %9s %7s\n", "mesh", "normals", "kept", "x");
    for (const Shape& s : shapes) {
        const double nr = r.Time("paused/reference/" + s.name), nt = r.Time("paused/kept/" + s.name);
        std::printf("%-6s %10.1f %9.1f %6.2fx\n", s.name.c_str(), nr, nt, Ratio(nr, nt));
    }
    benchmark::Shutdown();
    return 0;
}

// render-bench: the renderer on a phone-sized frame, headless.
//
// Frames: a world with a camera, a directional and two point lights and 20 lit toys (a
// 2,562-vertex textured sphere each), plus an interface-like overlay (panels, buttons, a
// horizontal and a radial filled bar, a dozen text labels), drawn at 1080 x 2340 through
// the frame loop's render phase and finished (glFinish) every frame; reported as frames
// per second next to an empty frame (clear only) of the same size, and the meshes and the
// overlay alone.
// Read-back: one 1080 x 2340 render texture read into a texture (what a snapshot does),
// against a plain memcpy of the same 10 MB.
// PNG: a 1080 x 2340 snapshot-like picture (a shaded toy on a transparent background) encoded
// with each row filter and a few zlib levels; time and size, for the snapshot code to choose.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "HeadlessBench.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/RenderPhase.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace {

using namespace tb;

// Both sizes are also written out in the overlay's rectangles and in the printed headings, so a
// change here has to be carried there. One RGBA frame is 1080 x 2340 x 4 = 10,108,800 bytes, the
// 10 MB of the read-back figures.
constexpr int kWidth = 1080;
constexpr int kHeight = 2340;

// Borrowed from main, which owns the renderer and sets this before any case runs.
RenderSystem* g_renderer = nullptr;

// A unit sphere from a subdivided icosahedron, with normals and spherical uv.
std::shared_ptr<Mesh> Sphere(int levels) {
    // Starts from 12 corners and 20 triangles; each level splits a triangle into four, so levels =
    // 4 gives 5,120 triangles on 2,562 vertices. Vertices are shared between neighbours
    // throughout.
    std::vector<glm::vec3> v;
    std::vector<int> t;
    const float p = (1.0f + std::sqrt(5.0f)) / 2.0f;
    v = {{-1, p, 0}, {1, p, 0}, {-1, -p, 0}, {1, -p, 0}, {0, -1, p}, {0, 1, p},
         {0, -1, -p}, {0, 1, -p}, {p, 0, -1}, {p, 0, 1}, {-p, 0, -1}, {-p, 0, 1}};
    t = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
         3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    // The corners must have unit length before the split, since the middles below are built from
    // sums of unit vectors.
    for (auto& x : v) x = glm::normalize(x);
    for (int l = 0; l < levels; ++l) {
        // Remembers the middle of each edge already split, so that the two triangles on an edge
        // share one new vertex. It starts empty on each level because the edges of the level
        // before no longer exist.
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            // Sorted ends make (a, b) and (b, a) the same edge; neighbouring triangles walk it in
            // opposite directions.
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            // Normalizing the sum pushes the edge's middle out onto the sphere; half the sum alone
            // would lie inside it.
            v.push_back(glm::normalize(v[size_t(a)] + v[size_t(b)]));
            return mid[key] = int(v.size()) - 1;
        };
        std::vector<int> next;
        for (size_t i = 0; i < t.size(); i += 3) {
            const int a = t[i], b = t[i + 1], c = t[i + 2];
            const int ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            // Three corner triangles and the one in the middle, each wound the same way as the
            // triangle they replace, so the single swap after the loop turns the whole mesh.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        t = std::move(next);
    }
    auto m = std::make_shared<Mesh>("sphere");
    m->SetVertices(v);
    // The icosahedron above winds counter-clockwise from outside; the game's
    // front faces are clockwise.
    for (size_t i = 0; i < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    m->SetTriangles(t);
    std::vector<glm::vec2> uv;
    // Longitude gives u and latitude gives v, both mapped to 0..1: the point (1, 0, 0) gets (0.5,
    // 0.5) and the top (0, 1, 0) gets v = 1.
    for (const auto& x : v) uv.push_back({0.5f + std::atan2(x.z, x.x) / 6.2831853f, 0.5f + std::asin(x.y) / 3.1415926f});
    m->SetUVs(uv);
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Texture2D> Checker() {
    auto t = std::make_shared<Texture2D>(256, 256, TextureFormat::RGBA32, true);
    // Squares of 32 texels, 8 by 8, coloured by the parity of column plus row: at x = 40, y = 0
    // the sum is 1 + 0, which is odd and takes the first colour.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            t->SetPixel32(x, y, ((x / 32 + y / 32) & 1) ? Color32(255, 200, 220) : Color32(250, 240, 180));
    t->Apply();
    return t;
}

// The camera pointer is borrowed from an object in world. overlayDrawer is the renderer's number
// for the overlay, 0 when there is none; destroying a Scene does not take that drawer off the
// renderer, so whoever asks for an overlay must remove it.
struct Scene {
    World world;
    Camera* camera = nullptr;
    int overlayDrawer = 0;
};

// With both flags false only the camera's clear is left, which is the empty frame the others are
// compared with.
std::unique_ptr<Scene> MakeScene(bool meshes, bool overlay) {
    auto s = std::make_unique<Scene>();
    s->world.SetFixedFrameTime(1.0f / 60.0f);
    s->world.AddSystem(std::make_unique<RenderPhase>(g_renderer));
    GameObject& cam = s->world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -14});
    s->camera = &cam.AddComponent<Camera>();
    s->camera->clearFlags = CameraClearFlags::SolidColor;
    s->camera->backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
    if (meshes) {
        GameObject& sun = s->world.CreateObject("Sun");
        sun.transform().SetEulerAngles({50, -30, 0});
        sun.AddComponent<Light>().intensity = 1.0f;
        for (int i = 0; i < 2; ++i) {
            GameObject& lamp = s->world.CreateObject("Lamp");
            lamp.transform().SetPosition({i ? 3.0f : -3.0f, 2, -3});
            Light& l = lamp.AddComponent<Light>();
            l.type = LightType::Point;
            // The reach covers only part of the grid: the lamp at x = 3 is about 9.7 from the toy
            // at (-3.3, -4.8, 0).
            l.range = 8;
            l.color = i ? Color(1, 0.6f, 0.3f) : Color(0.4f, 0.6f, 1);
        }
        auto sphere = Sphere(4);
        auto texture = Checker();
        for (int i = 0; i < 20; ++i) {
            GameObject& toy = s->world.CreateObject("Toy " + std::to_string(i));
            // Four columns and five rows centred on the origin: toy 6 is column 2, row 1, at (1.1,
            // -2.4, 0). Steps of 2.2 and 2.4 keep spheres of radius 1 apart.
            toy.transform().SetPosition({float(i % 4) * 2.2f - 3.3f, float(i / 4) * 2.4f - 4.8f, 0});
            toy.transform().SetEulerAngles({float(i * 17), float(i * 29), 0});
            toy.AddComponent<MeshFilter>().SetSharedMesh(sphere);
            // A material for each toy, since the colours differ, while the mesh and the texture
            // are shared by all twenty. Green falls from 1 to 0.43 over the toys.
            auto mat = std::make_shared<Material>("Toy/Lit");
            mat->SetMainTexture(texture);
            mat->SetColor(Color(1, 1 - 0.03f * float(i), 0.8f + 0.01f * float(i)));
            toy.AddComponent<MeshRenderer>().SetSharedMaterial(mat);
        }
    }
    if (overlay) {
        auto icon = Checker();
        // The lambda holds the icon by value, so the texture lives as long as the drawer does,
        // after this function has returned.
        s->overlayDrawer = g_renderer->AddOverlayDrawer([icon](Overlay2D& o) {
            const Color panel(1, 1, 1, 0.8f);
            o.DrawRect({40, 2100, 1000, 200}, panel);  // top bar
            for (int i = 0; i < 3; ++i) {
                o.DrawRect({60.0f + float(i) * 330, 2120, 300, 160}, Color(0.95f, 0.6f, 0.2f), icon);
            }
            for (int row = 0; row < 4; ++row)  // a gallery-like grid
                for (int col = 0; col < 5; ++col)
                    o.DrawRect({70.0f + float(col) * 190, 400.0f + float(row) * 190, 170, 170}, panel, icon);
            OverlayQuad bar = OverlayQuad::FromRect({140, 200, 800, 60}, Color(0.3f, 0.9f, 0.4f));
            bar.fill = OverlayFill{FillMethod::Horizontal, 0, 0.65f, true};
            o.DrawQuad(bar);
            OverlayQuad timer = OverlayQuad::FromRect({900, 1900, 140, 140}, Color(1, 0.85f, 0.2f));
            timer.fill = OverlayFill{FillMethod::Radial360, 2, 0.4f, true};
            o.DrawQuad(timer);
            for (int i = 0; i < 12; ++i) {
                OverlayText t;
                t.text = i % 2 ? "Coins 1250" : "Play again";
                t.size = 48;
                t.color = Color::Black();
                // Three columns and four rows of labels: label 7 is column 1, row 2, at x = 410, y
                // = 1520.
                t.rect = {80.0f + float(i % 3) * 330, 1300.0f + float(i / 3) * 110, 300, 90};
                t.alignment = TextAnchor::MiddleCenter;
                o.DrawText(t);
            }
        });
    }
    return s;
}

// The library may call this several times for one case while it looks for an iteration count; each
// call builds its own scene and warms it up outside the timed loop.
void Frame(benchmark::State& state, bool meshes, bool overlay) {
    auto scene = MakeScene(meshes, overlay);
    scene->world.Tick(1.0f / 60.0f);  // uploads and shader builds happen before timing
    // Waits for the warm-up frame's GPU work, which would otherwise be charged to the first timed
    // frame.
    g_renderer->Finish();
    for (auto _ : state) {
        scene->world.Tick(1.0f / 60.0f);
        // Without this wait the loop would time the handing over of commands, not the drawing.
        g_renderer->Finish();
    }
    // kIsRate divides the count by the elapsed time: 60 frames in half a second show as 120.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(g_renderer->stats().drawCalls);
    state.counters["triangles"] = double(g_renderer->stats().triangles);
    // The renderer outlives the scene, so a drawer left behind would still be registered when the
    // next case runs.
    if (scene->overlayDrawer) g_renderer->RemoveOverlayDrawer(scene->overlayDrawer);
}

void ReadBack(benchmark::State& state) {
    auto rt = RenderTexture::GetTemporary(kWidth, kHeight, 24);
    Texture2D into(kWidth, kHeight, TextureFormat::ARGB32);
    auto scene = MakeScene(true, false);
    scene->camera->targetTexture = rt;
    scene->camera->Render();
    // The scene is drawn once, and that drawing must be over before the loop, or the first read
    // would pay for it.
    g_renderer->Finish();
    RenderTexture::SetActive(rt);
    for (auto _ : state) {
        into.ReadPixels({0, 0, kWidth, kHeight}, 0, 0);
        benchmark::DoNotOptimize(into.GetPixels32().data());
    }
    // Cleared before the release, so that the texture handed back is not still the active one.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ReleaseTemporary(rt);
    // The 64-bit factor comes first so that the whole product is 64-bit; in 32 bits it would
    // overflow at 213 iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void CopyReference(benchmark::State& state) {
    // Both buffers are filled here, so their memory pages are already in place and the loop times
    // the copy alone.
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

// A snapshot-like picture: a shaded round toy in the middle, transparent around it.
std::unique_ptr<Texture2D> SnapshotPicture() {
    auto t = std::make_unique<Texture2D>(kWidth, kHeight, TextureFormat::ARGB32);
    auto px = t->MutablePixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Offsets from the middle in units of the toy's radius, 400 pixels: x = 940 on the
            // middle row gives dx = 1, just outside.
            const float dx = float(x - kWidth / 2) / 400.0f, dy = float(y - kHeight / 2) / 400.0f;
            const float r2 = dx * dx + dy * dy;
            Color32& c = px[size_t(y) * kWidth + size_t(x)];
            // Also keeps the square root below from getting a negative number.
            if (r2 >= 1) {
                c = Color32(0, 0, 0, 0);
                continue;
            }
            // The root is the height of a ball's surface at this point, and the last factor
            // brightens it towards smaller x and larger y. The centre gets 0.35 + 0.65 x 0.6 =
            // 0.74.
            const float shade = 0.35f + 0.65f * std::sqrt(1 - r2) * (0.6f - 0.4f * dx + 0.4f * dy);
            // Inside the circle dx + dy stays above -1.42, so adding 10 keeps the value positive;
            // truncation around zero would otherwise make one stripe twice as wide.
            const bool stripe = (int((dx + dy) * 6 + 10) & 1) != 0;
            c = Color32(uint8_t(std::clamp(shade * (stripe ? 250.f : 120.f), 0.f, 255.f)),
                        uint8_t(std::clamp(shade * 180.f, 0.f, 255.f)),
                        uint8_t(std::clamp(shade * (stripe ? 90.f : 230.f), 0.f, 255.f)), 255);
        }
    }
    return t;
}

// The picture is borrowed and must outlive the run. The size reported is that of the last
// encoding.
void EncodePng(benchmark::State& state, const Texture2D* picture, PngFilter filter, int level) {
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = picture->EncodeToPNG({filter, level});
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["KB"] = double(bytes) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetEchoToStderr(false);
    auto renderer = HeadlessRenderer("render-bench", kWidth, kHeight);
    // The echo is off only while the renderer is created; HeadlessRenderer prints its own line to
    // stderr if that fails.
    Log::SetEchoToStderr(true);
    if (!renderer) return kExitCodeNoGraphics;
    g_renderer = renderer.get();
    Screen::SetSize(kWidth, kHeight);
    PrintGl(*renderer);

    // Must read the arguments before benchmark::Initialize, which takes the library's own options
    // out of argv.
    const MinTimes minTimes(argc, argv);
    // Made once and kept to the end of main, because the PNG cases hold a plain pointer to it.
    const auto picture = SnapshotPicture();
    // Real time counts the wait for the GPU, which CPU time could miss. The suffixes that
    // UseRealTime and MinTime add to the name are cut off by BenchTimes, so the summary can look
    // up "frame/empty".
    minTimes.AtLeast(benchmark::RegisterBenchmark("frame/empty", [](benchmark::State& s) { Frame(s, false, false); })
                ->Unit(benchmark::kMillisecond)->UseRealTime(), 1.0);
    minTimes.AtLeast(benchmark::RegisterBenchmark("frame/overlay", [](benchmark::State& s) { Frame(s, false, true); })
                ->Unit(benchmark::kMillisecond)->UseRealTime(), 1.0);
    minTimes.AtLeast(benchmark::RegisterBenchmark("frame/20-lit-meshes", [](benchmark::State& s) { Frame(s, true, false); })
                ->Unit(benchmark::kMillisecond)->UseRealTime(), 1.0);
    minTimes.AtLeast(benchmark::RegisterBenchmark("frame/20-lit-meshes+overlay", [](benchmark::State& s) { Frame(s, true, true); })
                ->Unit(benchmark::kMillisecond)->UseRealTime(), 1.0);
    minTimes.AtLeast(benchmark::RegisterBenchmark("readback/render-texture", ReadBack)->Unit(benchmark::kMillisecond), 0.5);
    minTimes.AtLeast(benchmark::RegisterBenchmark("readback/memcpy-reference", CopyReference)->Unit(benchmark::kMillisecond), 0.5);
    const std::pair<const char*, PngFilter> filters[] = {{"none", PngFilter::None},   {"sub", PngFilter::Sub},
                                                         {"up", PngFilter::Up},       {"average", PngFilter::Average},
                                                         {"paeth", PngFilter::Paeth}, {"adaptive", PngFilter::Adaptive}};
    for (const auto& [name, filter] : filters) {
        for (int level : {1, 6}) {
            const std::string n = std::string("png/") + name + "/level" + std::to_string(level);
            // Captured by value, since the cases run after these loops have ended.
            minTimes.AtLeast(benchmark::RegisterBenchmark(n.c_str(), [p = picture.get(), f = filter, level](benchmark::State& s) {
                        EncodePng(s, p, f, level);
                    })->Unit(benchmark::kMillisecond), 0.5);
        }
    }
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n1080 x 2340 frames (milliseconds, frames per second, and against the empty frame):\n");
    const double empty = reporter.Time("frame/empty");
    for (const char* name : {"frame/empty", "frame/overlay", "frame/20-lit-meshes", "frame/20-lit-meshes+overlay"}) {
        const double t = reporter.Time(name);
        // A case left out by a filter, or one that failed, has time 0 and gets no line.
        if (t <= 0) continue;
        // With 8 ms against an empty frame of 2 ms this prints 125.0 fps and 4.00x; the ratio
        // shows 0.00x when the empty frame was not run.
        std::printf("%-30s %8.2f ms %8.1f fps %7.2fx\n", name, t, 1000.0 / t, empty > 0 ? t / empty : 0.0);
    }
    const double rb = reporter.Time("readback/render-texture"), copy = reporter.Time("readback/memcpy-reference");
    // Both are needed: the ratio divides by the copy's time, which is 0 if that case did not run.
    if (rb > 0 && copy > 0)
        std::printf("\nRead-back of a 1080 x 2340 render texture: %.2f ms (%.1fx a plain 10 MB copy, %.2f ms)\n", rb,
                    rb / copy, copy);
    benchmark::Shutdown();
    return 0;
}

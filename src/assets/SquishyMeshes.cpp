#include "assets/SquishyMeshes.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "assets/PatternPainter.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace tb::SquishyMeshes {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A body's surface: where the ray from the middle along a unit direction
// leaves it.
using Surface = std::function<Vec3(Vec3 direction)>;

// The unit direction of grid point (u, v): u runs round from the back
// (u = 0) through the front (u = 0.5, facing -z) to the back again, with +x
// to the right as the camera sees it; v runs from the bottom (0) to the top (1).
Vec3 Direction(float u, float v) {
    const float theta = (1.f - v) * kPi;
    const float phi = u * 2.f * kPi;
    return {-std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
}

// A latitude-longitude grid of `columns` x `rows` over the surface. Each pole
// is one vertex; the back column is kept twice (u = 0 and u = 1), the seam.
// Unique positions: columns x (rows - 1) + 2. An odd number of columns and
// rows leaves no vertex or edge at the middle of the front, where a ray
// through the toy's middle meets it (a ray along an edge can slip between
// the two triangles of a collision mesh).
std::shared_ptr<Mesh> Grid(const char* name, const Surface& surface, int columns, int rows) {
    std::vector<Vec3> positions;
    std::vector<glm::vec2> uv;
    const int ring = columns + 1;
    positions.push_back(surface(Vec3(0, 1, 0)));
    uv.push_back({0.5f, 1.f});
    for (int j = 1; j < rows; ++j) {
        const float v = 1.f - float(j) / float(rows);
        for (int i = 0; i <= columns; ++i) {
            const float u = float(i) / float(columns);
            // The seam's two columns share one position exactly.
            positions.push_back(surface(Direction(i == columns ? 0.f : u, v)));
            uv.push_back({u, v});
        }
    }
    positions.push_back(surface(Vec3(0, -1, 0)));
    uv.push_back({0.5f, 0.f});
    const int bottom = int(positions.size()) - 1;
    auto at = [&](int i, int j) { return 1 + (j - 1) * ring + i; };  // rows 1 .. rows - 1

    // Clockwise seen from outside: left, right, then below.
    std::vector<int> triangles;
    for (int i = 0; i < columns; ++i) triangles.insert(triangles.end(), {0, at(i + 1, 1), at(i, 1)});
    for (int j = 1; j + 1 < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    for (int i = 0; i < columns; ++i) triangles.insert(triangles.end(), {at(i, rows - 1), at(i + 1, rows - 1), bottom});

    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(positions);
    mesh->SetUVs(uv);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    mesh->RecalculateBounds();
    return mesh;
}

// A bump of height `height` round the direction `at`, reaching out to the
// angle whose cosine is `reach`.
float Bump(Vec3 d, Vec3 at, float reach, float height) {
    const float t = std::max(glm::dot(d, glm::normalize(at)) - reach, 0.f) / (1.f - reach);
    return height * t * t;
}

// A bun: wide, its top domed and its base flatter, a little squarer than an
// egg. 1.8 across, 1.1 high, 1.1 deep.
Vec3 Bun(Vec3 d) {
    const float n = 2.6f;
    const float s = std::pow(std::pow(std::abs(d.x), n) + std::pow(std::abs(d.y), n) + std::pow(std::abs(d.z), n), -1.f / n);
    const Vec3 p = d * s;
    return {0.9f * p.x, 0.62f * p.y * (0.86f + 0.14f * p.y), 0.55f * p.z};
}

// A cat's head with two ears. 1.7 across, 1.5 high with the ears.
Vec3 Cat(Vec3 d) {
    const float ears = Bump(d, {-0.62f, 0.78f, -0.08f}, 0.9f, 0.55f) + Bump(d, {0.62f, 0.78f, -0.08f}, 0.9f, 0.55f);
    const float r = 1.f + ears;
    return {0.85f * d.x * r, 0.66f * d.y * r, 0.55f * d.z * (1.f + 0.3f * ears)};
}

// A peach with its crease down the front and a point at the top. 1.65 across.
Vec3 Peach(Vec3 d) {
    const float crease = 0.06f * std::exp(-(d.x * d.x) / 0.012f) * std::max(-d.z, 0.f) * std::max(d.y + 0.2f, 0.f);
    const float tip = 0.12f * std::pow(std::max(d.y, 0.f), 10.f);
    const float r = 1.f - crease + tip;
    return {0.82f * d.x * r, 0.78f * d.y * r, 0.62f * d.z * r};
}

struct Paint {
    Color base, top;     // the body's colour below and above
    float topFrom;       // v where the top colour starts
    float wave;          // how much the border between them waves
    Color cheek;
};

// The look's picture over the grid's uv: the body's colours, then two eyes,
// a smile and cheeks round the middle of the front (0.5, 0.5). Face sizes
// are in units of the surface (2 pi across in u, pi up in v for a unit ball)
// scaled by `across` and `up`, so the face is not stretched.
std::shared_ptr<Texture2D> FaceTexture(const Paint& paint, float across, float up) {
    constexpr int kW = 512, kH = 256;
    auto t = std::make_shared<Texture2D>(kW, kH);
    t->wrapMode = TextureWrapMode::Repeat;
    const Color ink{0.2f, 0.15f, 0.25f, 1}, mouth{0.75f, 0.25f, 0.35f, 1}, shine{1, 1, 1, 1};
    auto pixels = t->MutablePixels();
    const float pixel = across * 2.f * kPi / float(kW);  // surface units per pixel
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float u = (float(x) + 0.5f) / kW, v = (float(y) + 0.5f) / kH;
            const Vec2 p{(u - 0.5f) * 2.f * kPi * across, (v - 0.5f) * kPi * up};
            const float border = paint.topFrom + paint.wave * std::sin(u * 2.f * kPi * 9.f);
            Color c = detail::Over(paint.base, paint.top, std::clamp((v - border) * 60.f, 0.f, 1.f));
            for (float side : {-1.f, 1.f}) {
                const Vec2 eye{side * 0.26f, 0.1f};
                const Vec2 q = (p - eye) / Vec2(0.07f, 0.09f);
                c = detail::Over(c, ink, detail::Cover((glm::length(q) - 1.f) * 0.07f / pixel));
                c = detail::Over(c, shine, detail::Cover((glm::distance(p, eye + Vec2(0.02f, 0.03f)) - 0.022f) / pixel));
                c = detail::Over(c, paint.cheek, 0.6f * detail::Cover((glm::distance(p, {side * 0.46f, -0.06f}) - 0.08f) / pixel));
            }
            // The smile: a band round a circle below the eyes, its lower half.
            const float ring = std::abs(glm::distance(p, {0.f, 0.02f}) - 0.11f) - 0.018f;
            if (p.y < -0.01f) c = detail::Over(c, mouth, detail::Cover(ring / pixel));
            pixels[size_t(y) * kW + size_t(x)] = c.ToColor32();
        }
    t->Apply();
    return t;
}

std::shared_ptr<Material> Look(const Paint& paint, float across, float up) {
    auto m = std::make_shared<Material>("Toy/Lit");
    m->SetMainTexture(FaceTexture(paint, across, up));
    m->SetFloat("_Glossiness", 0.25f);
    return m;
}

void ShowLook(World& w, GameObject& root, std::string_view toy) {
    const auto mesh = ByName(toy);
    GameObject& o = w.CreateObject(std::string(toy) + "Body", &root.transform());
    constexpr float kShowScale = 0.5f;
    o.transform().SetLocalScale(Vec3(kShowScale));
    o.transform().SetLocalPosition({0, -mesh->bounds().Min().y * kShowScale, 0});
    o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    o.AddComponent<MeshRenderer>().SetSharedMaterial(LookOf(toy));
}

}  // namespace

std::shared_ptr<Mesh> SquishyBun() {
    static const auto mesh = Grid("SquishyBun", Bun, 125, 81);
    return mesh;
}

std::shared_ptr<Mesh> SquishyCat() {
    static const auto mesh = Grid("SquishyCat", Cat, 65, 43);
    return mesh;
}

std::shared_ptr<Mesh> SquishyPeach() {
    static const auto mesh = Grid("SquishyPeach", Peach, 65, 43);
    return mesh;
}

std::shared_ptr<Mesh> ByName(std::string_view toy) {
    if (toy == "SquishyBun") return SquishyBun();
    if (toy == "SquishyCat") return SquishyCat();
    if (toy == "SquishyPeach") return SquishyPeach();
    return nullptr;
}

std::shared_ptr<Material> LookOf(std::string_view toy) {
    if (toy == "SquishyBun") {
        static const auto m = Look({{0.98f, 0.88f, 0.66f, 1}, {0.86f, 0.56f, 0.28f, 1}, 0.62f, 0.015f, {1, 0.6f, 0.55f, 1}},
                                   0.9f, 0.6f);
        return m;
    }
    if (toy == "SquishyCat") {
        static const auto m = Look({{0.86f, 0.86f, 0.92f, 1}, {0.62f, 0.62f, 0.72f, 1}, 0.8f, 0.04f, {1, 0.65f, 0.75f, 1}},
                                   0.85f, 0.66f);
        return m;
    }
    if (toy == "SquishyPeach") {
        static const auto m = Look({{1, 0.72f, 0.55f, 1}, {1, 0.5f, 0.5f, 1}, 0.7f, 0.0f, {1, 0.45f, 0.45f, 1}},
                                   0.82f, 0.78f);
        return m;
    }
    return nullptr;
}

std::shared_ptr<Texture2D> DecalTexture() {
    static const auto texture = [] {
        constexpr int kSize = 128;
        auto t = std::make_shared<Texture2D>(kSize, kSize);
        auto pixels = t->MutablePixels();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Vec2 p = (Vec2(float(x), float(y)) + 0.5f) / float(kSize) * 2.f - 1.f;
                const float r = glm::length(p);
                // A bright middle and a faint ring, as a soft print shows.
                const float ring = 0.35f * std::exp(-std::pow((r - 0.7f) / 0.08f, 2.f));
                const float a = std::clamp((1.f - r) * 3.f, 0.f, 1.f) * std::min(0.8f * std::exp(-r * r * 2.5f) + ring, 1.f);
                pixels[size_t(y) * kSize + size_t(x)] = Color(1.f, 0.45f, 0.65f, a).ToColor32();
            }
        t->Apply();
        return t;
    }();
    return texture;
}

void SquishyBunLook(World& world, GameObject& root) { ShowLook(world, root, "SquishyBun"); }
void SquishyCatLook(World& world, GameObject& root) { ShowLook(world, root, "SquishyCat"); }
void SquishyPeachLook(World& world, GameObject& root) { ShowLook(world, root, "SquishyPeach"); }

}  // namespace tb::SquishyMeshes

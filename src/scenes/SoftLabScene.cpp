#include "scenes/SoftLabScene.h"

#include <algorithm>

#include "assets/PressureDent.h"
#include "assets/Shapes.h"
#include "assets/SoundClips.h"
#include "assets/UiTextures.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "scenes/SceneKit.h"
#include "softbody/toys/ClassicSqueezeDriver.h"
#include "softbody/toys/DecalDrawer.h"
#include "softbody/toys/FurMover.h"
#include "softbody/toys/ManipulatorMouseControl.h"
#include "softbody/toys/MarkerPressDriver.h"
#include "softbody/toys/MoveAndRotateObject.h"
#include "softbody/toys/Squeezer.h"
#include "softbody/toys/VertexDrawer.h"

namespace tb {
namespace {

namespace P = SceneKit::Palette;

// The camera looks along +z at an orthographic view this many units high, so
// a toy's size on screen follows the screen's width alone.
constexpr float kViewHeight = 10.f;
constexpr float kCameraDistance = 10.f;
// A toy's radius as a share of the screen's width: a little more than the
// tenth it must cover, so the dents at its rim still lie on it.
constexpr float kToyRadiusOfWidth = 0.12f;
constexpr float kFurPathAmplitude = 0.3f;
constexpr float kFurLengthOfRadius = 0.22f;
constexpr float kFurStrandPixels = 4.f;

struct Layout {
    float width;   // world units across the screen
    float height;  // world units up the screen
    Vec3 At(float fx, float fy) const { return {(fx - 0.5f) * width, (fy - 0.5f) * height, 0.f}; }
    float ToyRadius() const { return kToyRadiusOfWidth * width; }
};

Layout MakeLayout() {
    const float w = float(std::max(Screen::Width(), 1));
    const float h = float(std::max(Screen::Height(), 1));
    return {kViewHeight * w / h, kViewHeight};
}

std::shared_ptr<Material> Lit(Color color) {
    auto m = std::make_shared<Material>("Toy/Lit");
    m->SetColor(color);
    return m;
}

GameObject& Ball(World& world, const char* name, Vec3 at, float radius, std::shared_ptr<Material> material) {
    GameObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(Vec3(2.f * radius));  // the sphere mesh is 1 across
    o.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Sphere());
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    o.AddComponent<SphereCollider>();
    return o;
}

GameObject& SqueezeSound(World& world) {
    GameObject& o = world.CreateObject("ClassicSqueezeSound");
    auto& source = o.AddComponent<AudioSource>();
    const auto& squish = SoundClips::Squish();
    if (!squish.empty()) source.SetClip(squish.front());
    return o;
}

void ClassicToy(World& world, const Layout& layout) {
    GameObject& o = Ball(world, "ClassicToy", layout.At(0.3f, 0.7f), layout.ToyRadius(), Lit(P::kBerry));
    // The decals lie on the squeezed mesh itself: the object's own copy, made
    // here so the squeezer and the drawer share it.
    GameObject& marks = world.CreateObject("ClassicToyDecals");
    auto& drawer = marks.AddComponent<DecalDrawer>();
    drawer.mesh = o.GetComponent<MeshFilter>()->mesh();
    drawer.decalTexture = UiTextures::Disc()->texture();
    drawer.toy = &o;
    drawer.color = P::kInk;
    auto& squeezer = o.AddComponent<Squeezer::Squeezer>();
    squeezer.pressureTexture = PressureDent::Make();
    squeezer.soundPrefab = Prefab{"ClassicSqueezeSound", SqueezeSound};
    squeezer.decalDrawer = &drawer;
    o.AddComponent<ClassicSqueezeDriver>().decals = &drawer;
}

// The drawer draws at the world's origin, so its mesh is the ball baked at
// its place; the object itself only holds the collider the pointer meets.
void MarkerToy(World& world, const Layout& layout) {
    const Vec3 at = layout.At(0.7f, 0.7f);
    const float radius = layout.ToyRadius();
    auto baked = std::make_shared<Mesh>(*Shapes::Sphere());
    baked->name = "MarkerToyBaked";
    std::vector<Vec3> positions = baked->vertices();
    for (Vec3& p : positions) p = at + p * (2.f * radius);
    baked->SetVertices(positions);
    baked->RecalculateBounds();

    GameObject& o = world.CreateObject("MarkerToy");
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>().SetRadius(radius);
    auto& drawer = o.AddComponent<VertexDrawer>();
    drawer.mesh = baked;
    drawer.initMaterial = Lit(P::kMint);
    drawer.mat = std::make_shared<Material>("Toy/Marker");
    drawer.SetSize(0.4f * radius);
    o.AddComponent<MarkerPressDriver>();
}

void ClayToy(World& world, const Layout& layout) {
    auto clay = std::make_shared<Material>("Toy/Manipulation");
    clay->SetColor(P::kSun);
    Ball(world, "ClayToy", layout.At(0.3f, 0.3f), layout.ToyRadius(), clay);
}

void FurBall(World& world, const Layout& layout) {
    auto fur = std::make_shared<Material>("Toy/Fur");
    fur->SetColor(P::kGrape);
    // The fur's length is in world units: a share of the ball's own size,
    // so it looks the same on every screen.
    fur->SetFloat("_FurLength", kFurLengthOfRadius * layout.ToyRadius());
    // Strands about kFurStrandPixels apart round the ball on this screen:
    // finer ones break up into a crawling haze on a phone, coarser ones turn
    // to spikes on a tablet.
    const float aroundPixels = 2.f * Mathf::kPi * kToyRadiusOfWidth * float(std::max(Screen::Width(), 1));
    fur->SetFloat("_FurDensity", std::clamp(aroundPixels / (2.f * kFurStrandPixels), 32.f, 72.f));
    GameObject& o = Ball(world, "FurBall", layout.At(0.7f, 0.3f), layout.ToyRadius(), fur);
    o.AddComponent<FurMover>();
    o.AddComponent<MoveAndRotateObject>().scale = Vec3(kFurPathAmplitude);
}

void Build(World& world) {
    const Layout layout = MakeLayout();

    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -kCameraDistance});
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 0.5f * kViewHeight;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = P::kCream;
    cam.AddComponent<ManipulatorMouseControl>();

    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({40, -30, 0});
    sun.AddComponent<Light>().intensity = 1.1f;

    ClassicToy(world, layout);
    MarkerToy(world, layout);
    ClayToy(world, layout);
    FurBall(world, layout);
}

}  // namespace

void RegisterSoftLabScene(World& world) { world.RegisterScene(101, kSoftLabScene, Build); }

}  // namespace tb

/*
 * Builds a demonstration scene from code: camera and lights first, then a table, a turning ball, a
 * particle fountain and a canvas with a title, a bar and a button. Registration only hands Build
 * to the world, which calls it with the world to fill. Presses on the ball and taps on the button
 * end up as counters in PlayerPrefs, which is how the outside can see that input arrived.
 */
#include "scenes/ShowcaseScene.h"

#include "assets/Shapes.h"
#include "assets/UiTextures.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"

namespace tb {
namespace {

using namespace SceneKit;
namespace P = SceneKit::Palette;

// Counts presses and releases of the toy in the preferences, where a script
// can check them.
struct ShowcaseToy : Component {
    // Adds one to the stored count. Nothing here resets it, so a check has to compare the values
    // before and after a press.
    void OnPointerDown() override { PlayerPrefs::SetInt("ShowcaseToyPressed", PlayerPrefs::GetInt("ShowcaseToyPressed") + 1); }
    void OnPointerUp() override { PlayerPrefs::SetInt("ShowcaseToyReleased", PlayerPrefs::GetInt("ShowcaseToyReleased") + 1); }
    // Scaling by the frame time gives 30 degrees a second at any frame rate, a full turn in 12
    // seconds.
    void Update() override { transform().Rotate({0, 30 * Time::deltaTime(), 0}); }
};

std::shared_ptr<Material> Lit(Color color) {
    auto m = std::make_shared<Material>("Toy/Lit");
    m->SetColor(color);
    return m;
}

void Build(World& world) {
    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 1.2f, -6});
    // Tilted 8 degrees down from 6 units away, the view drops about 0.84 by the time it reaches
    // the ball, so it centres near y = 0.36, a little above the ball's middle.
    cam.transform().SetEulerAngles({8, 0, 0});
    auto& camera = cam.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = P::kSky;

    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({45, -30, 0});
    sun.AddComponent<Light>().intensity = 1.1f;
    GameObject& glow = world.CreateObject("Glow");
    // On the camera's side of the ball and about 2.6 units from its centre, well within the range
    // of 6.
    glow.transform().SetPosition({-1.5f, 1.5f, -1.5f});
    auto& point = glow.AddComponent<Light>();
    point.type = LightType::Point;
    point.color = P::kSun;
    point.intensity = 2.f;
    point.range = 6.f;

    GameObject& table = world.CreateObject("Table");
    table.transform().SetPosition({0, -1.1f, 0});
    table.transform().SetLocalScale({5, 0.3f, 3});
    table.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Box());
    table.AddComponent<MeshRenderer>().SetSharedMaterial(Lit(P::kCream));

    GameObject& toy = world.CreateObject("ShowcaseBall");
    toy.transform().SetLocalScale(Vec3(1.6f));
    toy.AddComponent<MeshFilter>().SetSharedMesh(Shapes::Sphere());
    toy.AddComponent<MeshRenderer>().SetSharedMaterial(Lit(P::kBerry));
    // Gives the pointer something to hit; ShowcaseToy's press handlers depend on it.
    toy.AddComponent<SphereCollider>();
    toy.AddComponent<ShowcaseToy>();

    GameObject& fountain = world.CreateObject("Sparkles");
    fountain.transform().SetPosition({1.9f, -0.9f, 0});
    // Turns the local +z axis upwards, so the sparkles rise.
    fountain.transform().SetEulerAngles({-90, 0, 0});
    auto& sparkles = fountain.AddComponent<ParticleSystem>();
    sparkles.startColor = P::kSun;
    // Zero alpha lets each sparkle fade out instead of vanishing abruptly.
    sparkles.endColor = Color(1, 1, 1, 0);
    sparkles.startSize = ParticleRange{0.25f};
    sparkles.startSpeed = ParticleRange{2.5f};
    sparkles.startLifetime = ParticleRange{1.5f};
    sparkles.gravityModifier = 0.3f;
    // At 40 a second, each living 1.5 seconds, about 60 sparkles are alive at once.
    sparkles.emissionRate = 40;
    sparkles.useAutoRandomSeed = false;
    sparkles.material = std::make_shared<Material>("Toy/Particle");
    sparkles.material->SetMainTexture(UiTextures::Disc()->texture());

    GameObject& canvas = MakeCanvas(world, "Canvas");
    MakeLabel(world, canvas, "Title", "Toy Brew engine", 84, P::kInk, {0.5f, 1.f}, {0, -120}, {1000, 140},
              TextAnchor::MiddleCenter, true);
    // Made before the bar so that it lies behind it; being 20 units larger each way, it shows as a
    // 10 unit border.
    MakeBox(world, canvas, "BarBack", P::kWhite, {0.5f, 1.f}, {0, -260}, {820, 80});
    Image& bar = MakeBox(world, canvas, "Bar", P::kMint, {0.5f, 1.f}, {0, -260}, {800, 60});
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    // Fills 520 of the bar's 800 units.
    bar.SetFillAmount(0.65f);
    Button& button = MakeButton(world, canvas, "ShowcaseButton", "Tap me!", P::kGrape, {0.5f, 0.f}, {0, 220},
                                {560, 170});
    // The listener captures nothing, so it holds no reference to the scene's objects.
    button.onClick.AddListener([] { PlayerPrefs::SetInt("ShowcaseTaps", PlayerPrefs::GetInt("ShowcaseTaps") + 1); });
}

}  // namespace

void RegisterShowcaseScene(World& world) { world.RegisterScene(100, kShowcaseScene, Build); }

}  // namespace tb

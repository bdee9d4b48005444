/*
 * Builds the menu's 3D set from generated meshes and materials made in code. BuildMenuRoom sets
 * the light and the camera, then makes one environment for each room asked for, all at the same
 * spot and all switched off, so the caller has to turn one on. Each room function adds a shell, a
 * table and its props through Shape and Lit. The pot stands outside the environments and wears a
 * material that is also returned, which lets the caller change its look later.
 */
#include "scenes/MainMenuRooms.h"

#include <string>

#include "assets/MenuMeshes.h"
#include "assets/PotTextures.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "scenes/SceneKit.h"

namespace tb {
namespace {

using RoomTextures::Room;
namespace P = SceneKit::Palette;

// ---- Where things stand (world units; the camera looks along +z) ----
constexpr Vec3 kCameraPosition{0.f, 3.8f, -6.0f};
// From the camera to this point the view drops 2.5 units over 6, about 23 degrees, so the table
// top and the brew are seen from above.
constexpr Vec3 kCameraTarget{0.f, 1.3f, 0.f};
constexpr float kFieldOfView = 50.f;
// Smaller z is nearer the camera, so things that hang on the wall use this value minus a small
// step.
constexpr float kWallZ = 2.6f;
// The height of the surface the pot stands on. Each table has to end here, whatever it is made of,
// because the pot is placed without asking which room is shown.
constexpr float kTableTop = 1.0f;
constexpr float kTableRadius = 1.25f;
constexpr float kPotScale = 0.78f;

// Each call makes a new material, so a change to one shape's look stays with that shape unless the
// caller passes the same pointer to several. Without a texture the main texture is left unset. The
// tiling goes into the first two parts of _MainTex_ST, the offset into the last two.
std::shared_ptr<Material> Lit(Color color, std::shared_ptr<Texture> texture = nullptr, Vec2 tiling = {1, 1},
                              float gloss = 0.3f) {
    auto m = std::make_shared<Material>("Toy/Lit");
    m->SetColor(color);
    if (texture) m->SetMainTexture(std::move(texture));
    m->SetVector("_MainTex_ST", {tiling.x, tiling.y, 0.f, 0.f});
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// Position, scale and angles are local to the parent, so shapes put under the pot shrink with it.
GameObject& Shape(World& world, GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, Vec3 position, Vec3 scale = {1, 1, 1}, Vec3 euler = {0, 0, 0}) {
    GameObject& o = world.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

// The wall and the floor every room has.
void Shell(World& world, GameObject& env, Room room) {
    // The tiling follows the wall's shape: 14 / 9 and 10 / 6.5 are both about 1.55 units, so a
    // repeat of the wallpaper stays nearly square.
    Shape(world, env, "Wall", MenuMeshes::Wall(14.f, 10.f), Lit(P::kWhite, RoomTextures::Wall(room), {9.f, 6.5f}, 0.f),
          {0.f, 4.f, kWallZ});
    // Tiling 7 by 6 over 14 by 12 units makes each repeat 2 by 2. The shift of 6 towards the
    // camera is half the floor's depth.
    Shape(world, env, "Floor", MenuMeshes::Floor(14.f, 12.f), Lit(P::kWhite, RoomTextures::Floor(room), {7.f, 6.f}, 0.1f),
          {0.f, 0.f, kWallZ - 6.f});
}

void TableOnLegs(World& world, GameObject& env, std::shared_ptr<Material> top, std::shared_ptr<Material> legs) {
    // Cylinders are placed by their base and boxes by their centre. The slab is 0.14 thick, so its
    // base sits at 0.86 and its top at exactly kTableTop.
    Shape(world, env, "TableTop", MenuMeshes::Cylinder(kTableRadius, 0.14f), top, {0.f, kTableTop - 0.14f, 0.f});
    // With r = 0.775 the back feet stand at x = 0.775 and the front ones at about 0.43, so the
    // legs nearer the camera are closer together, and all stay under the top.
    const float r = kTableRadius * 0.62f;
    const Vec2 feet[] = {{r, r * 0.5f}, {-r, r * 0.5f}, {r * 0.55f, -r * 0.8f}, {-r * 0.55f, -r * 0.8f}};
    int i = 0;
    // The y of a foot is used as world z. A leg is 0.86 high, so its centre goes at 0.43 to reach
    // from the floor to the slab.
    for (Vec2 f : feet)
        Shape(world, env, "Leg" + std::to_string(i++), MenuMeshes::Box({0.14f, kTableTop - 0.14f, 0.14f}), legs,
              {f.x, (kTableTop - 0.14f) * 0.5f, f.y});
}

// The post starts on the floor and is 0.86 high, so it ends where the slab begins; the foot is a
// flat disc round its lower end.
void TableOnPost(World& world, GameObject& env, std::shared_ptr<Material> top, std::shared_ptr<Material> post,
                 std::shared_ptr<Material> foot) {
    Shape(world, env, "TableTop", MenuMeshes::Cylinder(kTableRadius, 0.14f), top, {0.f, kTableTop - 0.14f, 0.f});
    Shape(world, env, "Post", MenuMeshes::Cylinder(0.22f, kTableTop - 0.14f), post, {0.f, 0.f, 0.f});
    Shape(world, env, "Foot", MenuMeshes::Cylinder(0.7f, 0.08f), foot, {0.f, 0.f, 0.f});
}

void Rug(World& world, GameObject& env, Color color) {
    Shape(world, env, "Rug", MenuMeshes::Cylinder(1.9f, 0.02f), Lit(color, nullptr, {1, 1}, 0.f), {0.f, 0.f, 0.2f});
}

void Sunny(World& world, GameObject& env) {
    Shell(world, env, Room::Sunny);
    Rug(world, env, {0.55f, 0.80f, 0.98f});
    TableOnLegs(world, env, Lit(P::kWhite, RoomTextures::Wood(), {2, 1}), Lit({0.72f, 0.50f, 0.32f}));
    // A window with the sky and the sun in it.
    const float z = kWallZ - 0.06f;
    Shape(world, env, "WindowFrame", MenuMeshes::Box({1.8f, 1.5f, 0.08f}), Lit(P::kWhite), {0.f, 2.05f, z});
    // The window is layered towards the camera: the frame's face is at z 2.50, the sky at 2.49,
    // the sun's centre at 2.46 and the bars at 2.44. Moving a layer back would hide it behind the
    // one before.
    Shape(world, env, "WindowSky", MenuMeshes::Wall(1.5f, 1.2f), Lit({0.62f, 0.86f, 1.f}), {0.f, 2.05f, z - 0.05f});
    Shape(world, env, "Sun", MenuMeshes::Sphere(0.26f), Lit({1.f, 0.86f, 0.3f}), {0.4f, 2.25f, z - 0.08f}, {1, 1, 0.2f});
    Shape(world, env, "WindowBarV", MenuMeshes::Box({0.08f, 1.2f, 0.05f}), Lit(P::kWhite), {0.f, 2.05f, z - 0.1f});
    Shape(world, env, "WindowBarH", MenuMeshes::Box({1.5f, 0.08f, 0.05f}), Lit(P::kWhite), {0.f, 2.05f, z - 0.1f});
}

// The point given is the foot of the stick. The candy's centre is 2.5 above it, and the sphere is
// squeezed to 0.35 in depth, so it shows its broad side to the camera.
void Lollipop(World& world, GameObject& env, const std::string& name, Vec3 at, Color candy) {
    Shape(world, env, name + "Stick", MenuMeshes::Cylinder(0.05f, 2.2f), Lit(P::kWhite), at);
    Shape(world, env, name + "Candy", MenuMeshes::Sphere(0.55f), Lit(candy, RoomTextures::CandyStripes(), {2, 1}, 0.7f),
          at + Vec3(0.f, 2.5f, 0.f), {1.f, 1.f, 0.35f});
}

void Candy(World& world, GameObject& env) {
    Shell(world, env, Room::Candy);
    Rug(world, env, {1.f, 0.86f, 0.45f});
    TableOnPost(world, env, Lit({1.f, 0.80f, 0.88f}, nullptr, {1, 1}, 0.6f),
                Lit(P::kWhite, RoomTextures::CandyStripes(), {2, 2}, 0.6f), Lit(P::kBerry));
    Lollipop(world, env, "LollipopLeft", {-1.5f, 0.f, 1.4f}, P::kWhite);
    Lollipop(world, env, "LollipopRight", {1.55f, 0.f, 1.8f}, {0.75f, 0.95f, 0.8f});
}

void Ocean(World& world, GameObject& env) {
    Shell(world, env, Room::Ocean);
    Rug(world, env, {0.98f, 0.55f, 0.50f});
    TableOnPost(world, env, Lit({1.f, 0.78f, 0.72f}, nullptr, {1, 1}, 0.7f), Lit({1.f, 0.52f, 0.38f}),
                Lit({1.f, 0.52f, 0.38f}));
    // A porthole: a gold ring round a round window.
    const Vec2 ring[] = {{0.70f, -0.08f}, {0.86f, 0.f}, {0.70f, 0.08f}, {0.56f, 0.f}, {0.70f, -0.08f}};
    const float z = kWallZ - 0.08f;
    // The profile holds radius and height pairs and ends on its first point, which closes the
    // ring. Turning it -90 degrees about x points its axis along z, so that it faces the room.
    Shape(world, env, "Porthole", MenuMeshes::Lathe(ring, 40), Lit(P::kSun, nullptr, {1, 1}, 0.8f),
          {0.f, 2.15f, z}, Vec3(0.8f), {-90.f, 0.f, 0.f});
    // The glass has radius 0.6 and the ring's inner edge is at 0.56, so the rim of the glass is
    // hidden in the ring and no gap shows.
    Shape(world, env, "PortholeGlass", MenuMeshes::Cylinder(0.6f, 0.02f), Lit({0.20f, 0.45f, 0.80f}), {0.f, 2.15f, z + 0.02f},
          Vec3(0.8f), {-90.f, 0.f, 0.f});
    // The bubbles climb from y 1.5 to 2.64 while drifting from x -1.3 to -1.0; the sizes run 0.09,
    // 0.13, 0.17 and then 0.09 again.
    for (int i = 0; i < 4; ++i)
        Shape(world, env, "Bubble" + std::to_string(i), MenuMeshes::Sphere(0.09f + 0.04f * float(i % 3)),
              Lit({0.85f, 0.97f, 1.f}, nullptr, {1, 1}, 0.9f), {-1.3f + 0.1f * float(i), 1.5f + 0.38f * float(i), 1.5f});
}

// Sizes and offsets are all multiplied by the size, so a mushroom keeps its proportions and still
// stands on the given point.
void Mushroom(World& world, GameObject& env, const std::string& name, Vec3 at, float size) {
    Shape(world, env, name + "Stem", MenuMeshes::Cylinder(0.16f * size, 0.6f * size), Lit({1.f, 0.96f, 0.86f}), at);
    Shape(world, env, name + "Cap", MenuMeshes::Sphere(0.5f * size), Lit({0.95f, 0.30f, 0.30f}, nullptr, {1, 1}, 0.6f),
          at + Vec3(0.f, 0.6f * size, 0.f), {1.f, 0.6f, 1.f});
    // The three spots sit at x -0.2, 0 and 0.2 times the size, the middle one slightly higher, and
    // on the side towards the camera.
    for (int i = 0; i < 3; ++i)
        Shape(world, env, name + "Spot" + std::to_string(i), MenuMeshes::Sphere(0.08f * size), Lit(P::kWhite),
              at + Vec3((-0.2f + 0.2f * float(i)) * size, (0.78f + 0.04f * float(i % 2)) * size, -0.4f * size));
}

void Forest(World& world, GameObject& env) {
    Shell(world, env, Room::Forest);
    // The table is a tree stump with its rings on top.
    Shape(world, env, "Stump", MenuMeshes::Cylinder(kTableRadius * 0.95f, kTableTop), Lit(P::kWhite, RoomTextures::Stump(), {3, 1}),
          {0.f, 0.f, 0.f});
    // The disc rises 0.01 above the stump's end, so the two faces do not share a plane, and its
    // smaller radius leaves a rim of 0.025 showing.
    Shape(world, env, "StumpTop", MenuMeshes::Cylinder(kTableRadius * 0.93f, 0.01f), Lit(P::kWhite, RoomTextures::Wood(), {1, 1}),
          {0.f, kTableTop, 0.f});
    Mushroom(world, env, "MushroomLeft", {-1.45f, 0.f, 1.2f}, 1.1f);
    Mushroom(world, env, "MushroomRight", {1.5f, 0.f, 1.6f}, 0.85f);
}

// The cauldron on the table, its look on `material`, with a bubbling brew.
void Cauldron(World& world, const std::shared_ptr<Material>& material) {
    // The pot has no environment as its parent, so it stays visible when the rooms are switched on
    // and off.
    GameObject& pot = world.CreateObject("Pot");
    pot.transform().SetPosition({0.f, kTableTop, 0.f});
    pot.transform().SetLocalScale(Vec3(kPotScale));
    pot.AddComponent<MeshFilter>().SetSharedMesh(MenuMeshes::Cauldron());
    pot.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    auto brew = Lit(P::kMint, nullptr, {1, 1}, 0.8f);
    brew->SetColor("_EmissionColor", Color{0.10f, 0.30f, 0.20f});
    // Heights under the pot are in pot units: 0.86 times the scale 0.78 puts the brew about 0.67
    // above the table.
    Shape(world, pot, "Brew", MenuMeshes::Cylinder(0.47f, 0.01f), brew, {0.f, 0.86f, 0.f});
    const Vec3 bubbles[] = {{-0.2f, 0.9f, -0.1f}, {0.15f, 0.91f, 0.05f}, {0.05f, 0.89f, -0.25f}};
    for (int i = 0; i < 3; ++i)
        Shape(world, pot, "BrewBubble" + std::to_string(i), MenuMeshes::Sphere(0.07f + 0.02f * float(i)),
              Lit({0.80f, 1.f, 0.90f}, nullptr, {1, 1}, 0.9f), bubbles[i]);
    // Bubbles rising from the brew.
    GameObject& rising = world.CreateObject("BrewSteam", &pot.transform());
    rising.transform().SetLocalPosition({0.f, 0.9f, 0.f});
    // The turn aims the emitter's forward axis straight up.
    rising.transform().SetLocalEulerAngles({-90.f, 0.f, 0.f});
    auto& ps = rising.AddComponent<ParticleSystem>();
    // With 6 bubbles a second living 1.2 to 2 seconds, about ten are in the air at once. The end
    // colour has alpha 0, so they fade out instead of vanishing.
    ps.startLifetime = {1.2f, 2.0f};
    ps.startSpeed = {0.4f, 0.8f};
    ps.startSize = {0.08f, 0.16f};
    ps.startColor = Color{0.85f, 1.f, 0.92f, 0.9f};
    ps.endColor = Color{1.f, 1.f, 1.f, 0.f};
    ps.emissionRate = 6.f;
    ps.shapeAngle = 12.f;
    ps.shapeRadius = 0.3f;
}

}  // namespace

MenuRoom BuildMenuRoom(World& world, std::span<const Room> rooms, bool cauldron) {
    RenderSettings::SetAmbientLight({0.46f, 0.45f, 0.50f, 1.f});

    GameObject& cam = world.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(kCameraPosition);
    cam.transform().LookAt(kCameraTarget);
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = P::kSky;

    GameObject& sun = world.CreateObject("Sun Light");
    sun.transform().SetEulerAngles({42.f, 25.f, 0.f});
    auto& light = sun.AddComponent<Light>();
    light.color = {1.f, 0.97f, 0.9f, 1.f};
    light.intensity = 0.72f;

    GameObject& fill = world.CreateObject("Fill Light");
    fill.transform().SetPosition({-2.5f, 3.5f, -3.5f});
    auto& fillLight = fill.AddComponent<Light>();
    fillLight.type = LightType::Point;
    fillLight.range = 12.f;
    fillLight.intensity = 0.3f;

    MenuRoom room;
    GameObject& all = world.CreateObject("Environments");
    for (Room r : rooms) {
        // Indexed by the number of the Room value, so the names must stay in that type's order. A
        // new room needs a name here and a case below.
        static const char* const kNames[] = {"EnvSunny", "EnvCandy", "EnvOcean", "EnvForest"};
        GameObject& env = world.CreateObject(kNames[int(r)], &all.transform());
        switch (r) {
            case Room::Sunny: Sunny(world, env); break;
            case Room::Candy: Candy(world, env); break;
            case Room::Ocean: Ocean(world, env); break;
            case Room::Forest: Forest(world, env); break;
        }
        env.SetActive(false);
        // These are plain pointers to objects the world owns; they last no longer than those
        // objects do.
        room.environments.push_back(&env);
    }
    // Made even when no cauldron is wanted, so the caller gets a valid material either way.
    room.potMaterial = Lit(P::kWhite, PotTextures::Get(0), {2, 1}, 0.65f);
    room.potMaterial->name = "PotMaterial";
    if (cauldron) Cauldron(world, room.potMaterial);
    return room;
}

}  // namespace tb

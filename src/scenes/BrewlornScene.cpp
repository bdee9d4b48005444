#include "assets/ToyLooks.h"
#include "scenes/BrewlornScene.h"

#include <array>
#include <string>
#include <vector>

#include "assets/CauldronMeshes.h"
#include "assets/MenuIcons.h"
#include "assets/MenuMeshes.h"
#include "assets/PotTextures.h"
#include "assets/SquishyMeshes.h"
#include "assets/StickLooks.h"
#include "audio/vibratoins.h"
#include "crafting/Ending.h"
#include "crafting/Manager.h"
#include "menus/ShelfManager.h"
#include "menus/Shelfgenerator.h"
#include "menus/ShowToy.h"
#include "menus/UiCheck.h"
#include "menus/UiManager.h"
#include "platform/core/LayerMask.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldAnchor.h"
#include "scenes/MainMenuRooms.h"
#include "scenes/MenuChoices.h"
#include "scenes/SceneKit.h"
#include "scenes/ToyRoster.h"
#include "state/GameManager.h"
#include "state/ScreenShoot.h"

namespace tb {
namespace {

using namespace SceneKit;
namespace P = SceneKit::Palette;

// ---- Where things stand (world units; the cameras look along +z) ----
// The menu's room at four times its size, so the shelf can stand behind the
// pot: a picked item comes 7.5 units forward to hang over the pot's mouth.
constexpr float kRoomScale = 4.f;
// The pot's base point and scale. The scale comes to 0.78 × 4 = 3.12, so a local height h in the
// pot lies at world height 4 + 3.12h.
constexpr Vec3 kPotAt{0.f, 4.f, 0.f};
constexpr float kPotScale = 0.78f * kRoomScale;
constexpr float kBrewY = 6.7f;  // the brew's surface in the pot
// Where a shelf stands when it is in use. The hint points, the Gallarypos marker and the shelves'
// drop markers are all worked out from this value, so moving it moves them together.
constexpr Vec3 kGallary{0.3f, 8.6f, 7.4f};
constexpr Vec3 kOffLeft{-30.f, 0.f, 0.f};  // arriving shelves wait here, off screen
// The stick shelf's four places, and three on every ingredient shelf.
constexpr float kStickX[] = {-2.4f, -0.8f, 0.8f, 2.4f};
// Indexed by slot number. The length must agree with the item count in BuildShelf and with the
// last dimension of kItems.
constexpr float kItemX[] = {-2.2f, 0.f, 2.2f};

// A camera pose given as a place and a point to look at, so that the rotation never has to be
// written out by hand.
struct View {
    Vec3 at, lookAt;
};
// This view is set straight on the main camera; the other three become marker objects that the
// controller holds.
constexpr View kStartView{{0.2f, 13.5f, -16.f}, {0.2f, 8.f, 3.f}};
constexpr View kWorkingView{{0.3f, 13.f, -15.f}, {0.3f, 7.f, 3.f}};
constexpr View kCloseView{{0.f, 12.5f, -5.5f}, {0.f, 6.8f, 0.f}};
// Used twice, for the CamPos marker and for the snapshot camera, so a snapshot is taken from the
// same place and angle as that marker.
constexpr View kToyView{{0.f, 11.f, -13.f}, {0.f, 9.5f, -2.f}};

// Indexed by the roster's category number, as are kItems and the ball colours in BuildToy. The
// order here has to match the roster's.
const char* const kCategoryNames[] = {"Plastic", "Rubber", "Squishy"};

// ---- Small builders ----

std::shared_ptr<Material> Lit(Color color, float gloss = 0.4f) {
    // Each call makes a new material, so recolouring one object leaves the others alone. Parts
    // share a material only where the caller passes the same pointer on, as the glove of the hand
    // does.
    auto m = std::make_shared<Material>("Toy/Lit");
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// The position and angles are local to the parent. With a null parent they are world values, which
// is how the root objects further down are placed.
GameObject& Empty(World& w, const std::string& name, Transform* parent, Vec3 at, Vec3 euler = Vec3(0)) {
    GameObject& o = w.CreateObject(name, parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles(euler);
    return o;
}

// The position must be set before LookAt, because the direction to the target is measured from
// where the object stands.
GameObject& Marker(World& w, const std::string& name, View view) {
    GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(view.at);
    o.transform().LookAt(view.lookAt);
    return o;
}

// A visible part made on top of Empty. It gets a mesh filter and a renderer but no collider, so
// anything that must be touched needs its own collider added by the caller.
GameObject& Shape(World& w, const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, Vec3 at, Vec3 scale = Vec3(1), Vec3 euler = Vec3(0)) {
    GameObject& o = Empty(w, name, parent, at, euler);
    o.transform().SetLocalScale(scale);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

// Gives an existing object the same two components that Shape adds, for an item that carries its
// mesh itself instead of in a child.
void Look(GameObject& o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
}

// A particle effect, off until a step shows it.
GameObject& Effect(World& w, const std::string& name, Transform* parent, Vec3 at, Color color, float rate,
                   float speed, float size, Vec3 euler = {-90.f, 0.f, 0.f}, float gravity = 0.f) {
    GameObject& o = Empty(w, name, parent, at, euler);
    auto& ps = o.AddComponent<ParticleSystem>();
    // Lifetime, speed and size are ranges, so the particles differ from one another. Speed and
    // size run from 60 percent of the given value up to it: a speed of 1.5 gives 0.9 to 1.5.
    ps.startLifetime = {0.8f, 1.6f};
    ps.startSpeed = {speed * 0.6f, speed};
    ps.startSize = {size * 0.6f, size};
    ps.startColor = color;
    // The same colour with zero alpha, so particles fade out as they age without changing hue.
    ps.endColor = Color{color.r, color.g, color.b, 0.f};
    ps.emissionRate = rate;
    ps.shapeAngle = 15.f;
    ps.shapeRadius = 0.2f;
    ps.gravityModifier = gravity;
    // Particles already in the air keep their own path in the world when the item or jug that
    // emits them moves or tilts.
    ps.simulationSpace = ParticleSpace::World;
    o.SetActive(false);
    return o;
}

// The glow that shows an item has been picked (child 0 of every item).
void Highlight(World& w, GameObject& item, Vec3 middle, float radius) {
    // Call this before adding any other child, or the glow will not be child 0 and the positions
    // noted in Ingredient shift by one.
    auto glow = std::make_shared<Material>("Toy/UnlitTransparent");
    glow->SetColor({1.f, 0.95f, 0.55f, 0.3f});
    Shape(w, "Highlight", &item.transform(), MenuMeshes::Sphere(radius), glow, middle).SetActive(false);
}

// The stream an item pours, coloured like what is inside, off until poured.
void PourStream(World& w, GameObject& item, Vec3 mouth, Color color) {
    // Gravity of 1 makes the drops fall. The effects over the pot are made without it and keep the
    // default of 0.
    Effect(w, "Pour", &item.transform(), mouth, color, 60, 1.2f, 0.22f, {0.f, 0.f, 90.f}, 1.f);
}

// ---- The toys ----

using ToyLook = void (*)(World&, GameObject&);

// The roster's toys and their looks, the same as in the play scene.
ToyLook LookOf(std::string_view toy) {
    // Built on the first call and kept. The names must match the roster's spelling exactly, since
    // the search below compares whole strings.
    static const std::pair<std::string_view, ToyLook> kLooks[] = {
        {"Spinner", ToyLooks::Spinner},       {"Doggy", ToyLooks::Doggy},           {"Boat", ToyLooks::Boat},
        {"Plane", ToyLooks::Plane},           {"Cube", ToyLooks::Cube},             {"Robot", ToyLooks::Robot},
        {"WaterGun", ToyLooks::WaterGun},     {"PopRound", ToyLooks::PopRound},     {"PopHeart", ToyLooks::PopHeart},
        {"LightStar", ToyLooks::LightStar},   {"LightBall", ToyLooks::LightBall},   {"Penguin", ToyLooks::Penguin},
        {"SquishyBun", SquishyMeshes::SquishyBunLook},     {"SquishyCat", SquishyMeshes::SquishyCatLook},
        {"SquishyPeach", SquishyMeshes::SquishyPeachLook}, {"Jelly", ToyLooks::Jelly}};
    for (const auto& [name, look] : kLooks)
        if (name == toy) return look;
    // An unknown toy is not an error: BuildToy answers the null by making a plain coloured ball.
    return nullptr;
}

// Sets the object itself and then everything beneath it, because a layer given to a parent is not
// passed down to its children. Children added afterwards are not covered, so call it last.
void SetLayerBelow(GameObject& o, int layer) {
    o.layer = layer;
    for (Transform* child : o.transform().children()) SetLayerBelow(child->gameObject(), layer);
}

// A pop toy's look leaves its bubble places empty; the show puts a bubble on
// each, in the look the toy's bubbles have in play.
void FillBubblePlaces(World& w, GameObject& o, const std::shared_ptr<Material>& bubble) {
    if (o.name.rfind("Bubble", 0) == 0 && o.transform().childCount() == 0 && !o.GetComponent<MeshFilter>()) {
        o.transform().SetLocalEulerAngles({-90, 0, 0});
        o.AddComponent<MeshFilter>().SetSharedMesh(ToyLooks::Bubble());
        o.AddComponent<MeshRenderer>().SetSharedMaterial(bubble);
        return;
    }
    for (Transform* child : o.transform().children()) FillBubblePlaces(w, child->gameObject(), bubble);
}

// The toy under its holder: its look from the play scene's builders, about
// 1.2 units across with its middle at the holder, all on layer "Object".
GameObject& BuildToy(World& w, const ToyRoster::Toy& toy, Transform* holder) {
    GameObject& o = w.CreateObject(std::string(toy.name));
    o.transform().SetParent(holder, false);
    GameObject& look = w.CreateObject("Look");
    look.transform().SetParent(&o.transform(), false);
    look.transform().SetLocalPosition({0, -0.6f, 0});
    look.transform().SetLocalScale(Vec3(1.2f));
    // The looks face a camera looking along +z; the show's camera looks the other way.
    look.transform().SetLocalEulerAngles({0, 180, 0});
    if (ToyLook build = LookOf(toy.name)) {
        build(w, look);
        FillBubblePlaces(w, look, ToyLooks::BubbleLook(toy.name));
    } else {
        static const Color kColours[] = {P::kBerry, P::kSun, P::kMint};
        Shape(w, "Ball", &look.transform(), MenuMeshes::Sphere(0.5f), Lit(kColours[toy.category], 0.6f), {0, 0.5f, 0});
    }
    SetLayerBelow(o, Layers::kObject);
    return o;
}

// ---- The shelves ----

struct ItemColours {
    // The body colours the container, leaf, star or petals. The content colours the cap, the
    // poured stream, the leaf parts and the flower's middle.
    Color body, content;
};
// Per category, per ingredient shelf 1 to 4, three items of their own colour.
// The third shelf stands before the window, so its bodies keep clear of the
// sky's blue and the sun's yellow.
const ItemColours kItems[3][4][3] = {
    // plastic: bright and hard
    {{{{0.95f, 0.35f, 0.35f}, {1.f, 0.85f, 0.55f}}, {{0.35f, 0.6f, 0.95f}, {0.85f, 0.9f, 1.f}}, {{0.4f, 0.85f, 0.45f}, {0.95f, 0.95f, 0.7f}}},
     {{{0.98f, 0.7f, 0.2f}, {1.f, 0.55f, 0.2f}}, {{0.7f, 0.4f, 0.9f}, {0.85f, 0.6f, 1.f}}, {{0.2f, 0.8f, 0.8f}, {0.5f, 1.f, 0.95f}}},
     {{{1.f, 0.5f, 0.7f}, {1.f, 0.75f, 0.85f}}, {{0.3f, 0.45f, 0.95f}, {0.7f, 0.85f, 1.f}}, {{0.95f, 0.6f, 0.15f}, {1.f, 0.95f, 0.6f}}},
     {{{1.f, 0.4f, 0.55f}, {1.f, 0.9f, 0.3f}}, {{0.95f, 0.95f, 0.98f}, {1.f, 0.8f, 0.2f}}, {{0.55f, 0.5f, 1.f}, {1.f, 1.f, 1.f}}}},
    // rubber: deep and glossy
    {{{{0.8f, 0.2f, 0.3f}, {0.95f, 0.5f, 0.5f}}, {{0.2f, 0.35f, 0.8f}, {0.5f, 0.6f, 0.95f}}, {{0.15f, 0.6f, 0.3f}, {0.5f, 0.85f, 0.55f}}},
     {{{0.3f, 0.7f, 0.25f}, {0.4f, 0.9f, 0.3f}}, {{0.85f, 0.55f, 0.1f}, {1.f, 0.7f, 0.2f}}, {{0.6f, 0.25f, 0.6f}, {0.8f, 0.4f, 0.8f}}},
     {{{0.95f, 0.25f, 0.35f}, {1.f, 0.95f, 0.5f}}, {{0.95f, 0.55f, 0.05f}, {1.f, 0.7f, 0.4f}}, {{0.2f, 0.5f, 1.f}, {0.6f, 0.85f, 1.f}}},
     {{{0.9f, 0.3f, 0.5f}, {1.f, 0.85f, 0.3f}}, {{0.55f, 0.3f, 0.85f}, {1.f, 0.9f, 0.4f}}, {{0.95f, 0.6f, 0.15f}, {1.f, 1.f, 0.7f}}}},
    // squishy: soft pastels
    {{{{1.f, 0.78f, 0.82f}, {1.f, 0.9f, 0.92f}}, {{0.78f, 0.88f, 1.f}, {0.9f, 0.95f, 1.f}}, {{0.8f, 1.f, 0.85f}, {0.92f, 1.f, 0.94f}}},
     {{{0.6f, 0.9f, 0.55f}, {0.8f, 1.f, 0.7f}}, {{0.75f, 0.95f, 0.7f}, {0.9f, 1.f, 0.85f}}, {{0.55f, 0.8f, 0.6f}, {0.75f, 0.95f, 0.8f}}},
     {{{1.f, 0.95f, 0.6f}, {1.f, 1.f, 0.8f}}, {{1.f, 0.8f, 0.6f}, {1.f, 0.9f, 0.8f}}, {{0.68f, 0.52f, 1.f}, {0.9f, 0.85f, 1.f}}},
     {{{1.f, 0.7f, 0.85f}, {1.f, 0.95f, 0.6f}}, {{0.85f, 0.75f, 1.f}, {1.f, 0.95f, 0.7f}}, {{1.f, 0.85f, 0.65f}, {1.f, 1.f, 0.85f}}}},
};

// The ingredient of shelf `s`, slot k: its body and children as the
// ingredient phases reach them by position.
void Ingredient(World& w, GameObject& item, int category, int s, int k) {
    const ItemColours c = kItems[category][s - 1][k];
    switch (s) {
        case 1:  // a bottle: 0 glow, 1 cap, 2 pour
            Look(item, CauldronMeshes::Bottle(), Lit(c.body, 0.7f));
            Highlight(w, item, {0, 0.6f, 0}, 0.8f);
            Shape(w, "Cap", &item.transform(), MenuMeshes::Cylinder(0.15f, 0.18f), Lit(c.content, 0.5f), {0, 1.2f, 0});
            PourStream(w, item, {0, 1.2f, 0}, c.content);
            break;
        case 2:
            Highlight(w, item, {0, 0.5f, 0}, 0.75f);
            if (category == ToyRoster::kPlastic) {  // 0 glow, 1 pour, 2 flask, 3 cap
                PourStream(w, item, {0, 1.f, 0}, c.content);
                Shape(w, "Body", &item.transform(), CauldronMeshes::Flask(), Lit(c.body, 0.7f), Vec3(0));
                Shape(w, "Cap", &item.transform(), MenuMeshes::Cylinder(0.19f, 0.16f), Lit(c.content, 0.5f), {0, 1.f, 0});
            } else {  // a big leaf: 0 glow, 1 the leaf; squishy: 2 its parts
                Shape(w, "Leaf", &item.transform(), MenuMeshes::Sphere(0.5f), Lit(c.body, 0.5f), {0, 0.5f, 0},
                      {1.f, 0.25f, 0.55f}, {0, 0, 20});
                if (category == ToyRoster::kSquishy) {
                    GameObject& parts = Empty(w, "LeafParts", &item.transform(), {0, 0.5f, 0});
                    for (int p = 0; p < 4; ++p)
                        Shape(w, "LeafPart" + std::to_string(p), &parts.transform(), MenuMeshes::Sphere(0.2f),
                              Lit(c.content, 0.5f), {-0.3f + 0.2f * float(p), 0.05f * float(p % 2), 0.1f * float(p % 3)},
                              {1.f, 0.3f, 0.6f}, {0, 45.f * float(p), 0});
                    parts.SetActive(false);
                }
            }
            break;
        case 3:
            Highlight(w, item, {0, category == ToyRoster::kPlastic ? 0.45f : 0.75f, 0}, 0.8f);
            PourStream(w, item, {0, 0.9f, 0}, c.content);
            if (category == ToyRoster::kPlastic) {  // 0 glow, 1 pour, 2 tub with a lid that opens
                GameObject& tub = Empty(w, "Tub", &item.transform(), Vec3(0));
                auto& skin = tub.AddComponent<SkinnedMeshRenderer>();
                skin.SetSharedMesh(CauldronMeshes::Tub());
                skin.SetSharedMaterial(Lit(c.body, 0.6f));
            } else {  // a star: 0 glow, 1 sparkle, 2 the star
                // As big as the bottles beside it, its five points reaching
                // out from a round middle, so it reads as a star from the pot.
                GameObject& star = Empty(w, "Star", &item.transform(), {0, 0.75f, 0});
                auto look = Lit(c.body, 0.8f);
                Shape(w, "Middle", &star.transform(), MenuMeshes::Sphere(0.3f), look, Vec3(0), {1.f, 1.f, 0.6f});
                for (int p = 0; p < 5; ++p) {
                    const float a = glm::radians(72.f * float(p));
                    Shape(w, "Point" + std::to_string(p), &star.transform(), MenuMeshes::Sphere(0.5f), look,
                          {-0.42f * std::sin(a), 0.42f * std::cos(a), 0}, {0.3f, 0.62f, 0.2f}, {0, 0, 72.f * float(p)});
                }
            }
            break;
        default: {  // a flower: 0 glow, 1 the flower
            Highlight(w, item, {0, 0.6f, 0}, 0.75f);
            GameObject& flower = Empty(w, "Flower", &item.transform(), Vec3(0));
            Shape(w, "Stem", &flower.transform(), MenuMeshes::Cylinder(0.04f, 0.8f), Lit({0.3f, 0.7f, 0.3f}), Vec3(0));
            for (int p = 0; p < 6; ++p)
                Shape(w, "Petal" + std::to_string(p), &flower.transform(), MenuMeshes::Sphere(0.16f), Lit(c.body, 0.6f),
                      {0.2f * std::cos(float(p) * 1.047f), 0.95f, 0.2f * std::sin(float(p) * 1.047f)}, {1.f, 0.4f, 1.f});
            Shape(w, "Middle", &flower.transform(), MenuMeshes::Sphere(0.12f), Lit(c.content, 0.6f), {0, 0.97f, 0});
        }
    }
}

// One stirring stick: 0 glow, 1 its look; a trigger and a kinematic body
// for the show's contact.
void Stick(World& w, GameObject& item, int k) {
    // The item's origin is at one end of the stick, so the glow and the collider are both raised
    // by half the length to sit on its middle.
    Highlight(w, item, {0, kStickLength * 0.5f, 0}, 0.3f);
    BuildStickLook(w, k, &item.transform());
    auto& box = item.AddComponent<BoxCollider>();
    box.SetSize({0.4f, kStickLength, 0.4f});
    box.SetCenter({0, kStickLength * 0.5f, 0});
    box.SetTrigger(true);
    auto& body = item.AddComponent<Rigidbody>();
    // Kinematic and without gravity, the stick stays where its transform is put and does not fall
    // or get pushed by other bodies.
    body.SetKinematic(true);
    body.SetUseGravity(false);
    // Added to all four sticks, because any of them may be the one that is picked.
    item.AddComponent<Ending>();
}

// A pick button over slot `k` of the shelf: a soft disc that follows the
// slot on the screen. A finger wide (44 points on a phone) and no wider, so
// neighbouring sticks' discs stay apart on a 16:9 screen and on a tablet.
constexpr float kPickDiameter = 136.f;
void PickButton(World& w, GameObject& canvas, ShelfManager& shelf, int s, int k, GameObject& slot) {
    Image& disc = MakeDisc(w, canvas, "Shelf" + std::to_string(s) + "Btn" + std::to_string(k), {1.f, 1.f, 1.f, 0.18f},
                           {0.5f, 0.5f}, {0, 0}, kPickDiameter);
    Button& button = disc.gameObject().AddComponent<Button>();
    // Only the stick shelf takes picks at the start.
    button.interactable = s == 0;
    disc.gameObject().AddComponent<WorldAnchor>().target = slot;
    Ref<ShelfManager> manager = shelf;
    void (ShelfManager::*const handlers[])(int) = {&ShelfManager::gallary1, &ShelfManager::gallary2,
                                                   &ShelfManager::gallary3, &ShelfManager::gallary4,
                                                   &ShelfManager::gallary5};
    auto handler = handlers[s];
    button.onClick.AddListener([manager, handler, k] {
        if (manager) (manager.Get()->*handler)(k);
    });
    shelf.shelfbtns.push_back(disc.gameObject());
}

// The drop markers of shelves 2 to 4, in world space: entry 0 and entry 1.
struct DropPair {
    // World positions, turned into shelf-relative ones in BuildShelf.
    Vec3 first, second;
    Vec3 firstScale;
};
// The row for shelf s is s - 2. The meaning of the two entries is not the same throughout: shelf 2
// has the end point first, while shelves 3 and 4 have the point above first.
const DropPair kDrops[] = {
    {{0.3f, kBrewY - 0.4f, 0.f}, {0.3f, 9.3f, -0.5f}, Vec3(0.6f)},   // shelf 2: the leaf's end, above it
    {{0.2f, 9.5f, -0.3f}, {0.2f, kBrewY + 0.2f, 0.f}, Vec3(1.f)},    // shelf 3: above, then the star's end
    {{0.f, 9.2f, -0.3f}, {0.f, kBrewY + 0.2f, 0.1f}, Vec3(1.f)},     // shelf 4: above, then the flower's end
};

// Builds one complete shelf: the board, its items with a button for each and, from shelf 2 on, the
// drop markers. BuildBrewlorn wraps this in a function for each category and shelf, so it must not
// rely on anything local to that loop.
GameObject& BuildShelf(World& w, int category, int s) {
    GameObject& root = w.CreateObject(ShelfName(category, s));
    // The stick shelf is in place from the start. The others are made 30 units to the left, at x =
    // -29.7.
    root.transform().SetPosition(s == 0 ? kGallary : kGallary + kOffLeft);
    auto& shelf = root.AddComponent<ShelfManager>();
    Shape(w, "Plank", &root.transform(), MenuMeshes::Box({7.2f, 0.25f, 1.6f}), Lit({0.72f, 0.5f, 0.32f}, 0.2f),
          {0, -0.13f, 0});
    for (float x : {-3.2f, 3.2f})
        Shape(w, "Bracket", &root.transform(), MenuMeshes::Box({0.25f, 1.2f, 1.2f}), Lit({0.6f, 0.42f, 0.26f}, 0.2f),
              {x, -0.8f, 0.2f});
    // The buttons' canvas is a child of the shelf, so hiding the shelf hides its buttons with it.
    GameObject& canvas = CreateUiObject(w, "Buttons", &root.transform());
    canvas.AddComponent<Canvas>().sortingOrder = 1;
    // These counts must equal the lengths of kStickX and kItemX, which the loop reads by k.
    const int count = s == 0 ? 4 : 3;
    for (int k = 0; k < count; ++k) {
        const float x = s == 0 ? kStickX[k] : kItemX[k];
        const std::string id = "Shelf" + std::to_string(s) + "Item" + std::to_string(k);
        GameObject& item = Empty(w, id, &root.transform(), {x, 0, 0});
        if (s == 0)
            Stick(w, item, k);
        else
            Ingredient(w, item, category, s, k);
        shelf.ShelfItems.push_back(item);
        // The button stays over the item's place, not over the item once picked.
        GameObject& slot = Empty(w, "Slot" + std::to_string(k), &root.transform(), {x, s == 0 ? 1.4f : 0.6f, 0});
        PickButton(w, canvas, shelf, s, k, slot);
    }
    if (s >= 2) {
        const DropPair& d = kDrops[s - 2];
        // Taking away kGallary makes the marker right once the shelf stands there, not while it
        // waits off screen. For shelf 2 the first marker is (0.3, 6.3, 0) - (0.3, 8.6, 7.4) = (0,
        // -2.3, -7.4) in the shelf's space. This needs the shelf's root to stay unturned and
        // unscaled.
        GameObject& first = Empty(w, "DropMarker0", &root.transform(), d.first - kGallary);
        first.transform().SetLocalScale(d.firstScale);
        GameObject& second = Empty(w, "DropMarker1", &root.transform(), d.second - kGallary);
        // The list order gives the entry numbers 0 and 1 used in kDrops.
        shelf.positions = {first, second};
    }
    // Only the stick shelf starts active; the others also keep their buttons hidden this way.
    root.SetActive(s == 0);
    return root;
}

// ---- The cauldron's pieces ----

void BuildJug(World& w, Manager& m) {
    // The jug's local moves are measured from this stand. It puts the jug's
    // place beside the pot up in the air over the pot's left rim, clear of the
    // home button in the corner, with its foot as the pivot: the pouring tilt
    // lays it over to the right, so its mouth comes over the middle of the pot.
    GameObject& stand = Empty(w, "JugStand", nullptr, {0.05f, 6.19f, -4.03f});
    GameObject& jug = Empty(w, "Jug", &stand.transform(), {-12.f, 1.81f, 3.53f});
    // Turned round so that the pouring bend lowers the lip into the pot.
    GameObject& body = Empty(w, "JugBody", &jug.transform(), Vec3(0), {0, 180.f, 0});
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(CauldronMeshes::Jug());
    skin.SetSharedMaterial(Lit({0.55f, 0.8f, 0.98f}, 0.8f));
    // The stream leaves the bent lip along the neck; tilted, that is down
    // into the pot.
    Effect(w, "Stream", &jug.transform(), {0.6f, 2.3f, 0.f}, {0.6f, 0.85f, 1.f, 0.95f}, 90, 1.6f, 0.3f,
           {-60.f, 90.f, 0.f}, 1.f);
    m.Jug = jug;
    m.blendInComValue = 100;
    m.blendInComValue1 = 60;
    m.blendOutComValue = 0;
    m.blendOutComValue1 = 0;
    m.blendInSpeed = 0.5f;
    m.ease = Ease::OutQuad;
}

// Fills the pot and sets the controller's water, sand and effect fields. It runs only if the room
// has a pot. The floor is a child of the pot and uses the pot's scaled units, while the pieces
// after it are root objects placed in world units from kBrewY.
void BuildBrew(World& w, Manager& m, GameObject& pot) {
    // The menu's brew and its bubbles stay in the menu: this pot starts empty.
    for (const char* name : {"Brew", "BrewBubble0", "BrewBubble1", "BrewBubble2", "BrewSteam"})
        if (Transform* t = pot.transform().Find(name)) t->gameObject().SetActive(false);
    // The pot's floor closes the inner wall from below, so nothing under it
    // (the toys in their holders) shows before the show raises it.
    Shape(w, "PotFloor", &pot.transform(), MenuMeshes::Cylinder(0.42f, 0.01f), Lit({0.22f, 0.17f, 0.32f}, 0.2f),
          {0.f, 0.6f, 0.f});
    auto water = std::make_shared<Material>("Toy/Transparent");
    water->SetColor({0.45f, 0.75f, 0.95f, 0.85f});
    water->SetFloat("_Glossiness", 0.9f);
    // As a root object the disc is not enlarged by the pot's scale, so its own scale alone sets
    // its width: 0.1 × 3 = 0.3.
    GameObject& waterDisc = Shape(w, "Water", nullptr, MenuMeshes::Cylinder(0.1f, 0.02f), water, {0, kBrewY, 0}, {3.f, 1.f, 3.f});
    m.Water = waterDisc;
    m.Sand = Shape(w, "Sand", nullptr, CauldronMeshes::Mound(), Lit({0.93f, 0.82f, 0.55f}, 0.1f), {0, kBrewY - 0.1f, 0},
                   {6.f, 1.5f, 6.f});
    // From here to the end of the function the effects are made switched off, at heights from 6.7
    // to 7.2, so that they rise from the brew's surface. The controller's fields are what later
    // code uses to show them.
    m.Bulbuly = Effect(w, "Bulbuly", nullptr, {0, kBrewY, 0}, {0.85f, 1.f, 0.95f, 0.9f}, 12, 1.f, 0.35f);
    m.sandParticles = Effect(w, "sandParticles", nullptr, {0, kBrewY + 0.2f, 0}, {0.95f, 0.85f, 0.55f}, 30, 1.5f, 0.2f);
    m.WeatherParticles = Effect(w, "WeatherParticles", nullptr, {0, kBrewY + 0.2f, 0}, {0.6f, 0.95f, 0.6f}, 30, 1.5f, 0.25f);
    m.StarParticles = Effect(w, "StarParticles", nullptr, {0, kBrewY + 0.2f, 0}, {1.f, 0.9f, 0.3f}, 30, 2.f, 0.25f);
    m.flowerParticles = Effect(w, "flowerParticles", nullptr, {0, kBrewY + 0.2f, 0}, {1.f, 0.6f, 0.8f}, 30, 1.5f, 0.25f);
    m.smoke = Effect(w, "smoke", nullptr, {0, kBrewY + 0.3f, 0}, {0.9f, 0.9f, 1.f, 0.7f}, 20, 1.f, 1.2f);
    m.ElectricParticle = Effect(w, "ElectricParticle", nullptr, {0, kBrewY + 0.5f, 0}, {0.6f, 0.8f, 1.f}, 40, 3.f, 0.2f);
    m.FireParticle = Effect(w, "FireParticle", nullptr, {0, kBrewY + 0.3f, 0}, {1.f, 0.55f, 0.2f}, 60, 2.5f, 0.4f);
}

void BuildHand(World& w, Manager& m) {
    // The hand waits out of every view to the right and snaps beside the
    // shelf's upper right, inside the narrowest phone's view.
    GameObject& origin = Empty(w, "handOrigin", nullptr, {12.f, 12.f, 4.f});
    GameObject& snap = Empty(w, "handPOs", nullptr, {2.3f, 11.1f, 5.f}, {0, 0, 20.f});
    GameObject& hand = Empty(w, "hand", nullptr, origin.transform().position());
    // A magician's white glove with a pink cuff: palm, thumb and three
    // fingers under the palm; the middle finger on its own pivot snaps.
    auto glove = Lit({0.98f, 0.98f, 1.f}, 0.5f);
    auto finger = MenuMeshes::Sphere(0.5f);
    GameObject& palm = Shape(w, "Palm", &hand.transform(), MenuMeshes::Sphere(0.5f), glove, Vec3(0), {1.f, 1.05f, 0.5f});
    Shape(w, "Thumb", &palm.transform(), finger, glove, {-0.52f, 0.08f, 0.f}, {0.26f, 0.48f, 0.5f}, {0, 0, 45.f});
    Shape(w, "IndexFinger", &palm.transform(), finger, glove, {-0.3f, 0.68f, 0.f}, {0.25f, 0.6f, 0.5f}, {0, 0, 6.f});
    Shape(w, "RingFinger", &palm.transform(), finger, glove, {0.14f, 0.68f, 0.f}, {0.25f, 0.58f, 0.5f});
    Shape(w, "LittleFinger", &palm.transform(), finger, glove, {0.36f, 0.56f, 0.f}, {0.22f, 0.46f, 0.5f},
          {0, 0, -12.f});
    Shape(w, "Cuff", &palm.transform(), MenuMeshes::Cylinder(0.44f, 0.28f), Lit({0.93f, 0.32f, 0.55f}, 0.4f),
          {0.f, -0.62f, 0.f}, {1.f, 1.f, 2.f});
    GameObject& middle = Empty(w, "Finger", &hand.transform(), {-0.08f, 0.42f, 0});
    Shape(w, "FingerTip", &middle.transform(), finger, glove, {0, 0.33f, 0}, {0.26f, 0.66f, 0.26f});
    Effect(w, "Sparkle", &hand.transform(), {0, 0.8f, 0}, {1.f, 0.95f, 0.5f}, 0, 2.f, 0.2f).SetActive(true);
    hand.transform().GetChild(2)->gameObject().GetComponent<ParticleSystem>()->bursts.push_back({0.f, 25});
    hand.transform().GetChild(2)->gameObject().GetComponent<ParticleSystem>()->playOnAwake = false;

    auto snapClip = std::make_shared<AnimationClip>();
    snapClip->name = "Chuttki";
    snapClip->length = 0.3f;
    snapClip->tracks.push_back(AnimationTrack::Rotation("Finger", {{0.f, {0, 0, 0}}, {0.15f, {0, 0, -60}}, {0.3f, {0, 0, 10}}}));
    auto backClip = std::make_shared<AnimationClip>();
    backClip->name = "ChuttkiReverse";
    backClip->length = 0.3f;
    backClip->tracks.push_back(AnimationTrack::Rotation("Finger", {{0.f, {0, 0, 10}}, {0.3f, {0, 0, 0}}}));
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Chuttki", snapClip);
    controller->AddState("ChuttkiReverse", backClip);
    auto& animator = hand.AddComponent<Animator>();
    animator.controller = controller;
    animator.SetEnabled(false);
    m.hand = hand;
    m.handPOs = snap;
    m.handOrigin = origin;
}

// An animator's controller that plays one looping clip from the start.
std::shared_ptr<AnimatorController> Looping(const char* name, float length, std::vector<AnimationTrack> tracks) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = true;
    clip->tracks = std::move(tracks);
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState(name, clip);
    controller->defaultState = name;
    return controller;
}

// A pointing hand on the hint layer, kept over `point`.
GameObject& Hint(World& w, GameObject& layer, const std::string& name, GameObject& point) {
    GameObject& hint = MakeRect(w, layer, name, {0.5f, 0.5f}, {0, 0}, {200, 200}).gameObject();
    GameObject& bob = MakeRect(w, hint, "Bob", {0.5f, 0.5f}, {0, 0}, {200, 200}).gameObject();
    MakeLabel(w, bob, name + "Shadow", "☟", 170, {0.22f, 0.18f, 0.35f, 0.35f}, {0.5f, 0.5f}, {6, -6}, {200, 200});
    MakeLabel(w, bob, name + "Hand", "☟", 170, P::kWhite, {0.5f, 0.5f}, {0, 0}, {200, 200});
    hint.AddComponent<WorldAnchor>().target = point;
    // The hand taps the air above what it points at, so a child's eye finds it.
    static const std::shared_ptr<AnimatorController> tapping = Looping(
        "Tap", 0.9f, {AnimationTrack::Position("Bob", {{0.f, {0, 0, 0}}, {0.45f, {0, 40, 0}}, {0.9f, {0, 0, 0}}})});
    hint.AddComponent<Animator>().controller = tapping;
    hint.SetActive(false);
    return hint;
}

// A hand that presses on the pot and stays down while a disc swells under
// its finger: press here and keep holding. Kept over `point`; its finger
// reaches the point, so the hand stands above it.
GameObject& HoldHint(World& w, GameObject& layer, const std::string& name, GameObject& point) {
    GameObject& hint = MakeRect(w, layer, name, {0.5f, 0.5f}, {0, 0}, {300, 560}).gameObject();
    Image& ring = MakeDisc(w, hint, "Ring", {1.f, 0.85f, 0.3f, 0.6f}, {0.5f, 0.5f}, {0, 0}, 260);
    ring.raycastTarget = false;
    GameObject& bob = MakeRect(w, hint, "Bob", {0.5f, 0.5f}, {0, 0}, {260, 260}).gameObject();
    // The hand's outline drawn dark on a bright disc reads over the purple pot
    // and the blue brew alike.
    Image& back = MakeDisc(w, bob, name + "Back", {1.f, 1.f, 1.f, 0.92f}, {0.5f, 0.5f}, {0, 130}, 250);
    back.raycastTarget = false;
    MakeLabel(w, bob, name + "Hand", "☟", 200, P::kInk, {0.5f, 0.5f}, {0, 120}, {260, 260});
    hint.AddComponent<WorldAnchor>().target = point;
    static const std::shared_ptr<AnimatorController> holding = Looping(
        "PressAndHold", 2.2f,
        {AnimationTrack::Position(
             "Bob", {{0.f, {0, 60, 0}}, {0.35f, {0, 0, 0}}, {1.7f, {0, 0, 0}}, {2.f, {0, 60, 0}}, {2.2f, {0, 60, 0}}}),
         AnimationTrack::Scale(
             "Ring", {{0.f, Vec3(0.f)}, {0.35f, Vec3(0.3f)}, {1.7f, Vec3(1.f)}, {1.75f, Vec3(0.f)}, {2.2f, Vec3(0.f)}})});
    hint.AddComponent<Animator>().controller = holding;
    hint.SetActive(false);
    return hint;
}

void BuildInterface(World& w, Manager& m) {
    GameObject& hints = MakeCanvas(w, "Hints", 2);
    m.indication = Hint(w, hints, "indication", Empty(w, "indicationPoint", nullptr, kGallary + Vec3(kStickX[0], 4.6f, 0)));
    m.indication2 = Hint(w, hints, "indication2", Empty(w, "indication2Point", nullptr, kGallary + Vec3(kItemX[0], 2.6f, 0)));
    // The jug and the stirring both wait for a hold on the pot: one hand
    // shows it, over the pot's mouth, which both views keep in sight.
    m.Indication = HoldHint(w, hints, "Indication", Empty(w, "IndicationPoint", nullptr, {0.f, kBrewY, 0.f}));
    m.jugHint = m.Indication;

    GameObject& bar = MakeCanvas(w, "Bar", 3);
    GameObject& panel = MakeRect(w, bar, "FillBarPanel", {0.5f, 1.f}, {0, -330}, {760, 110}).gameObject();
    Image& back = MakeBox(w, panel, "FillBarBack", P::kWhite, {0.5f, 0.5f}, {0, 0}, {760, 110});
    back.raycastTarget = false;
    Image& fill = MakeBox(w, panel, "fillbar", P::kMint, {0.5f, 0.5f}, {0, 0}, {720, 70});
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(0);
    fill.raycastTarget = false;
    panel.SetActive(false);
    m.fillbar = fill.gameObject();
}

// The cauldron's own settings: the switches and links go to the controller.
void BuildSettings(World& w, Manager& m) {
    Ref<Manager> manager = m;
    // Looked up at each press and not stored, so a manager that appears or goes away later is
    // handled. Without one, the open and close buttons switch the panel directly.
    auto ui = [] { return UiManager::Instance.Get(); };
    GameObject& canvas = MakeCanvas(w, "CauldronCanvas", 5);
    Button& open = MakeButton(w, canvas, "SettingsBtn", "⚙", P::kGrape, {1.f, 1.f}, {-120, -120}, {150, 150}, 90);
    GameObject& top = MakeCanvas(w, "SettingsCanvas", 20);
    GameObject& panel = FillParent(w, top, "SettingsPanel").gameObject();
    // A half-clear dark sheet over the whole screen, behind the card, which dims the scene while
    // the settings are open.
    panel.AddComponent<Image>().color = {0.16f, 0.12f, 0.28f, 0.55f};
    panel.AddComponent<UiCheck>();
    Image& cardImage = MakeBox(w, panel, "SettingsCard", P::kCream, {0.5f, 0.5f}, {0, 0}, {920, 1260}, false);
    cardImage.sprite = MenuIcons::Card({920, 1260}, 80);
    GameObject& card = cardImage.gameObject();
    MakeLabel(w, card, "SettingsTitle", "Settings", 100, P::kGrape, {0.5f, 1.f}, {0, -110}, {700, 150},
              TextAnchor::MiddleCenter, true);
    Ref<GameObject> panelRef = panel;
    open.onClick.AddListener([ui, panelRef] {
        if (UiManager* u = ui())
            u->OpenPanel(panelRef.Get());
        else if (panelRef)
            panelRef->SetActive(true);
    });
    Button& close = MakeButton(w, card, "SettingsPanelClose", "✕", P::kBerry, {1.f, 1.f}, {-80, -80}, {120, 120}, 64);
    close.onClick.AddListener([ui, panelRef] {
        if (UiManager* u = ui())
            u->ClosePanel(panelRef.Get());
        else if (panelRef)
            panelRef->SetActive(false);
    });
    // One row per button. The three switches carry a flag and hang from the card's top edge with
    // negative offsets; the other buttons have no flag and are measured up from the bottom edge.
    struct Choice {
        const char* name;
        const char* label;
        void (Manager::*action)();
        Vec2 anchor, at, size;
        bool* flag;  // a switch's game-wide flag, shown by its "off" mark
    };
    const Choice choices[] = {
        {"SoundBtn", "♪", &Manager::Sounds, {0.5f, 1.f}, {-280, -390}, {220, 220}, &GameManager::soundOn},
        {"MusicBtn", "♫", &Manager::Music, {0.5f, 1.f}, {0, -390}, {220, 220}, &GameManager::musicnOn},
        {"VibrationBtn", "∿", &Manager::Vibrations, {0.5f, 1.f}, {280, -390}, {220, 220}, &GameManager::vibrationOn},
        {"PrivacyBtn", "Privacy", &Manager::privacyPolicy, {0.5f, 0.f}, {0, 520}, {620, 140}, nullptr},
        {"MoreGamesBtn", "More games", &Manager::MoreGames, {0.5f, 0.f}, {0, 350}, {620, 140}, nullptr},
        {"RateBtn", "Rate us  ★", &Manager::RateUs, {0.5f, 0.f}, {0, 180}, {620, 140}, nullptr},
    };
    for (const Choice& c : choices) {
        // The height picks the text size: the 220-high symbol buttons get 110 and the 140-high
        // worded ones get 60.
        Button& b = MakeButton(w, card, c.name, c.label, P::kGrape, c.anchor, c.at, c.size, c.size.y > 200 ? 110 : 60);
        // Stays empty for buttons without a flag. The listener then gets null from it and never
        // touches the flag pointer, which is null too.
        Ref<GameObject> mark;
        if (c.flag) {
            Image& off = MakeDisc(w, b.gameObject(), "Off", P::kBerry, {1.f, 1.f}, {-20, -20}, 100);
            off.raycastTarget = false;
            MakeLabel(w, off.gameObject(), "OffText", "OFF", 30, P::kWhite, {0.5f, 0.5f}, {0, 0}, {100, 100},
                      TextAnchor::MiddleCenter, true);
            // The switches ride from scene to scene: show them as they stand.
            off.gameObject().SetActive(!*c.flag);
            mark = off.gameObject();
        }
        // The action and the flag pointer are copied because the table is local, while the
        // listener lives on. The flags themselves are static members, so the pointer stays valid.
        auto action = c.action;
        bool* flag = c.flag;
        // The action comes first and the flag is read last, so the mark shows the setting as the
        // press has left it.
        b.onClick.AddListener([manager, action, mark, flag] {
            if (manager) (manager.Get()->*action)();
            vibratoins::Vibrate();
            if (GameObject* o = mark.Get()) o->SetActive(!*flag);
        });
    }
    // Hidden only after its contents are built; the open button shows it.
    panel.SetActive(false);
    m.privacyPolicyLink = MenuChoices::kPrivacyPolicyLink;
    m.moreGamesLink = MenuChoices::kMoreGamesLink;
    m.rateUsBase = MenuChoices::kRateUsBase;
}

GameObject* RootNamed(World& w, std::string_view name) {
    // Searches root objects alone and returns the first match, or null if there is none. Objects
    // nested under a root are not found.
    for (GameObject* o : w.RootObjects())
        if (o->name == name) return o;
    return nullptr;
}

}  // namespace

std::string ShelfName(int category, int shelf) {
    // Category 1 with shelf 2 gives "RubberShelf2". A category outside 0 to 2 becomes "Unknown"
    // instead of reading past the table, while the shelf number is used as given.
    const char* kind = category >= 0 && category < 3 ? kCategoryNames[category] : "Unknown";
    return std::string(kind) + "Shelf" + std::to_string(shelf);
}

void BuildBrewlorn(World& w) {
    w.CreateObject("Haptics").AddComponent<vibratoins>();

    // ---- The room and the pot, from the menu ----
    MenuRoom room = BuildMenuRoom(w, MenuChoices::kRooms);
    if (GameObject* all = RootNamed(w, "Environments")) all->transform().SetLocalScale(Vec3(kRoomScale));
    GameObject* pot = RootNamed(w, "Pot");
    if (pot) {
        // The pot is a root of its own and is not covered by the scaling of "Environments", so it
        // is placed and enlarged separately. The same goes for the fill light below.
        pot->transform().SetPosition(kPotAt);
        pot->transform().SetLocalScale(Vec3(kPotScale));
    }
    if (GameObject* fill = RootNamed(w, "Fill Light")) {
        fill->transform().SetPosition({-10.f, 14.f, -14.f});
        fill->GetComponent<Light>()->range = 48.f;
    }
    GameObject* camera = RootNamed(w, "Main Camera");
    // From here on the camera goes by this name, so a search for "Main Camera" has to come before
    // this line.
    camera->name = "cmera";
    camera->transform().SetPosition(kStartView.at);
    camera->transform().LookAt(kStartView.lookAt);

    // ---- The toy chooser and the shelf builder come first: the shelves
    // follow the category the chooser settles on ----
    auto& chooser = w.CreateObject("ShowToy").AddComponent<ShowToy>();
    auto& shelves = w.CreateObject("Shelfgenerator").AddComponent<Shelfgenerator>();
    for (int c = 0; c < ToyRoster::kCategories; ++c) {
        ListOfList list;
        list.TypeName = kCategoryNames[c];
        // Five entries per category, the sticks first and then the four ingredient shelves, so the
        // list index equals the shelf number. The loop values are captured by copy because the
        // function is called after the loop has moved on.
        for (int s = 0; s < 5; ++s) list.ShelfType.push_back({ShelfName(c, s), [c, s](World& world) -> GameObject& {
                                                                   return BuildShelf(world, c, s);
                                                               }});
        shelves.listOfShelfs.push_back(std::move(list));
    }

    // ---- The controller on the press area round the pot ----
    GameObject& area = Empty(w, "PressArea", nullptr, {0.f, 6.f, 0.f});
    // The box is centred on the area at height 6, so it covers heights 4.1 to 7.9 and reaches 2.8
    // to either side. It sits on the same object as the controller.
    auto& box = area.AddComponent<BoxCollider>();
    box.SetSize({5.6f, 3.8f, 5.6f});
    Manager& m = area.AddComponent<Manager>();
    // Can be set only now, because the shelf builder is made before the controller exists.
    shelves.handOff = m;
    m.cmera = *camera;
    // Despite its name this field takes a copy of the list of pot textures, not the pot object.
    // The material they are meant for follows on the next line.
    m.pot = {PotTextures::All().begin(), PotTextures::All().end()};
    m.potmat = room.potMaterial;
    for (GameObject* env : room.environments) m.bgAndtable.push_back(*env);

    m.CamPos = Marker(w, "CamPos", kToyView);
    m.CamPos1 = Marker(w, "CamPos1", kWorkingView);
    m.CamPosZoom = Marker(w, "CamPosZoom", kCloseView);
    // Stands exactly at kGallary, the point from which the drop markers are measured, so a shelf
    // brought here has its markers in the right world places.
    m.Gallarypos = Empty(w, "Gallarypos", nullptr, kGallary);
    m.ingridiantPos = Empty(w, "ingridiantPos", nullptr, {0.6f, 8.4f, 0.f});
    GameObject& rest = Empty(w, "MStickPoS", nullptr, {2.6f, 4.f, -3.f}, {0, 0, 12.f});
    // The stick's rest ends the run once the last ingredient has dissolved:
    // a trigger the stick touches on its way back, off until then.
    rest.tag = "Finish";
    // A cube of 0.6 around the resting place, and a trigger so that it reports contact without
    // blocking the stick.
    auto& finish = rest.AddComponent<BoxCollider>();
    finish.SetSize(Vec3(0.6f));
    finish.SetTrigger(true);
    rest.SetActive(false);
    m.MStickPoS = rest;
    m.MStickPoS1 = Empty(w, "MStickPoS1", nullptr, {1.8f, 9.f, -0.5f}, {0, 0, 25.f});
    m.MStickPoS2 = Empty(w, "MStickPoS2", nullptr, {0.6f, 5.6f, 0.f}, {0, 0, 20.f});
    m.MStickPoS3 = Empty(w, "MStickPoS3", nullptr, {1.2f, 8.5f, -0.4f}, {0, 0, 20.f});
    m.MStickPoS4 = Empty(w, "MStickPoS4", nullptr, {2.8f, 9.5f, -0.8f}, {0, 0, 15.f});
    m.StickParent = Empty(w, "StickParent", nullptr, {0.f, 7.f, 0.f});
    // Same place and rotation as StickParent, so a local pose means the same under either parent
    // as long as neither has been moved.
    m.SticksecondParent = Empty(w, "SticksecondParent", nullptr, {0.f, 7.f, 0.f});
    m.ToyPOs = Empty(w, "ToyPOs", nullptr, {0.f, 8.6f, 0.f});
    // This is the very point kToyView looks at, so a toy placed here is in the middle of that
    // view. The half turn and the one inside BuildToy add up to a full turn, which leaves the look
    // facing a camera that looks along +z.
    m.ToyPOs1 = Empty(w, "ToyPOs1", nullptr, {0.f, 9.5f, -2.f}, {0, 180.f, 0});
    BuildJug(w, m);
    if (pot) BuildBrew(w, m, *pot);
    BuildHand(w, m);
    BuildInterface(w, m);
    BuildSettings(w, m);

    // ---- The toys, in their holders inside the pot below the brew ----
    chooser.toysCategories.resize(ToyRoster::kCategories);
    chooser.toysCategoriesTemp.resize(ToyRoster::kCategories);
    m.toysCategories.resize(ToyRoster::kCategories);
    GameObject& toys = Empty(w, "Toys", nullptr, Vec3(0));
    for (const ToyRoster::Toy& toy : ToyRoster::kToys) {
        // At 5.2 a toy 1.2 units tall reaches from 4.6 to 5.8. The pot's floor lies at 4 + 0.6 ×
        // 3.12 = 5.87, just above it, so raising the holder or enlarging the toy would let it show
        // through.
        GameObject& holder = Empty(w, std::string(toy.name) + "Holder", &toys.transform(), {0.f, 5.2f, 0.f});
        holder.layer = Layers::kObject;
        GameObject& body = BuildToy(w, toy, &holder.transform());
        body.SetActive(false);
        chooser.toysCategories[size_t(toy.category)].Toy.push_back(body);
        // The chooser and the controller list the same objects in the same order, so a category
        // and index picked in one are valid in the other.
        m.toysCategories[size_t(toy.category)].Toy.push_back(body);
    }

    // ---- The snapshot camera: toys alone, on a clear background ----
    GameObject& snapshot = Marker(w, "SnapshotCamera", kToyView);
    auto& snapCam = snapshot.AddComponent<Camera>();
    // One bit for the toys' layer, which leaves out the room, the pot and the shelves. It relies
    // on SetLayerBelow having reached every part of a toy.
    snapCam.cullingMask = 1u << Layers::kObject;
    snapCam.clearFlags = CameraClearFlags::SolidColor;
    // Zero alpha, so the area around the toy stays transparent in the picture.
    snapCam.backgroundColor = {0, 0, 0, 0};
    snapCam.fieldOfView = 40.f;
    // Disabled so that it does not draw over the main view; the ScreenShoot component holds it for
    // taking the picture.
    snapCam.SetEnabled(false);
    snapshot.AddComponent<ScreenShoot>().cam = snapCam;
}

}  // namespace tb

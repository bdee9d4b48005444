/*
 * Builds the toys and props by hanging simple coloured shapes under a root object the caller
 * supplies. Most parts go through Part, which makes a child object with a mesh and a material; Lit
 * makes that material. Meshes made here are built on first use and kept in function statics, so
 * all toys share them, while Lit gives a new material on each call. For the pop toys, BubbleRim
 * cuts the holes in the body, Bubble supplies the mesh that fills one, and PopBody leaves bare
 * objects marking where bubbles sit. Builders only add to the root, so a second call on the same
 * root would double its parts.
 */
#include "assets/ToyLooks.h"

#include <cmath>
#include <numbers>

#include "assets/JellyMesh.h"
#include "assets/MenuMeshes.h"
#include "assets/Slab.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace tb::ToyLooks {
namespace {

namespace M = MenuMeshes;
constexpr float kPi = std::numbers::pi_v<float>;
// A shape turned round y, laid on its back to face the camera.
constexpr Vec3 kFacing{-90.f, 0.f, 0.f};

constexpr Color kWhite{1, 1, 1, 1}, kInk{0.2f, 0.18f, 0.3f, 1}, kOrange{1, 0.6f, 0.2f, 1};

// The sphere has radius 0.5, so a part's scale reads directly as its diameters: a scale of {0.7,
// 0.45, 0.45} is 0.7 wide. The mesh is shared by all toys for the life of the program, so changing
// its vertices would change every ball.
std::shared_ptr<Mesh> Ball() {
    static auto mesh = M::Sphere(0.5f);
    return mesh;
}
std::shared_ptr<Mesh> Block() {
    static auto mesh = M::Box(Vec3(1.f));
    return mesh;
}
// Diameter 1 and height 1 along y, so x and z of a part's scale are its diameter and y its
// thickness, also after a turn, because scale applies before rotation.
std::shared_ptr<Mesh> Disc() {
    static auto mesh = M::Cylinder(0.5f, 1.f);
    return mesh;
}

// Two dark eyes and a smile-ish mouth on a face at `centre`, facing -z.
void Face(World& w, GameObject& root, Vec3 centre, float size) {
    // All offsets and sizes are multiplied by `size`, so the face keeps its proportions: at 0.3
    // the eyes sit 0.084 either side of the centre, at 0.4 they sit 0.112. The centre has to lie
    // at the front surface of the body, or the features sink into it.
    auto ink = Lit(kInk, 0.8f);
    Part(w, root, "EyeLeft", Ball(), ink, centre + Vec3(-0.28f, 0.12f, 0) * size, Vec3(0.14f, 0.18f, 0.08f) * size);
    Part(w, root, "EyeRight", Ball(), ink, centre + Vec3(0.28f, 0.12f, 0) * size, Vec3(0.14f, 0.18f, 0.08f) * size);
    Part(w, root, "Mouth", Ball(), Lit({0.9f, 0.35f, 0.45f, 1}), centre + Vec3(0, -0.14f, 0) * size,
         Vec3(0.2f, 0.08f, 0.06f) * size);
}

}  // namespace

// Makes a separate material per call, so a caller may go on to change it (as Coin does) without
// touching other toys. Parts that should share one keep the pointer in a local and pass it
// repeatedly.
std::shared_ptr<Material> Lit(Color color, float gloss) {
    auto m = std::make_shared<Material>("Toy/Lit");
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject& Part(World& world, GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vec3 position, Vec3 scale, Vec3 euler) {
    // Position, scale and turn are relative to the parent, so a scaled parent also scales and
    // stretches its children (see the head in Robot). Callers go on using the returned reference
    // while they create more objects, which relies on the world keeping objects at a fixed
    // address.
    GameObject& o = world.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
}

// ---- Plastic ----

void Spinner(World& w, GameObject& root) {
    // What turns hangs under the rotor, whose origin is the hub's centre, so turning that one
    // object about z spins the arms about the hub. The pin belongs to the root and stays still.
    GameObject& rotor = w.CreateObject("Rotor", &root.transform());
    rotor.transform().SetLocalPosition({0, 0.55f, 0});
    auto pink = Lit({0.95f, 0.35f, 0.6f, 1}, 0.8f), gold = Lit({1, 0.82f, 0.3f, 1}, 0.9f);
    Part(w, rotor, "Hub", Disc(), gold, {0, 0, 0.06f}, {0.22f, 0.12f, 0.22f}, kFacing);
    for (int i = 0; i < 3; ++i) {
        // The arms point at 90, 210 and 330 degrees, so the first stands straight up.
        const float a = float(i) * 2 * kPi / 3 + kPi / 2;
        const Vec3 at(std::cos(a) * 0.3f, std::sin(a) * 0.3f, 0);
        // Centred halfway out at 0.15 and 0.32 long, the arm runs from just past the middle to
        // just past the lobe's centre at 0.3. A block's long side is its y, which already points
        // at 90 degrees, hence the turn of the angle less 90.
        Part(w, rotor, "Arm" + std::to_string(i), Block(), pink, at * 0.5f, {0.16f, 0.32f, 0.08f},
             {0, 0, glm::degrees(a) - 90.f});
        Part(w, rotor, "Lobe" + std::to_string(i), Disc(), pink, at + Vec3(0, 0, 0.05f), {0.26f, 0.1f, 0.26f}, kFacing);
        // Thicker than the lobe (0.12 against 0.1) and set 0.01 nearer the camera, so its front
        // stands proud of the lobe's instead of flickering in the same plane.
        Part(w, rotor, "Weight" + std::to_string(i), Disc(), gold, at + Vec3(0, 0, 0.04f), {0.13f, 0.12f, 0.13f}, kFacing);
    }
    Part(w, root, "Pin", Disc(), Lit({0.6f, 0.6f, 0.7f, 1}), {0, 0, 0.1f}, {0.05f, 0.55f, 0.05f});
}

void Doggy(World& w, GameObject& root) {
    GameObject& body = w.CreateObject("Body", &root.transform());
    auto fur = Lit({0.86f, 0.62f, 0.4f, 1}, 0.3f), dark = Lit({0.55f, 0.35f, 0.22f, 1}, 0.3f);
    Part(w, body, "Belly", Ball(), fur, {0, 0.35f, 0.1f}, {0.7f, 0.45f, 0.45f});
    Part(w, body, "Head", Ball(), fur, {0, 0.72f, -0.05f}, {0.48f, 0.44f, 0.42f});
    Part(w, body, "Snout", Ball(), Lit({0.95f, 0.85f, 0.7f, 1}), {0, 0.64f, -0.24f}, {0.22f, 0.16f, 0.16f});
    Part(w, body, "Nose", Ball(), Lit(kInk, 0.9f), {0, 0.68f, -0.32f}, Vec3(0.07f));
    // The turns of -20 and 20 degrees lean the ears' tops in towards the head and flare their
    // lower ends outwards.
    Part(w, body, "EarLeft", Ball(), dark, {-0.24f, 0.8f, -0.02f}, {0.12f, 0.3f, 0.1f}, {0, 0, -20});
    Part(w, body, "EarRight", Ball(), dark, {0.24f, 0.8f, -0.02f}, {0.12f, 0.3f, 0.1f}, {0, 0, 20});
    Part(w, body, "EyeLeft", Ball(), Lit(kInk, 0.9f), {-0.1f, 0.78f, -0.24f}, Vec3(0.06f));
    Part(w, body, "EyeRight", Ball(), Lit(kInk, 0.9f), {0.1f, 0.78f, -0.24f}, Vec3(0.06f));
    // Bit 0 of the index picks the side and the half picks the end: legs 0 and 1 are the left and
    // right front ones at z -0.05, legs 2 and 3 the back ones at 0.25. The front is -z, where the
    // snout is.
    for (int i = 0; i < 4; ++i)
        Part(w, body, "Leg" + std::to_string(i), Ball(), dark, {i % 2 ? 0.2f : -0.2f, 0.1f, i < 2 ? -0.05f : 0.25f},
             {0.14f, 0.22f, 0.14f});
    Part(w, body, "Tail", Ball(), dark, {0, 0.45f, 0.34f}, {0.08f, 0.08f, 0.22f}, {-30, 0, 0});
}

void Penguin(World& w, GameObject& root) {
    GameObject& body = w.CreateObject("Body", &root.transform());
    Part(w, body, "Back", Ball(), Lit({0.18f, 0.2f, 0.32f, 1}, 0.6f), {0, 0.45f, 0}, {0.56f, 0.9f, 0.5f});
    // The belly shows because it reaches further forward than the back: -0.1 - 0.34 / 2 = -0.27
    // against -0.25. Making the back deeper or moving the belly back would hide it.
    Part(w, body, "Belly", Ball(), Lit(kWhite, 0.4f), {0, 0.4f, -0.1f}, {0.42f, 0.7f, 0.34f});
    Part(w, body, "Beak", Ball(), Lit(kOrange, 0.6f), {0, 0.66f, -0.26f}, {0.12f, 0.07f, 0.12f});
    Part(w, body, "EyeLeft", Ball(), Lit(kInk, 0.9f), {-0.09f, 0.74f, -0.22f}, Vec3(0.06f));
    Part(w, body, "EyeRight", Ball(), Lit(kInk, 0.9f), {0.09f, 0.74f, -0.22f}, Vec3(0.06f));
    Part(w, body, "WingLeft", Ball(), Lit({0.18f, 0.2f, 0.32f, 1}), {-0.3f, 0.42f, 0}, {0.1f, 0.45f, 0.22f}, {0, 0, -15});
    Part(w, body, "WingRight", Ball(), Lit({0.18f, 0.2f, 0.32f, 1}), {0.3f, 0.42f, 0}, {0.1f, 0.45f, 0.22f}, {0, 0, 15});
    Part(w, body, "FootLeft", Ball(), Lit(kOrange), {-0.12f, 0.02f, -0.1f}, {0.16f, 0.05f, 0.2f});
    Part(w, body, "FootRight", Ball(), Lit(kOrange), {0.12f, 0.02f, -0.1f}, {0.16f, 0.05f, 0.2f});
}

void Boat(World& w, GameObject& root) {
    GameObject& body = w.CreateObject("Body", &root.transform());
    Part(w, body, "Hull", Ball(), Lit({0.9f, 0.3f, 0.3f, 1}, 0.7f), {0, 0.16f, 0}, {1.0f, 0.36f, 0.42f});
    Part(w, body, "Deck", Block(), Lit({0.95f, 0.85f, 0.6f, 1}), {0, 0.28f, 0}, {0.8f, 0.04f, 0.3f});
    Part(w, body, "Mast", Disc(), Lit({0.6f, 0.4f, 0.25f, 1}), {0, 0.28f, 0}, {0.04f, 0.7f, 0.04f});
    // The sail's near edge lies at 0.16 - 0.3 / 2 = 0.01 and the flag's at 0, both within the
    // mast's radius of 0.02, so neither hangs free of it.
    Part(w, body, "Sail", Block(), Lit(kWhite, 0.2f), {0.16f, 0.62f, 0}, {0.3f, 0.5f, 0.02f});
    Part(w, body, "Flag", Block(), Lit({0.3f, 0.6f, 1, 1}), {0.06f, 1.0f, 0}, {0.12f, 0.08f, 0.02f});
}

void Plane(World& w, GameObject& root) {
    GameObject& body = w.CreateObject("Body", &root.transform());
    auto blue = Lit({0.35f, 0.6f, 0.95f, 1}, 0.7f), yellow = Lit({1, 0.82f, 0.3f, 1}, 0.7f);
    Part(w, body, "Fuselage", Ball(), blue, {0, 0.4f, 0}, {0.95f, 0.3f, 0.3f});
    Part(w, body, "Wing", Block(), yellow, {0.02f, 0.42f, 0}, {0.3f, 0.04f, 0.9f});
    Part(w, body, "TopWing", Block(), yellow, {0.02f, 0.62f, 0}, {0.28f, 0.04f, 0.8f});
    Part(w, body, "Tail", Block(), yellow, {-0.42f, 0.56f, 0}, {0.14f, 0.24f, 0.03f});
    // The plane points along +x, side on to the camera. The fuselage ends at 0.95 / 2 = 0.475, so
    // a propeller at 0.5 clears its tip.
    Part(w, body, "Propeller", Block(), Lit(kInk), {0.5f, 0.4f, 0}, {0.03f, 0.4f, 0.06f});
    Part(w, body, "Window", Ball(), Lit({0.8f, 0.95f, 1, 1}, 0.9f), {0.12f, 0.52f, -0.1f}, {0.16f, 0.12f, 0.1f});
    Part(w, body, "Wheels", Disc(), Lit(kInk), {0.1f, 0.2f, 0}, {0.12f, 0.5f, 0.12f}, {90, 0, 0});
}

// A cube's sticker: a unit block whose face towards -z (sub-mesh 0) takes the
// sticker's colour and whose rims (sub-mesh 1) take the core's, so a rim seen
// edge-on past the core's edge shows dark on dark, not a crawling bright line.
std::shared_ptr<Mesh> Sticker() {
    static std::shared_ptr<Mesh> mesh = [] {
        auto m = M::Box(Vec3(1.f));
        // Copied before the sub-meshes are divided anew, because the spans below read from it
        // while the mesh's own lists are being replaced.
        const std::vector<int> all = m->GetAllTriangles();
        m->SetSubMeshCount(2);
        // Six indices are the two triangles of one face. This depends on the order in which Box
        // lays its faces: were that to change, the colour would land on another side.
        m->SetTriangles(std::span(all).first(6), 0);  // Box lays its -z face first
        m->SetTriangles(std::span(all).subspan(6), 1);
        m->name = "Sticker";
        return m;
    }();
    return mesh;
}

void Cube(World& w, GameObject& root) {
    // A 3 x 3 x 3 puzzle: a dark core with a coloured tile per square of each face.
    GameObject& body = w.CreateObject("Body", &root.transform());
    auto ink = Lit(kInk, 0.3f);
    // Half the core is 0.39. A tile centred at 0.392 and 0.02 thick spans 0.382 to 0.402, so it is
    // sunk into the core and stands out by 0.012. Change the core's size and the 0.392 together.
    Part(w, body, "Core", Block(), ink, {0, 0, 0}, Vec3(0.78f));
    const Color colors[6] = {{0.95f, 0.3f, 0.3f, 1}, {1, 0.6f, 0.2f, 1}, {1, 0.9f, 0.3f, 1},
                             {0.3f, 0.8f, 0.45f, 1}, {0.3f, 0.55f, 1, 1}, {1, 1, 1, 1}};
    // Colours, normals and turns go by the same face index, so reordering one of the three means
    // reordering all.
    const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // Turns that bring a sticker's -z face round to each face's normal.
    const Vec3 turns[6] = {{0, 0, 0}, {0, 180, 0}, {0, -90, 0}, {0, 90, 0}, {90, 0, 0}, {-90, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        auto tile = Lit(colors[f], 0.7f);
        const Vec3 n = normals[f];
        // Two axes that span the face. On the top and bottom faces the normal is parallel to y,
        // the cross product would be zero and normalising it would give NaN, so x is used there
        // instead.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::normalize(glm::cross(Vec3(0, 1, 0), n));
        const Vec3 v = glm::cross(n, u);
        for (int i = 0; i < 9; ++i) {
            // The remainder picks the column and the quotient the row, each -1, 0 or 1. On face 0,
            // where u is -x and v is +y, tile 0 lands at (0.25, -0.25, -0.392). Steps of 0.25 with
            // tiles 0.22 wide leave dark gaps of 0.03.
            const Vec3 at = n * 0.392f + u * (float(i % 3 - 1) * 0.25f) + v * (float(i / 3 - 1) * 0.25f);
            GameObject& sticker = Part(w, body, "Tile" + std::to_string(f * 9 + i), Sticker(), tile, at,
                                       {0.22f, 0.22f, 0.02f}, turns[f]);
            // Part sets a single material, but the sticker has two sub-meshes. The list follows
            // their order: colour for the front, core ink for the rims.
            sticker.GetComponent<MeshRenderer>()->SetSharedMaterials({tile, ink});
        }
    }
}

void Robot(World& w, GameObject& root) {
    auto grey = Lit({0.7f, 0.75f, 0.85f, 1}, 0.8f), teal = Lit({0.3f, 0.8f, 0.8f, 1}, 0.8f);
    GameObject& body = Part(w, root, "Body", Block(), grey, {0, 0.62f, 0}, {0.46f, 0.44f, 0.32f});
    (void)body;
    GameObject& head = Part(w, root, "Head", Block(), teal, {0, 1.08f, 0}, {0.34f, 0.3f, 0.28f});
    // Measured in the head's scaled space: z of -0.52 times the head's depth of 0.28 is -0.146,
    // just in front of the head's face at -0.14. Resizing the head carries the eyes and antenna
    // along.
    Part(w, head, "Eyes", Block(), Lit({1, 0.9f, 0.3f, 1}, 0.9f), {0, 0.05f, -0.52f}, {0.7f, 0.2f, 0.05f});
    Part(w, head, "Antenna", Ball(), Lit({0.95f, 0.3f, 0.4f, 1}), {0, 0.7f, 0}, {0.25f, 0.3f, 0.25f});
    Part(w, root, "ArmLeft", Block(), teal, {-0.36f, 0.66f, 0}, {0.14f, 0.4f, 0.14f});
    Part(w, root, "ArmRight", Block(), teal, {0.36f, 0.66f, 0}, {0.14f, 0.4f, 0.14f});
    Part(w, root, "LegLeft", Block(), grey, {-0.13f, 0.18f, 0}, {0.16f, 0.34f, 0.18f});
    Part(w, root, "LegRight", Block(), grey, {0.13f, 0.18f, 0}, {0.16f, 0.34f, 0.18f});
}

void WaterGun(World& w, GameObject& root) {
    auto green = Lit({0.35f, 0.85f, 0.5f, 1}, 0.8f), orange = Lit(kOrange, 0.8f);
    Part(w, root, "Barrel", Block(), green, {-0.05f, 0.55f, 0}, {0.7f, 0.2f, 0.2f});
    // A turn of 90 degrees about z points the disc's axis along -x. The barrel ends at -0.05 -
    // 0.35 = -0.4, exactly where the nozzle is placed.
    Part(w, root, "Nozzle", Disc(), orange, {-0.4f, 0.55f, 0}, {0.1f, 0.1f, 0.1f}, {0, 0, 90});
    Part(w, root, "Handle", Block(), orange, {0.18f, 0.3f, 0}, {0.16f, 0.34f, 0.16f}, {0, 0, -15});
    Part(w, root, "Tank", Ball(), Lit({0.5f, 0.8f, 1, 1}, 0.9f), {0.1f, 0.78f, 0}, Vec3(0.26f));
    Part(w, root, "Trigger", Block(), Lit(kInk), {0.06f, 0.38f, 0}, {0.05f, 0.1f, 0.05f});
}

// ---- Pop toys ----

namespace {

// A bubble's profile from its rim to its middle: a quarter ellipse of the
// bubble's radius, `height` high (below the face when negative).
std::vector<Vec2> BubbleProfile(float height) {
    // Nine points, from (radius, 0) at the rim to the middle at full height. The number of points
    // doesn't depend on the height, which Bubble needs to pair the vertices of dome and hollow.
    std::vector<Vec2> profile;
    for (int i = 0; i <= 8; ++i) {
        const float a = float(i) / 8.f * kPi / 2;
        profile.push_back({kBubbleRadius * std::cos(a), height * std::sin(a)});
    }
    return profile;
}

}  // namespace

std::shared_ptr<Mesh> Bubble() {
    static std::shared_ptr<Mesh> mesh = [] {
        // A dome round y (later laid on its back). Pressed in, it turns inside
        // out into a hollow below the face: the hollow is the same lathe with
        // the height below, so its normals face into it (up and towards the
        // middle) and light it as a dimple, and its rim stays on the face.
        auto m = M::Lathe(BubbleProfile(kBubbleHeight), kBubbleSegments);
        const auto hollow = M::Lathe(BubbleProfile(-kBubbleDepth), kBubbleSegments);
        // A blend shape stores differences per vertex, so dome and hollow must have the same
        // vertices in the same order. They do because both use the same profile steps and segment
        // count; give one a different count and the loop pairs the wrong points or reads past the
        // end.
        std::vector<glm::vec3> delta(m->vertices().size()), turn(m->vertices().size());
        for (size_t i = 0; i < delta.size(); ++i) {
            delta[i] = hollow->vertices()[i] - m->vertices()[i];
            turn[i] = hollow->normals()[i] - m->normals()[i];
        }
        m->AddBlendShape("PressedIn", delta, turn);
        m->name = "Bubble";
        return m;
    }();
    return mesh;
}

// Any name other than "PopHeart" gets the round toy's colour. Both materials are shared by all
// callers, so changing a returned one recolours every bubble of that kind.
std::shared_ptr<Material> BubbleLook(std::string_view toy) {
    static const auto round = Lit({0.55f, 0.95f, 0.8f, 1}, 0.8f), heart = Lit({1, 0.85f, 0.4f, 1}, 0.8f);
    return toy == "PopHeart" ? heart : round;
}

// The corners run anticlockwise from +x, and the first isn't repeated at the end. Radius and
// segment count are the same as the bubble mesh's, so the hole and the rim that covers it match;
// change them through the shared constants only.
std::vector<Vec2> BubbleRim(Vec2 place) {
    std::vector<Vec2> rim;
    for (int k = 0; k < kBubbleSegments; ++k) {
        const float a = float(k) / float(kBubbleSegments) * 2 * kPi;
        rim.push_back(place + kBubbleRadius * Vec2(std::cos(a), std::sin(a)));
    }
    return rim;
}

namespace {

// A pop toy's bubble places and its body: a slab with a hole under each,
// built once, like every mesh of the looks.
struct PopShape {
    std::vector<Vec2> places;
    std::shared_ptr<Mesh> body;
};

PopShape MakePopShape(std::span<const Vec2> outline, std::vector<Vec2> places) {
    std::vector<std::vector<Vec2>> holes;
    for (const Vec2 p : places) holes.push_back(BubbleRim(p));
    // The holes are cut before `places` is moved into the result, since they are computed from it.
    // Hole i therefore always belongs to place i.
    auto body = Slab::Make(outline, holes, 2 * kPopHalfThickness);
    return {std::move(places), std::move(body)};
}

// The body and the two sides' bubble places.
void PopBody(World& w, GameObject& root, const PopShape& shape, std::shared_ptr<Material> material) {
    Part(w, root, "Body", shape.body, std::move(material), Vec3(0.f));
    // The sides sit on the slab's two faces, half a thickness either way from its middle. Side B
    // is turned half round y, so its own -z also points out of the body and a bubble needs no
    // special case for the back.
    GameObject& a = w.CreateObject("SideA", &root.transform());
    GameObject& b = w.CreateObject("SideB", &root.transform());
    a.transform().SetLocalPosition({0, 0, -kPopHalfThickness});
    b.transform().SetLocalPosition({0, 0, kPopHalfThickness});
    b.transform().SetLocalEulerAngles({0, 180, 0});
    const auto& places = shape.places;
    for (size_t i = 0; i < places.size(); ++i) {
        // Both sides use the same names, so a search for "Bubble3" has to start from SideA or
        // SideB. These objects carry only a position; no mesh is attached here.
        const std::string name = "Bubble" + std::to_string(i);
        w.CreateObject(name, &a.transform()).transform().SetLocalPosition({places[i].x, places[i].y, 0});
        // Mirrored so that, turned over, the back's bubbles sit where the
        // front's were: both sides share the body's holes.
        w.CreateObject(name, &b.transform()).transform().SetLocalPosition({-places[i].x, places[i].y, 0});
    }
}

const PopShape& RoundShape() {
    static const PopShape shape = [] {
        std::vector<Vec2> outline;
        for (int i = 0; i < 64; ++i) {
            const float a = float(i) / 64.f * 2 * kPi;
            outline.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
        }
        // Twelve bubbles: four at radius 0.15 on the diagonals, then eight at 0.36, every 45
        // degrees. The closest pair, inner and outer on one diagonal, is 0.21 apart, so holes
        // would meet once the bubble radius reached 0.105.
        std::vector<Vec2> places;
        for (int i = 0; i < 4; ++i) {
            const float a = float(i) * kPi / 2 + kPi / 4;
            places.push_back({0.15f * std::cos(a), 0.15f * std::sin(a)});
        }
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * kPi / 4;
            places.push_back({0.36f * std::cos(a), 0.36f * std::sin(a)});
        }
        return MakePopShape(outline, std::move(places));
    }();
    return shape;
}

const PopShape& HeartShape() {
    static const PopShape shape = [] {
        // Two round lobes over a square standing on its corner; the outline
        // is where a ray from the middle last leaves them, every 3.75 degrees
        // (so the point below and the dip above are corners of it).
        auto inside = [](Vec2 p) {
            const float lobe = 0.28f;
            return glm::distance(p, Vec2(-0.2f, 0.12f)) <= lobe || glm::distance(p, Vec2(0.2f, 0.12f)) <= lobe ||
                   std::abs(p.x) + std::abs(p.y + 0.1f) <= 0.396f;
        };
        std::vector<Vec2> outline;
        for (int i = 0; i < 96; ++i) {
            const float a = float(i) / 96.f * 2 * kPi;
            const Vec2 d(std::cos(a), std::sin(a));
            // Walks outwards in steps of 0.002 and keeps the last distance still inside, so the
            // radius falls short of the true edge by no more than about a step. Straight down it
            // reaches about 0.1 + 0.396 = 0.496. The limit of 0.7 must exceed the heart's furthest
            // point, about 0.51 across a lobe.
            float r = 0;
            for (float t = 0; t < 0.7f; t += 0.002f)
                if (inside(d * t)) r = t;
            outline.push_back(d * r);
        }
        // The first two bubbles are the closest pair, 0.181 apart, which limits the bubble radius
        // to about 0.09 before their holes meet. That is tighter than on the round toy.
        return MakePopShape(outline, {{-0.3f, 0.18f}, {-0.12f, 0.2f}, {0.12f, 0.2f}, {0.3f, 0.18f}, {-0.24f, 0.0f},
                                      {0.0f, 0.02f}, {0.24f, 0.0f}, {-0.12f, -0.17f}, {0.12f, -0.17f}, {0.0f, -0.34f}});
    }();
    return shape;
}

}  // namespace

// The shape is built on the first call and reused by later toys, while the body's material is new
// for each.
void PopRound(World& w, GameObject& root) { PopBody(w, root, RoundShape(), Lit({0.55f, 0.45f, 0.95f, 1}, 0.6f)); }

void PopHeart(World& w, GameObject& root) { PopBody(w, root, HeartShape(), Lit({1, 0.45f, 0.6f, 1}, 0.6f)); }

// ---- Lighting toys ----

void LightStar(World& w, GameObject& root) {
    auto gold = Lit({1, 0.85f, 0.35f, 1}, 0.9f);
    Part(w, root, "Middle", Ball(), gold, {0, 0.5f, 0}, {0.36f, 0.36f, 0.22f});
    for (int i = 0; i < 5; ++i) {
        // The first point stands at 90 degrees and the others follow every 72. Each is 0.42 long
        // and centred 0.22 out, so it reaches from near the middle to 0.43.
        const float a = float(i) * 2 * kPi / 5 + kPi / 2;
        Part(w, root, "Point" + std::to_string(i), Ball(), gold, Vec3(std::cos(a) * 0.22f, 0.5f + std::sin(a) * 0.22f, 0),
             {0.18f, 0.42f, 0.16f}, {0, 0, glm::degrees(a) - 90.f});
    }
    Face(w, root, {0, 0.5f, -0.12f}, 0.3f);
}

void LightBall(World& w, GameObject& root) {
    Part(w, root, "Ball", Ball(), Lit({0.6f, 0.85f, 1, 1}, 0.9f), {0, 0.42f, 0}, Vec3(0.8f));
    // Slightly wider than the ball (0.82 against 0.8), so it shows as a thin ring around it.
    Part(w, root, "Band", Disc(), Lit({1, 0.5f, 0.7f, 1}, 0.8f), {0, 0.4f, 0}, {0.82f, 0.08f, 0.82f});
    Face(w, root, {0, 0.5f, -0.38f}, 0.4f);
}

// ---- Squishy toys ----

// The dome and its face are one mesh on the toy's own object, so that a
// wobble bends the face with the body.
void Jelly(World& w, GameObject& root) {
    // Made by hand because Lit always uses the opaque toy shader, and the alpha of 0.75 needs the
    // transparent one.
    auto jelly = std::make_shared<Material>("Toy/Transparent");
    jelly->SetColor({0.45f, 0.9f, 0.55f, 0.75f});
    jelly->SetFloat("_Glossiness", 0.95f);
    root.AddComponent<MeshFilter>().SetSharedMesh(JellyMesh::Get());
    // One material per sub-mesh, in the mesh's order. The last two are the same looks that Face
    // gives to eyes and mouth, so change them together if the faces are to match.
    root.AddComponent<MeshRenderer>().SetSharedMaterials({jelly, Lit(kInk, 0.8f), Lit({0.9f, 0.35f, 0.45f, 1})});
    // Lowered by its own thickness, so a different thickness needs no other change here.
    Part(w, root, "Plate", Disc(), Lit(kWhite, 0.8f), {0, -kJellyPlateThickness, 0}, {1.2f, kJellyPlateThickness, 1.2f});
}

// ---- Props ----

void Coin(World& w, GameObject& root) {
    auto gold = Lit({1, 0.82f, 0.25f, 1}, 0.95f);
    // The slight glow of its own keeps the coin golden where little light falls on it. It goes on
    // this coin's own material.
    gold->SetColor("_EmissionColor", Color{0.3f, 0.22f, 0.05f, 1});
    Part(w, root, "Face", Disc(), gold, {0, 0, 0.015f}, {0.18f, 0.03f, 0.18f}, kFacing);
}

void Stand(World& w, GameObject& root, float radius, Color color) {
    // The disc has diameter 1, so the scale is twice the radius. The foot's offset of 0.14 is this
    // disc's 0.08 plus its own 0.06; changing either thickness means changing the offsets too.
    Part(w, root, "Stand", Disc(), Lit(color, 0.5f), {0, -0.08f, 0}, {radius * 2, 0.08f, radius * 2});
    Part(w, root, "StandFoot", Disc(), Lit(kWhite, 0.6f), {0, -0.14f, 0}, {radius * 2.1f, 0.06f, radius * 2.1f});
}

void Hand(World& w, GameObject& root) {
    auto skin = Lit({1, 0.85f, 0.72f, 1}, 0.3f);
    // The finger is 0.3 long and centred at -0.14, so its tip lies at 0.01, practically at the
    // root's origin. Placing the root on a spot therefore puts the fingertip there, with the rest
    // of the hand below.
    Part(w, root, "Finger", Ball(), skin, {0, -0.14f, 0}, {0.09f, 0.3f, 0.09f});
    Part(w, root, "Palm", Ball(), skin, {0.03f, -0.36f, 0.02f}, {0.26f, 0.24f, 0.14f});
    Part(w, root, "Thumb", Ball(), skin, {-0.1f, -0.32f, 0}, {0.08f, 0.18f, 0.08f}, {0, 0, 40});
    Part(w, root, "Cuff", Disc(), Lit({0.4f, 0.6f, 1, 1}), {0.05f, -0.62f, 0.02f}, {0.22f, 0.14f, 0.18f});
}

}  // namespace tb::ToyLooks

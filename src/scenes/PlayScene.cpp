/*
 * Builds the play scene in code: the room and camera, one stage per kind of toy, the hint hand,
 * the coin objects and the screen's buttons. BuildToys makes the playmode controller first and
 * passes it round in a Build, from which the builders take the world and the coin prefab and to
 * which they add their toys by name. Stages, toy holders and toys are all created switched off.
 * The room comes before the stages, because the squishy toys look up the main camera while they
 * are built. At the end the collected toys are sorted into the controller's categories by the
 * roster, so a name there must match the name used here.
 */
#include "assets/StickLooks.h"
#include "scenes/MenuChoices.h"
#include "scenes/PlayScene.h"

#include <functional>
#include <map>
#include <string>

#include "assets/MenuIcons.h"
#include "assets/MenuMeshes.h"
#include "assets/RoomTextures.h"
#include "assets/SoundClips.h"
#include "assets/SquishyMeshes.h"
#include "assets/ToyLooks.h"
#include "audio/EventsInAnimSounds.h"
#include "audio/vibratoins.h"
#include "menus/StoredIndex.h"
#include "menus/UiCheck.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/touch/FingerDrag.h"
#include "platform/touch/FingerGrab.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/BlendShapeManager.h"
#include "play/CoinTarget.h"
#include "play/CoinsOnClick.h"
#include "play/CollionDetection.h"
#include "play/DoggyController.h"
#include "play/FidgetScript.h"
#include "play/HandAnimations.h"
#include "play/JahazController.h"
#include "play/LightAnim.h"
#include "play/LightingToyManager.h"
#include "play/ManBreakController.h"
#include "play/ModelManager.h"
#include "play/MultiTouch.h"
#include "play/PopCollion.h"
#include "play/StickMaker.h"
#include "play/WaterGun.h"
#include "play/playmode.h"
#include "play/rubicCube.h"
#include "play/squishyToysManager.h"
#include "scenes/MainMenuRooms.h"
#include "softbody/toys/DecalDrawer.h"
#include "softbody/toys/SqueezByStick.h"
#include "softbody/toys/SqueezeCaches.h"
#include "softbody/toys/SqueezerOpt.h"
#include "softbody/toys/TouchController.h"
#include "scenes/SceneKit.h"
#include "scenes/ToyRoster.h"
#include "softbody/toys/jellymaker.h"
#include "state/PrefKeys.h"

namespace tb {
namespace {

using namespace SceneKit;
namespace P = SceneKit::Palette;
namespace L = ToyLooks;

// ---- Where things stand (world units; the camera looks along +z) ----
// The toys stand on their stands at this depth, well before the room, so the
// squeezing stick's depths (before the toy, within it) fall either side.
constexpr float kToyZ = -4.4f;
// The point where a toy touches its stand. Toys modelled around their middle have their holder
// raised from here, and StandUnder measures back down to it.
constexpr Vec3 kToyBase{0.f, 1.0f, kToyZ};
constexpr Vec3 kCameraPosition{0.f, 1.75f, -8.3f};
// Only 0.2 below the camera over a depth of 3.9, so the view tilts down by about 3 degrees.
constexpr Vec3 kCameraTarget{0.f, 1.55f, kToyZ};
constexpr float kFieldOfView = 48.f;
// Clear of the lighting toys, and of the banner strip and the reset button
// under it on a narrow phone.
constexpr Vec3 kStickRest{0.62f, 0.9f, kToyZ};
constexpr int kPopFingers = 4;
constexpr float kPresserRadius = 0.04f;
constexpr float kGunOffsetX = 0.25f;


// Lives on BuildToys' stack, so a listener or callback that outlasts the build must copy what it
// needs (a Ref, a Prefab) and never hold on to this struct.
struct Build {
    World& w;
    playmode& play;
    // The pointers do not own the toys; the world does. A second toy with the same name would
    // replace the first here and so be the one the roster finds.
    std::map<std::string, GameObject*, std::less<>> toys;  // by name
    Prefab coin;
};

GameObject& Child(World& w, GameObject& parent, const std::string& name, Vec3 local = Vec3(0.f)) {
    GameObject& o = w.CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(local);
    return o;
}

// A stage and one holder per toy under it, all off, the toys too.
GameObject& Stage(Build& s, const std::string& name) {
    GameObject& stage = s.w.CreateObject(name);
    stage.SetActive(false);
    return stage;
}

// Makes a holder at the toy's place with the toy itself at the holder's origin. The looks,
// colliders and scripts go on the toy and the stand goes on the holder, so a toy that is dragged
// or turned leaves its stand where it is. Later builders reach the holder as the toy's parent, so
// this nesting must stay.
GameObject& Toy(Build& s, GameObject& stage, const std::string& name, Vec3 at = kToyBase) {
    GameObject& holder = Child(s.w, stage, name + "Holder", at);
    holder.SetActive(false);
    GameObject& toy = Child(s.w, holder, name);
    toy.SetActive(false);
    s.toys[name] = &toy;
    return toy;
}

// A stand under a toy whose holder is raised above the toys' base.
void StandUnder(Build& s, GameObject& toy, float radius, Color color) {
    GameObject& holder = toy.transform().parent()->gameObject();
    // The offset undoes the holder's raise: a pop toy held 0.62 above the base gets its spot at
    // -0.62. This is a plain difference of world positions, so it holds only while the holder is
    // neither turned nor scaled.
    GameObject& spot = Child(s.w, holder, "StandSpot", kToyBase - holder.transform().position());
    L::Stand(s.w, spot, radius, color);
}

// A stirring stick of the cauldron's shelf, shrunk to the length of the
// play scene's sticks and centred on their middle.
GameObject& StickLook(World& w, GameObject& parent, const std::string& name, int stick, Vec3 at) {
    constexpr float kLength = 1.1f;
    GameObject& o = Child(w, parent, name, at);
    GameObject& pivot = Child(w, o, "LookPivot", {0, -kLength * 0.5f, 0});
    // The scale sits on the pivot and not on the stick, so the capsule below keeps its own sizes:
    // radius 0.1 and height 1.1, the same as kLength.
    pivot.transform().SetLocalScale(Vec3(kLength / kStickLength));
    BuildStickLook(w, stick, &pivot.transform());
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.1f);
    capsule.SetHeight(1.1f);
    o.SetActive(false);
    return o;
}

// The prefab is a name with a function that builds a new coin in the given world. The function
// captures nothing, so the copies handed to the components do not depend on the Build.
Prefab CoinPrefab() {
    return {"Coin", [](World& w) -> GameObject& {
                GameObject& coin = w.CreateObject("Coin");
                L::Coin(w, coin);
                return coin;
            }};
}

// ---- Pop toys ----

void PopToy(Build& s, GameObject& stage, const std::string& name, void (*look)(World&, GameObject&), int perSide,
            MultiTouch& coins) {
    GameObject& toy = Toy(s, stage, name, kToyBase + Vec3(0, 0.62f, 0));
    look(s.w, toy);
    auto& box = toy.AddComponent<BoxCollider>();
    box.SetSize({1.0f, 1.0f, 2 * L::kPopHalfThickness});
    auto& model = toy.AddComponent<ModelManager>();
    model.Model = toy;
    // The count of one side, given by the caller: 12 for the round toy and 10 for the heart. It
    // must be changed together with the number of bubbles the look makes on each side.
    model.totalBubbleCount = perSide;
    const auto material = L::BubbleLook(name);
    // The look must already have made children with these two names; a missing one is skipped
    // without a word. The fifth letter, A or B, decides which of the model's two lists a bubble
    // joins.
    for (const char* side : {"SideA", "SideB"}) {
        GameObject* group = nullptr;
        for (Transform* c : toy.transform().children())
            if (c->gameObject().name == side) group = &c->gameObject();
        if (!group) continue;
        for (Transform* c : group->transform().children()) {
            GameObject& bubble = c->gameObject();
            // The look only supplies empty places for the bubbles; their mesh, collider and
            // behaviour are added here, the same for both sides.
            bubble.tag = "Pop";
            bubble.transform().SetLocalEulerAngles({-90, 0, 0});
            auto& skin = bubble.AddComponent<SkinnedMeshRenderer>();
            skin.SetSharedMesh(L::Bubble());
            skin.SetSharedMaterial(material);
            bubble.AddComponent<SphereCollider>().SetRadius(L::kBubbleRadius);
            auto& shape = bubble.AddComponent<BlendShapeManager>();
            shape.blendInComValue = 100;
            shape.blendOutComValue = 0;
            shape.blendInSpeed = 0.2f;
            shape.blendOutSpeed = 0.2f;
            shape.ease = Ease::OutQuad;
            // Each bubble reports to the toy, the object that carries the ModelManager. The name
            // in the second line below is a plain string, so the compiler will not notice if it no
            // longer matches.
            shape.nextGameObj = toy;
            shape.OnBlendInnCompleted = "IncrementCounter";
            // Each bubble has a MultiTouch of its own and takes the stage's coin prefab, which
            // therefore has to be set before PopToy is called.
            bubble.AddComponent<MultiTouch>().coinParticle = coins.coinParticle;
            (side[4] == 'A' ? model.firstSide : model.secondSide).emplace_back(bubble);
        }
    }
    StandUnder(s, toy, 0.3f, P::kSun);
}

void PopStage(Build& s) {
    GameObject& stage = Stage(s, "PopStage");
    auto& coins = stage.AddComponent<MultiTouch>();
    coins.coinParticle = s.coin;
    PopToy(s, stage, "PopRound", L::PopRound, 12, coins);
    PopToy(s, stage, "PopHeart", L::PopHeart, 10, coins);
    // The pressers rest just in front of the bubble tops and follow any finger
    // in that plane, touching only while a finger is on.
    const float plane = kToyZ - L::kPopHalfThickness - L::kBubbleHeight - kPresserRadius * 0.5f;
    // The centre of a presser is half its radius, 0.02, before the bubble tops, so the sphere of
    // radius 0.04 reaches 0.02 behind them. Moving the plane out by more than another 0.02 would
    // leave the tops untouched.
    for (int i = 0; i < kPopFingers; ++i) {
        GameObject& finger = Child(s.w, stage, "PopFinger" + std::to_string(i), {0.f, 0.4f, plane});
        finger.AddComponent<SphereCollider>().SetRadius(kPresserRadius);
        auto& body = finger.AddComponent<Rigidbody>();
        // The drag alone places the presser; as a kinematic body it is neither pushed aside by the
        // toy nor pulled down.
        body.SetKinematic(true);
        body.SetUseGravity(false);
        finger.AddComponent<PopCollion>().manager = coins;
        auto& grab = finger.AddComponent<FingerGrab>();
        grab.anyFinger = true;
        grab.collidersOnlyWhileHeld = true;
        auto& drag = finger.AddComponent<FingerDrag>();
        drag.snap = true;
        drag.planeNormal = Vec3(0, 0, -1);
        // The lowest and highest depth are the same, which pins the presser to its plane while it
        // follows the finger across the toy.
        drag.limits = FingerDrag::Box{{-0.9f, 0.6f, plane}, {0.9f, 2.6f, plane}};
    }
}

// ---- Spinner ----

void SpinStage(Build& s) {
    GameObject& stage = Stage(s, "SpinStage");
    GameObject& toy = Toy(s, stage, "Spinner");
    L::Spinner(s.w, toy);
    L::Stand(s.w, toy.transform().parent()->gameObject(), 0.25f, P::kMint);
    auto& zone = toy.AddComponent<BoxCollider>();
    // A trigger, because the zone covers the rotor: a solid box here would overlap the rotor's own
    // collider and push against its body.
    zone.SetTrigger(true);
    zone.SetCenter({0, 0.5f, 0});
    zone.SetSize({1.0f, 1.1f, 0.3f});
    GameObject* rotor = nullptr;
    for (Transform* c : toy.transform().children())
        if (c->gameObject().name == "Rotor") rotor = &c->gameObject();
    auto& hum = toy.AddComponent<AudioSource>();
    hum.SetClip(SoundClips::Get("fidgetHum"));
    hum.SetLoop(true);
    auto& spin = toy.AddComponent<FidgetScript>();
    spin.fidgetAS = hum;
    // Without a child named Rotor the spinner still gets its look, its zone and its sound, but obj
    // and rigidbody stay unset.
    if (rotor) {
        auto& shape = rotor->AddComponent<BoxCollider>();
        shape.SetSize({0.9f, 0.9f, 0.1f});
        auto& body = rotor->AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        // Leaves the rotor a single freedom, turning about z, the axis that points at the camera.
        // Otherwise a push would knock it off its stand or tilt it.
        body.SetConstraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                            RigidbodyConstraints::FreezeRotationY);
        body.SetAngularDrag(0.35f);
        body.SetMaxAngularVelocity(40.f);
        spin.obj = *rotor;
        spin.rigidbody = body;
    }
}

// ---- Tap toys ----

// Three tricks of at most 1.5 s each, each ending in `Landing`, with the toy's
// sound at the start; between them the toy bobs on its idle loop.
std::shared_ptr<AnimatorController> TapTricks(const std::string& sound) {
    auto controller = std::make_shared<AnimatorController>();
    // Builds one trick and adds it as a state that goes on to Idle. The tricks name Idle before
    // that state exists, so it must be added below under exactly this name.
    auto clip = [&](const std::string& name, float length, AnimationTrack track) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->length = length;
        c->tracks.push_back(std::move(track));
        c->events.push_back({0.f, sound});
        // Set at the clip's own length, so a trick that is made longer or shorter still reports
        // its landing at its end.
        c->events.push_back({length, "Landing"});
        controller->AddState(name, c, "Idle");
    };
    clip("Jump", 1.0f, AnimationTrack::Position("Body", {{0, {0, 0, 0}}, {0.4f, {0, 0.5f, 0}}, {0.8f, {0, 0, 0}}, {1.0f, {0, 0.05f, 0}}}));
    // Turned in steps of 120 degrees, since 0 and 360 are the same orientation: a single step
    // between them could be blended as no turn at all.
    clip("Spin", 1.2f, AnimationTrack::Rotation("Body", {{0, {0, 0, 0}}, {0.4f, {0, 120, 0}}, {0.8f, {0, 240, 0}}, {1.2f, {0, 360, 0}}}));
    clip("Wiggle", 1.4f, AnimationTrack::Rotation("Body", {{0, {0, 0, 0}}, {0.35f, {0, 0, 18}}, {0.7f, {0, 0, -18}}, {1.05f, {0, 0, 12}}, {1.4f, {0, 0, 0}}}));
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    idle->length = 2.f;
    idle->loop = true;
    // The first and last keys are equal, so the loop restarts without a jump. In between the body
    // widens by 3 percent while it flattens by 3 percent.
    idle->tracks.push_back(AnimationTrack::Scale("Body", {{0, {1, 1, 1}}, {1.f, {1.03f, 0.97f, 1.03f}}, {2.f, {1, 1, 1}}}));
    controller->AddState("Idle", idle);
    return controller;
}

// Controller is any component with an animator and a list of trick names, so the two kinds of tap
// toy share this setup. The look must make a child named Body, since that is the part the clips
// move.
template <class Controller>
void TapToy(Build& s, GameObject& stage, const std::string& name, void (*look)(World&, GameObject&),
            const std::string& sound) {
    GameObject& toy = Toy(s, stage, name);
    look(s.w, toy);
    L::Stand(s.w, toy.transform().parent()->gameObject(), 0.45f, P::kBerry);
    auto& box = toy.AddComponent<BoxCollider>();
    box.SetCenter({0, 0.45f, 0});
    box.SetSize({1.0f, 1.0f, 0.7f});
    auto& animator = toy.AddComponent<Animator>();
    animator.controller = TapTricks(sound);
    toy.AddComponent<EventsInAnimSounds>();
    auto& tap = toy.AddComponent<Controller>();
    tap.animator = animator;
    // These must be the state names that TapTricks adds; a trick added there is not used by the
    // toy until it is listed here too.
    tap.animName = {"Jump", "Spin", "Wiggle"};
    auto& idle = toy.AddComponent<HandAnimations>();
    idle.animator = animator;
    idle.animName = "Idle";
}

void TapStage(Build& s) {
    GameObject& stage = Stage(s, "TapStage");
    // The last argument becomes the event at the start of every trick, so it is the name of a
    // handler and not of a sound file. The boat and the plane share one.
    TapToy<DoggyController>(s, stage, "Doggy", L::Doggy, "DoggySound");
    TapToy<DoggyController>(s, stage, "Penguin", L::Penguin, "penguinSound");
    TapToy<JahazController>(s, stage, "Boat", L::Boat, "jahazSound");
    TapToy<JahazController>(s, stage, "Plane", L::Plane, "jahazSound");
}

// ---- Cube ----

void CubeStage(Build& s) {
    GameObject& stage = Stage(s, "CubeStage");
    // The cube turns about its middle, so the holder is raised by 0.5 and the stand is put back
    // down at the base.
    GameObject& toy = Toy(s, stage, "Cube", kToyBase + Vec3(0, 0.5f, 0));
    L::Cube(s.w, toy);
    StandUnder(s, toy, 0.35f, P::kGrape);
    toy.AddComponent<BoxCollider>().SetSize(Vec3(0.84f));
    toy.AddComponent<rubicCube>();
    toy.AddComponent<FingerGrab>();
    toy.AddComponent<FingerDrag>().turn = true;
}

// ---- Robot ----

void RobotStage(Build& s) {
    GameObject& stage = Stage(s, "RobotStage");
    GameObject& toy = Toy(s, stage, "Robot");
    L::Robot(s.w, toy);
    GameObject& holder = toy.transform().parent()->gameObject();
    L::Stand(s.w, holder, 0.6f, P::kSky);
    auto& zone = toy.AddComponent<BoxCollider>();
    // The parts inside the zone have boxes of their own, and a solid zone around them would shove
    // them out once they are loose.
    zone.SetTrigger(true);
    zone.SetCenter({0, 0.6f, 0});
    zone.SetSize({0.9f, 1.3f, 0.4f});
    auto& robot = toy.AddComponent<ManBreakController>();
    // The outer loop runs over the names, so allobjects is filled in this order whatever the order
    // of the look's children. A part the look does not make is left out.
    for (const char* part : {"Body", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight"})
        for (Transform* c : toy.transform().children())
            if (GameObject& o = c->gameObject(); o.name == part) {
                o.tag = ManBreakController::kCanDrop;
                o.AddComponent<BoxCollider>();
                // Every part passes its press on to the same controller as the button does; only
                // the button below sets wholeToy.
                o.AddComponent<ManBreakPress>().controller = robot;
                robot.allobjects.emplace_back(o);
            }
    // A floor and low walls keep fallen parts on the stand.
    const struct {
        const char* name;
        Vec3 at, size;
    } walls[] = {{"RobotFloor", {0, -0.05f, 0}, {1.3f, 0.1f, 1.0f}},
                 {"RobotWallLeft", {-0.65f, 0.15f, 0}, {0.05f, 0.4f, 1.0f}},
                 {"RobotWallRight", {0.65f, 0.15f, 0}, {0.05f, 0.4f, 1.0f}},
                 {"RobotWallFront", {0, 0.15f, -0.5f}, {1.3f, 0.4f, 0.05f}},
                 {"RobotWallBack", {0, 0.15f, 0.5f}, {1.3f, 0.4f, 0.05f}}};
    // These are bare colliders without a look. The floor is 0.1 thick and centred at -0.05, so its
    // top is level with the toy's base; the walls are 0.4 high around 0.15 and stand up to 0.35.
    // They hang on the holder, so they do not move with the toy.
    for (const auto& wall : walls) Child(s.w, holder, wall.name, wall.at).AddComponent<BoxCollider>().SetSize(wall.size);
    GameObject& button = Child(s.w, stage, "BreakButton", kToyBase + Vec3(0.42f, 0.02f, -0.42f));
    L::Part(s.w, button, "Cap", MenuMeshes::Cylinder(0.5f, 1.f), L::Lit({0.95f, 0.25f, 0.3f, 1}, 0.9f), {0, 0, 0},
            {0.18f, 0.08f, 0.18f});
    // Larger than the cap it surrounds (0.22 against 0.18 across, 0.2 against 0.08 high), so a
    // finger that lands slightly beside the button still presses it.
    button.AddComponent<BoxCollider>().SetSize({0.22f, 0.2f, 0.22f});
    auto& press = button.AddComponent<ManBreakPress>();
    press.controller = robot;
    press.wholeToy = true;
}

// ---- Water gun ----

void GunStage(Build& s) {
    GameObject& stage = Stage(s, "GunStage");
    // Right of the middle, so that the water has room on a narrow phone.
    GameObject& toy = Toy(s, stage, "WaterGun", kToyBase + Vec3(kGunOffsetX, 0, 0));
    L::WaterGun(s.w, toy);
    L::Stand(s.w, toy.transform().parent()->gameObject(), 0.35f, P::kSky);
    auto& box = toy.AddComponent<BoxCollider>();
    box.SetCenter({0, 0.45f, 0});
    box.SetSize({0.95f, 1.0f, 0.4f});
    // A short squirt lobbed up and to the left that falls in an arc: each
    // drop crosses the screen in about half a second at 360 x 780, and the
    // squirt lasts a third of one, so the water shows for well over half a
    // second at any size.
    GameObject& water = Child(s.w, toy, "Water", {-0.48f, 0.55f, 0});
    water.transform().SetLocalEulerAngles({-52, -90, 0});
    auto& ps = water.AddComponent<ParticleSystem>();
    // Neither started on waking nor looped: the gun holds this system and has to start each
    // squirt.
    ps.playOnAwake = false;
    ps.loop = false;
    ps.duration = 0.32f;
    ps.emissionRate = 150;
    // A burst of 10 drops at once, then 150 a second for 0.32 s, makes about 58 drops a squirt.
    // The last ones leave at 0.32 s and live at most 1.1 s, so all the water is gone after about
    // 1.4 s.
    ps.bursts.push_back({0.f, 10});
    ps.startLifetime = {0.9f, 1.1f};
    ps.startSpeed = {1.7f, 2.1f};
    ps.startSize = {0.07f, 0.12f};
    ps.startColor = Color{0.25f, 0.6f, 1.f, 1.f};
    ps.endColor = Color{0.55f, 0.8f, 1.f, 0.6f};
    ps.gravityModifier = 0.5f;
    ps.shapeAngle = 6;
    ps.shapeRadius = 0.025f;
    // Drops already in the air keep to their own path if the gun moves, and do not swing along
    // with it.
    ps.simulationSpace = ParticleSpace::World;
    auto& gun = toy.AddComponent<WaterGun>();
    gun.gunWater = ps;
    gun.colider = box;
}

// ---- Lighting toys ----

void LightToy(Build& s, GameObject& stage, const std::string& name, void (*look)(World&, GameObject&), Color glow) {
    GameObject& toy = Toy(s, stage, name);
    // Must be made before the look, whose parts become the later children; calling the look first
    // would put one of them at index 0.
    GameObject& lamp = Child(s.w, toy, "Glow", {0, 0.5f, -0.5f});  // child 0: the light and its cycle
    auto& light = lamp.AddComponent<Light>();
    light.type = LightType::Point;
    light.range = 3.f;
    light.intensity = 1.f;
    light.color = glow;
    light.SetEnabled(false);
    auto& anim = lamp.AddComponent<LightAnim>();
    // The first and the last colour are both the toy's own glow, with three fixed colours between
    // them.
    anim.a = glow;
    anim.b = {1, 0.45f, 0.7f, 1};
    anim.c = {0.5f, 0.7f, 1, 1};
    anim.d = {0.5f, 1, 0.6f, 1};
    anim.e = glow;
    anim.lerpDuration = 0.4f;
    anim.blendInComValue = 3.f;
    anim.blendInSpeed = 0.25f;
    anim.blendoutComValue = 1.f;
    anim.blendoutSpeed = 0.25f;
    // The light and its colour cycle both start disabled, so a toy that is first shown is dark.
    anim.SetEnabled(false);
    look(s.w, toy);
    L::Stand(s.w, toy.transform().parent()->gameObject(), 0.3f, P::kGrape);
    auto& ball = toy.AddComponent<SphereCollider>();
    ball.SetCenter({0, 0.45f, 0});
    ball.SetRadius(0.5f);
    toy.AddComponent<CollionDetection>().Coin = s.coin;
}

// Makes a stick draggable in the plane facing the camera, for both the lighting and the squishy
// stage. The flag changes only the tag: sticks for the lighting toys carry Player, squeezing
// sticks do not.
void StickDrag(GameObject& stick, bool squeezing) {
    stick.tag = squeezing ? "Untagged" : "Player";
    auto& body = stick.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    stick.AddComponent<FingerGrab>();
    auto& drag = stick.AddComponent<FingerDrag>();
    drag.planeNormal = Vec3(0, 0, -1);
    // The range in depth is wide on purpose: it holds the lighting sticks at -4.4 as well as the
    // squeezing sticks, which rest at -5.44 and press at -4.4, so the limit never stops a change
    // of depth.
    drag.limits = FingerDrag::Box{{-0.9f, 0.6f, -10.f}, {0.9f, 2.8f, 0.f}};
}

void LightingStage(Build& s) {
    GameObject& stage = Stage(s, "LightingStage");
    auto& manager = stage.AddComponent<LightingToyManager>();
    LightToy(s, stage, "LightStar", L::LightStar, {1, 0.85f, 0.4f, 1});
    LightToy(s, stage, "LightBall", L::LightBall, {0.5f, 0.8f, 1, 1});
    // Needs the two LightToy calls above: looking up a name that is not in the map would insert a
    // null pointer, which is then dereferenced.
    manager.toys = {*s.toys["LightStar"], *s.toys["LightBall"]};
    GameObject& rest = Child(s.w, stage, "StickRest", kStickRest);
    s.play.position = rest;
    s.play.collider = Child(s.w, stage, "LightCoins");
    // The loop index is also the index of the stick's look, so the manager's list runs in the
    // roster's order. All sticks share one resting place and are created switched off.
    for (int i = 0; i < int(ToyRoster::kSticks.size()); ++i) {
        GameObject& stick = StickLook(s.w, stage, "LightStick" + std::to_string(i), i, kStickRest);
        StickDrag(stick, false);
        manager.sticks.emplace_back(stick);
    }
}

// ---- Squishy toys ----

// The jelly follows a finger held on it across the plane facing the camera
// and wobbles; any release brings it back to its stand.
GameObject& JellyToy(Build& s, GameObject& stage) {
    GameObject& toy = Toy(s, stage, "Jelly");
    L::Jelly(s.w, toy);
    // Under the jelly's plate: their tops in one plane would flicker.
    L::Stand(s.w, Child(s.w, toy.transform().parent()->gameObject(), "StandSpot", {0, -L::kJellyPlateThickness, 0}), 0.5f,
             P::kMint);
    auto& ball = toy.AddComponent<SphereCollider>();
    ball.SetCenter({0, 0.4f, 0});
    ball.SetRadius(0.45f);
    toy.AddComponent<FingerGrab>();
    toy.AddComponent<FingerDrag>().limits = FingerDrag::Box{{-0.9f, 0.4f, kToyZ - 1.f}, {0.9f, 2.4f, kToyZ + 1.f}};
    // After the drag, so that a release puts the jelly home after the
    // finger's last move of the frame, never before it.
    auto& jelly = toy.AddComponent<jellymaker>();
    // The callback keeps its own Ref and not the Build, which is gone by the time the jelly is
    // touched. It does nothing once the controller no longer exists.
    Ref<playmode> play = s.play;
    jelly.giveCoins = [play] {
        if (playmode* p = play.Get()) p->GiveCoinsOnClick();
    };
    return toy;
}

// A squishy toy's middle, on the camera's line of sight through the screen's
// middle, set back so that a toy two units across fits a portrait screen;
// the squeezing stick (before the toy at rest, within the trigger pressed)
// stays in front of it.
constexpr float kSquishyZ = -3.4f;
// Goes along the line of sight by (-3.4 + 8.3) / (-4.4 + 8.3) = 4.9 / 3.9, about 1.26 times the
// way to the target. The height drops by 0.2 times that, from 1.75 to about 1.5, so the toy stays
// in the middle of the screen although it is further away.
constexpr Vec3 kSquishyCentre =
    kCameraPosition + (kCameraTarget - kCameraPosition) * ((kSquishyZ - kCameraPosition.z) / (kToyZ - kCameraPosition.z));
// The trigger reaches from behind the toy to this depth: past a pressed
// stick (-4.4), short of a resting one (-5.44, 0.1 thick).
constexpr float kSquishyTriggerFront = -4.9f;

// Searches by name and returns null if there is no such object or it has no Camera, so callers
// must check. The camera has to be in the world before the squishy stage is built.
Camera* MainCamera(World& w) {
    for (const auto& o : w.objects())
        if (o->name == "Main Camera")
            if (auto* camera = o->GetComponent<Camera>()) return camera;
    return nullptr;
}

std::vector<Prefab> SquishSounds() {
    std::vector<Prefab> sounds;
    for (const auto& clip : SoundClips::Squish())
        sounds.push_back({"Squish", [clip](World& w) -> GameObject& {
                              GameObject& o = w.CreateObject("Squish");
                              o.AddComponent<AudioSource>().SetClip(clip);
                              return o;
                          }});
    return sounds;
}

// A squishy toy on its pivot: its body drawn and squeezed from its own mesh,
// a solid surface for fingers and the stick's ray, a trigger for the stick,
// both routers and its decal drawer.
void SquishyToy(Build& s, GameObject& stage, const std::string& name) {
    const auto mesh = SquishyMeshes::ByName(name);
    GameObject& toy = Toy(s, stage, name, kSquishyCentre);
    GameObject& pivot = toy.transform().parent()->gameObject();
    auto& filter = toy.AddComponent<MeshFilter>();
    filter.SetSharedMesh(mesh);
    toy.AddComponent<MeshRenderer>().SetSharedMaterial(SquishyMeshes::LookOf(name));
    // Built from the vertices as they are now, so the surface starts in the toy's resting shape.
    toy.AddComponent<MeshCollider>().SetMesh(mesh->vertices(), mesh->triangles());
    const Bounds rest = mesh->bounds();
    auto& trigger = toy.AddComponent<BoxCollider>();
    trigger.SetTrigger(true);
    // Both depths are measured from the toy's centre: the front is -4.9 + 3.4 = -1.5. With a toy
    // whose back is at 0.5 the box would be 2.0 deep and centred at -0.5. Moving the toy's depth
    // moves the front with it, so the trigger's edge stays at -4.9 in the world.
    const float front = kSquishyTriggerFront - kSquishyZ, back = rest.Max().z;
    trigger.SetCenter({0, 0, (front + back) * 0.5f});
    // Wider and higher than the resting mesh by 0.1 on each side, so the stick is noticed slightly
    // before it is over the toy's edge.
    trigger.SetSize({rest.Size().x + 0.2f, rest.Size().y + 0.2f, back - front});
    // Raised by 0.04 above the mesh's lowest point, so the toy sits a little into its stand. It
    // hangs on the pivot, where squeezing the toy cannot move it.
    L::Stand(s.w, Child(s.w, pivot, "StandSpot", {0, rest.Min().y + 0.04f, 0}), 0.5f, P::kMint);

    GameObject& decals = Child(s.w, toy, name + "Decals");
    auto& drawer = decals.AddComponent<DecalDrawer>();
    drawer.decalTexture = SquishyMeshes::DecalTexture();
    drawer.reach = 0.25f;  // the squishy meshes' edges are all shorter

    auto& squeezer = toy.AddComponent<SqueezerOpt>();
    if (Camera* camera = MainCamera(s.w)) squeezer.camera = *camera;
    squeezer.meshFilter = filter;
    squeezer.decalDrawer = drawer;
    squeezer.soundsPrefabs = SquishSounds();
    // Fetched for the same mesh that the filter shows; a cache of another mesh would not fit its
    // vertices.
    squeezer.verticesCache = SqueezeCaches::For(mesh);
    // The finger's and the stick's router share this one squeezer, so both kinds of touch work on
    // the same mesh and the same decals.
    toy.AddComponent<TouchController>().squeezer = squeezer;
    auto& byStick = toy.AddComponent<SqueezByStick>();
    byStick.squeezer = squeezer;
    byStick.giveCoinsOnDrag = [] {
        // Looks the controller up when the coins are due, so nothing is captured and a drag
        // without a controller gives none.
        if (playmode* play = playmode::Instance.Get()) play->GiveCoinsOnDrag();
    };
}

void SquishyStage(Build& s) {
    GameObject& stage = Stage(s, "SquishyStage");
    auto& manager = stage.AddComponent<squishyToysManager>();
    // Each name is used three times: to pick the mesh and its look, as the key in the toy map, and
    // for the roster's lookup at the end. They have to agree in all of them.
    for (const char* name : {"SquishyBun", "SquishyCat", "SquishyPeach"}) {
        SquishyToy(s, stage, name);
        manager.toys.emplace_back(*s.toys[name]);
    }
    // Comes after the three squishy toys, so the jelly is the last in the manager's list, at index
    // 3.
    manager.toys.emplace_back(JellyToy(s, stage));
    for (int i = 0; i < int(ToyRoster::kSticks.size()); ++i) {
        // Near the camera, so far enough in that a narrow phone shows its head whole.
        GameObject& stick = StickLook(s.w, stage, "SquishyStick" + std::to_string(i), i,
                                      {0.32f, 1.5f, StickMaker::kBeforeToyZ});
        // Facing the camera: its backward ray points into the toy.
        stick.transform().SetEulerAngles({0, 180, 0});
        StickDrag(stick, true);
        stick.AddComponent<StickMaker>();
        manager.sticks.emplace_back(stick);
    }
}

// ---- Hint, coins, buttons ----

void Hint(Build& s) {
    GameObject& hand = s.w.CreateObject("Indication");
    // In front of the toys by 0.7 and a little to the right, so the hand is drawn before the toy
    // and does not hide its middle.
    hand.transform().SetPosition(kToyBase + Vec3(0.3f, 0.45f, -0.7f));
    hand.transform().SetLocalEulerAngles({0, 0, 20});
    // The clip moves this child by its name, so the outer object keeps the place and the tilt set
    // above. Renaming it would leave the hand still.
    GameObject& look = Child(s.w, hand, "Hand");
    L::Hand(s.w, look);
    auto controller = std::make_shared<AnimatorController>();
    auto tap = std::make_shared<AnimationClip>();
    tap->name = "Tap";
    tap->length = 1.2f;
    tap->loop = true;
    // Comes down by 0.12 in half a second, rests for 0.2 s as if pressing and goes back up, ending
    // where it began so the loop shows no jump.
    tap->tracks.push_back(AnimationTrack::Position("Hand", {{0, {0, 0.12f, 0}}, {0.5f, {0, 0, 0}}, {0.7f, {0, 0, 0}}, {1.2f, {0, 0.12f, 0}}}));
    controller->AddState("Tap", tap);
    auto& animator = hand.AddComponent<Animator>();
    animator.controller = controller;
    auto& start = hand.AddComponent<HandAnimations>();
    start.animator = animator;
    start.animName = "Tap";
    hand.SetActive(false);
    s.play.indication = hand;
}

void Coins(Build& s) {
    GameObject& target = s.w.CreateObject("CoinPos");
    target.AddComponent<CoinTarget>();
    // Placed relative to the camera: at (-0.6, 2.95, -5.8), up and to the left in the view and
    // nearer than the toys. It does not follow the camera, which stays where Room puts it.
    target.transform().SetPosition(kCameraPosition + Vec3(-0.6f, 1.2f, 2.5f));
    GameObject& spawner = s.w.CreateObject("CoinSpawner");
    spawner.transform().SetPosition(kToyBase + Vec3(0, 0.5f, -0.6f));
    auto& coins = spawner.AddComponent<CoinsOnClick>();
    coins.Coin = s.coin;
    coins.CoinPos = target;
    s.play.AddCoins = coins;
    s.play.CoinPos = target;
}

// A switch of the scene's settings panel with its off mark (child 1).
GameObject& Switch(World& w, GameObject& card, const std::string& name, const std::string& label, Color color, float y,
                   std::function<void()> toggle) {
    // The height y is measured from the card's top edge. The switches are 140 high and 160 apart,
    // which leaves a gap of 20.
    Button& b = MakeButton(w, card, name, label, color, {0.5f, 1.f}, {0, y}, {560, 140}, 60);
    b.onClick.AddListener(std::move(toggle));
    // Must be made after the button's own label, which is child 0; the order decides that the mark
    // is child 1.
    GameObject& off = MakeLabel(w, b.gameObject(), name + "Off", "off", 50, P::kInk, {1.f, 0.5f}, {-70, 0}, {120, 100})
                          .gameObject();
    // Hidden from the start and returned, so that the controller can hold on to it as the sign for
    // its setting.
    off.SetActive(false);
    return off;
}

void Buttons(Build& s) {
    World& w = s.w;
    GameObject& canvas = MakeCanvas(w, "PlayCanvas", 5);
    Ref<playmode> play = s.play;
    // Turns a method of the controller into a click listener. It captures the Ref and the method
    // by value, so the listener outlives this function and does nothing once the controller is
    // gone.
    auto call = [play](void (playmode::*op)()) {
        return [play, op] {
            if (playmode* p = play.Get()) (p->*op)();
        };
    };
    Text& none = MakeLabel(w, canvas, "NoToyText", "No toy here yet.\nMake one in the cauldron!", 64, P::kInk,
                           {0.5f, 0.55f}, {0, 0}, {900, 260}, TextAnchor::MiddleCenter, true);
    none.gameObject().SetActive(false);
    s.play.NoToyText = none.gameObject();

    // Level with the home button, above the banner strip.
    MakeButton(w, canvas, "ResetBtn", "↺", P::kMint, {1.f, 0.f}, {-140, 270}, {170, 170}, 100).onClick.AddListener(
        call(&playmode::resetTheGame));

    Image& panelBack = MakeBox(w, canvas, "PlaySettingsPanel", {0.2f, 0.15f, 0.3f, 0.55f}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                               false);
    // The box is made with size zero and takes its real size here, filling the canvas so that the
    // dim backing covers the whole screen behind the card.
    panelBack.gameObject().GetComponent<RectTransform>()->Stretch();
    GameObject& panel = panelBack.gameObject();
    panel.AddComponent<UiCheck>();
    // Corners of the menu's cards, not a stretched rounded box, so the
    // title and the close button lie on the card and not past its curve.
    constexpr Vec2 kCardSize{700, 1230};
    Image& card = MakeBox(w, panel, "PlaySettingsCard", P::kCream, {0.5f, 0.5f}, {0, 0}, kCardSize, false);
    card.sprite = MenuIcons::Card(kCardSize, 80);
    // Left of the close button in the corner.
    MakeLabel(w, card.gameObject(), "PlaySettingsTitle", "Settings", 90, P::kBerry, {0.5f, 1.f}, {-70, -90}, {500, 120},
              TextAnchor::MiddleCenter, true);
    GameObject& c = card.gameObject();
    s.play.SoundOff = Switch(w, c, "PlaySoundBtn", "Sound", P::kSun, -260, call(&playmode::Sounds));
    s.play.MusicOff = Switch(w, c, "PlayMusicBtn", "Music", P::kMint, -420, call(&playmode::Music));
    s.play.viboff = Switch(w, c, "PlayVibrationBtn", "Buzz", P::kSky, -580, call(&playmode::Vibrations));
    MakeButton(w, c, "PlayPrivacyBtn", "Privacy", P::kGrape, {0.5f, 1.f}, {0, -750}, {560, 140}, 50)
        .onClick.AddListener(call(&playmode::privacyPolicy));
    MakeButton(w, c, "PlayMoreGamesBtn", "More games", P::kGrape, {0.5f, 1.f}, {0, -910}, {560, 140}, 50)
        .onClick.AddListener(call(&playmode::MoreGames));
    MakeButton(w, c, "PlayRateBtn", "Rate us  ★", P::kBerry, {0.5f, 1.f}, {0, -1070}, {560, 140}, 50)
        .onClick.AddListener(call(&playmode::RateUs));
    Ref<GameObject> panelRef = panel;
    MakeButton(w, c, "PlaySettingsClose", "✕", P::kBerry, {1.f, 1.f}, {-80, -80}, {140, 140}, 70).onClick.AddListener(
        [panelRef] {
            if (GameObject* p = panelRef.Get()) p->SetActive(false);
        });
    // Switched off only after everything on it has been made; the gear button below opens it and
    // the close button shuts it, both through the same Ref.
    panel.SetActive(false);
    MakeButton(w, canvas, "PlaySettingsBtn", "⚙", P::kGrape, {1.f, 1.f}, {-140, -140}, {170, 170}, 100)
        .onClick.AddListener([panelRef] {
            vibratoins::Vibrate();
            if (GameObject* p = panelRef.Get()) p->SetActive(true);
        });

    GameObject& particles = FillParent(w, canvas, "EndParticles").gameObject();
    // Fractions of the screen's width and height, so the stars keep their spread on any shape of
    // screen.
    const Vec2 stars[] = {{0.2f, 0.3f}, {0.8f, 0.35f}, {0.35f, 0.55f}, {0.65f, 0.5f}, {0.5f, 0.25f}, {0.5f, 0.7f}};
    int i = 0;
    for (Vec2 at : stars)
        MakeLabel(w, particles, "Sparkle " + std::to_string(i++), "★", 120, P::kSun, at, {0, 0}, {160, 160});
    particles.SetActive(false);
    s.play.EndParticles = particles;
}

void Room(World& w) {
    // The saved background number is an index into this list, so the order is part of what is
    // stored: 0 is Sunny and 3 is Forest. Reordering it would give players a different room from
    // the one they chose.
    const RoomTextures::Room rooms[] = {RoomTextures::Room::Sunny, RoomTextures::Room::Candy, RoomTextures::Room::Ocean,
                                        RoomTextures::Room::Forest};
    MenuRoom room = BuildMenuRoom(w, rooms, false);
    const int bg = StoredIndex(PrefKeys::kBgIndex, int(room.environments.size()));
    // The number is used directly as a subscript, so it must lie from 0 to one less than the count
    // of rooms, which is why that count is passed to StoredIndex.
    room.environments[size_t(bg)]->SetActive(true);
    for (const auto& o : w.objects())
        if (o->name == "Main Camera") {
            // The position has to be set before LookAt, which works out the direction from where
            // the camera stands.
            o->transform().SetPosition(kCameraPosition);
            o->transform().LookAt(kCameraTarget);
            if (auto* camera = o->GetComponent<Camera>()) camera->fieldOfView = kFieldOfView;
        }
}

}  // namespace

// The world must not already hold a play scene's objects, as they are looked up and wired by name.
// The controller is made before the stages, which store references in it, and the toy lists are
// filled after them, when the map is complete.
void BuildToys(World& w) {
    Room(w);
    w.CreateObject("Haptics").AddComponent<vibratoins>();
    auto& play = w.CreateObject("PlayController").AddComponent<playmode>();
    play.privacyPolicyLink = MenuChoices::kPrivacyPolicyLink;
    play.moreGamesLink = MenuChoices::kMoreGamesLink;
    play.storePagePrefix = MenuChoices::kRateUsBase;
    Build s{w, play, {}, CoinPrefab()};
    PopStage(s);
    SpinStage(s);
    TapStage(s);
    CubeStage(s);
    RobotStage(s);
    GunStage(s);
    LightingStage(s);
    SquishyStage(s);
    Hint(s);
    Coins(s);
    Buttons(s);
    // Every toy of the roster, by category, in roster order.
    play.toysCategories.resize(ToyRoster::kCategories);
    // The order within a category comes from the roster and not from the order of building. A
    // roster toy that no stage has made is skipped, so the entries after it move up by one; a toy
    // that is built but not in the roster is never listed.
    for (const ToyRoster::Toy& t : ToyRoster::kToys)
        if (auto it = s.toys.find(t.name); it != s.toys.end())
            play.toysCategories[size_t(t.category)].Toy.emplace_back(*it->second);
}

}  // namespace tb

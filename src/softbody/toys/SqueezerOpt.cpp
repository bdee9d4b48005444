/*
 * Connects a toy's mesh to a squeeze simulation. SetSqueezer checks the vertex cache, hands it
 * over and sizes the decal drawer; touch calls take world positions and pass them on in the toy's
 * local space; LateUpdate steps the simulation and writes its positions to the mesh. A touch that
 * is the only one also turns the toy within its angle limits, and what the limits refuse goes on
 * as a drag. A started touch brings a sound and a decal, whose fade runs as its own routine. Until
 * set-up has made simulation_, the touch and frame calls return early.
 */
#include "softbody/toys/SqueezerOpt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/vibratoins.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "softbody/SqueezerJob.h"
#include "softbody/toys/DecalDrawer.h"
#include "state/GameManager.h"

namespace tb {

namespace {

// Seconds after a touch sound during which further touches neither sound nor vibrate.
constexpr float kSoundGap = 0.5f;
// The frame time the rates are taken per when the set-up frame has none (the
// first frame of a scene): with 0 every rate would be 0 and a dent would stay.
constexpr float kFallbackFrameTime = 1.f / 60.f;
// Closer to rest than this everywhere (a twentieth of a pixel on a phone),
// an untouched toy is left as last written.
constexpr float kRestDistance = 1e-4f;

// Compares squared length, so vectors less than 1e-5 apart count as equal.
bool Equal(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// Into (-180, 180].
float NormalizeAngle(float a) {
    // Adding 360 first keeps fmod's result from going negative for angles down to -360: -30
    // becomes 330 and then -30 again, while 270 becomes -90.
    const float b = std::fmod(a + 360.f, 360.f);
    return b > 180.f ? b - 360.f : b;
}
Vec3 NormalizeEuler(Vec3 e) { return {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)}; }

bool ValidId(int id) { return id >= 0 && id < SqueezerOpt::touchesLength; }

}  // namespace

// ---- Decal fades ----

void DecalCoroutine::Draw(float strength) const {
    if (DecalDrawer* drawer = decalDrawer.Get()) drawer->DrawDecal(decal.localPosition, decal.normalMatrix, strength);
}

// The routine holds its own shared pointer, so the decal outlives RemoveDecal emptying its slot
// and can finish fading.
Routine DecalCoroutine::DecalCoroutineLoop(std::shared_ptr<DecalCoroutine> self) {
    DecalCoroutine& c = *self;
    float timer = c.decalAppearTime;
    while (timer > 0.f && !c.needToHide) {
        const float strength = c.decalMaxAlpha * std::clamp(1.f - timer / c.decalAppearTime, 0.f, 1.f);
        c.decal.power = strength;
        c.Draw(strength);
        timer -= Time::deltaTime();
        co_await NextFrame();
    }
    while (!c.needToHide) {
        c.Draw(c.decalMaxAlpha);
        co_await NextFrame();
    }
    // Starts from the last strength the fade-in stored: hidden at half strength with a disappear
    // time of 0.5, the fade takes 0.25 seconds. A full strength of 0 skips the division and the
    // fade.
    timer = c.decalMaxAlpha > 0.f ? c.decal.power / c.decalMaxAlpha * c.decalDisappearTime : 0.f;
    while (timer > 0.f) {
        const float strength = c.decalMaxAlpha * (1.f - std::clamp(1.f - timer / c.decalDisappearTime, 0.f, 1.f));
        c.decal.power = strength;
        c.Draw(strength);
        timer -= Time::deltaTime();
        co_await NextFrame();
    }
    // The loop ends without drawing zero strength, so this last draw does it.
    c.Draw(0.f);
}

// ---- Set-up and frame ----

void SqueezerOpt::Awake() { SetSqueezer(); }

void SqueezerOpt::Report(const char* what) const { Log::Error("SqueezerOpt " + gameObject().name + ": " + what); }

bool SqueezerOpt::CacheFitsMesh(const Mesh& mesh) const {
    // Each mesh index is marked when an entry names it, as its own index or as a duplicate. An
    // index out of range, named twice or lying more than 1e-5 from the entry's position fails at
    // once; the search at the end catches vertices that were never named.
    std::vector<char> named(size_t(mesh.vertexCount()), 0);
    auto name = [&](std::int32_t index, Vec3 position) {
        if (index < 0 || index >= mesh.vertexCount() || named[size_t(index)]) return false;
        named[size_t(index)] = 1;
        return glm::distance(mesh.vertices()[size_t(index)], position) <= 1e-5f;
    };
    for (const VertexCache& entry : verticesCache) {
        if (!name(entry.index, entry.position)) return false;
        for (std::int32_t d : entry.duplicatedMeshIndexes)
            if (!name(d, entry.position)) return false;
    }
    return std::find(named.begin(), named.end(), 0) == named.end();
}

void SqueezerOpt::SetSqueezer() {
    // These three only cost a feature, so set-up goes on. A missing mesh or an unusable cache
    // returns before a simulation is made.
    if (!camera) Report("no camera; presses go along the toy's +z and sounds are not panned");
    if (!decalDrawer) Report("no decal drawer; touches leave no mark");
    if (soundsPrefabs.empty()) Report("no squish sounds; touches are silent");
    MeshFilter* filter = meshFilter.Get();
    mesh_ = filter ? filter->mesh() : nullptr;
    if (!mesh_) {
        Report("no mesh to squeeze");
        return;
    }
    // Without a cache that names every mesh vertex once, at its place, the
    // write-back would tear the toy or pull vertices to the origin: the toy
    // stays as it was drawn, untouchable.
    if (verticesCache.empty()) {
        Log::Error("Need to create cache in editor. Find script in inspector. Right click. Recreate cache");
        return;
    }
    if (!CacheFitsMesh(*mesh_)) {
        Report("the vertex cache does not fit the mesh; the toy is not squeezed");
        return;
    }

    if (DecalDrawer* drawer = decalDrawer.Get()) {
        drawer->size = decalSizeMult * pressureRadius;
        // A full dent sinks the surface under the finger below where it
        // touched; the mark has to reach down there.
        drawer->depth = pressureDeep + drawer->size;
        drawer->mesh = mesh_;
        drawer->toy = gameObject();
    }

    mesh_->MarkDynamic();
    // Bounds are computed here and widened by maxMoveDistance on every side, because UpdateMesh
    // moves vertices without recalculating them; a stretched part could otherwise be culled while
    // in view.
    mesh_->RecalculateBounds();
    Bounds bounds = mesh_->bounds();
    bounds.extents += Vec3(maxMoveDistance);
    mesh_->SetBounds(bounds);

    SqueezerSettings settings;
    settings.pressureSpeed = pressureSpeed;
    settings.returnSpeed = returnSpeed;
    settings.pressureRadius = pressureRadius;
    settings.moveRadiusMult = moveRadiusMult;
    settings.pressureDeep = pressureDeep;
    settings.pressureDeepAttenuation = pressureDeepAttenuation;
    settings.maxMoveDistance = maxMoveDistance;
    settings.toVertex = toVertex;
    settings.toVertexCurrentInitWeight = toVertexCurrentInitWeight;
    settings.vertexStretchDamping = vertexStretchDamping;
    settings.moveSpeedMult = moveSpeedMult;
    float dt0 = Time::deltaTime();
    if (!(dt0 > 0.f)) dt0 = kFallbackFrameTime;
    simulation_ = std::make_unique<SqueezeSimulation>(std::move(verticesCache), mesh_->vertexCount(), settings, dt0);
    // The simulation has taken the entries, so calling SetSqueezer again needs verticesCache
    // filled anew, or it stops at the empty-cache check.
    verticesCache.clear();
    UpdatePressureDirection();
}

// The camera's forward is a world direction, so its local form changes whenever the toy turns;
// UpdateTouch calls this again after each turn.
void SqueezerOpt::UpdatePressureDirection() {
    if (!simulation_) return;
    const Vec3 forward = camera ? camera->transform().forward() : Vec3(0, 0, 1);
    simulation_->UpdatePressureDirection(transform().InverseTransformDirection(forward));
}

void SqueezerOpt::UpdateVertecies() {
    if (simulation_) simulation_->UpdateVertecies();
}

void SqueezerOpt::UpdateMesh() {
    if (!simulation_) return;
    simulation_->UpdateMesh();
    mesh_->SetVertices(simulation_->VerticesPositions());
    // Normals derive from the positions, so they come after SetVertices.
    mesh_->RecalculateNormals();
}

void SqueezerOpt::LateUpdate() {
    if (!simulation_) return;
    // Stepped even when the mesh is left alone, and before the rest check, which must see this
    // frame's positions.
    UpdateVertecies();
    // An untouched toy back at rest looks the same frame after frame: write
    // it once more, then leave the mesh (and its upload and normals) alone.
    bool atRest = GetTouchCount() == 0;
    if (atRest) {
        const float limit = kRestDistance * kRestDistance;
        for (const VertexData& v : simulation_->Vertices()) {
            const Vec3 d = v.current - v.init;
            if (glm::dot(d, d) > limit) {
                atRest = false;
                break;
            }
        }
    }
    if (atRest && restWritten_) {
        ++settledFrames_;
        return;
    }
    // Any frame not at rest clears the mark, so the next settling gets its own final write.
    restWritten_ = atRest;
    UpdateMesh();
}

void SqueezerOpt::OnDisable() {
    // Routines stop with the object, so a waiting gate would stay shut.
    delay = true;
}

void SqueezerOpt::OnDestroy() { simulation_.reset(); }

// ---- Touch operations ----

void SqueezerOpt::StartTouch(int id, Vec3 worldPosition, Vec3 worldHitNormal) {
    if (!simulation_) return;
    const Vec3 local = transform().InverseTransformPoint(worldPosition);
    // A start the simulation turns down makes no sound and leaves no decal.
    if (!simulation_->StartTouch(id, local)) return;
    const Vec3 localNormal = transform().InverseTransformVector(worldHitNormal);
    // Without a camera the middle of the screen is used, which pans to (0.5 - 0.5) *
    // soundStereoPower = 0.
    const Vec2 screen = camera ? Vec2(camera->WorldToScreenPoint(worldPosition))
                               : Vec2(float(Screen::Width()) * 0.5f, float(Screen::Height()) * 0.5f);
    AddSoundAtScreenPosition(screen);
    AddDecal(id, local, CreateTransitionMatrix(localNormal));
}

void SqueezerOpt::UpdateTouch(int id, Vec3 worldPosition) {
    if (!simulation_) return;
    if (!ValidId(id)) {
        simulation_->UpdateTouch(id, Vec3(0.f));  // the simulation's own warning
        return;
    }
    Touch touch = simulation_->GetTouchFromJob(id);
    if (!touch.isActive) return;
    Vec3 p = transform().InverseTransformPoint(worldPosition);
    // Only a lone touch turns the toy; with two or more, each drag goes straight to the
    // simulation.
    if (GetTouchCount() == 1) {
        const Vec3 o = transform().localPosition();
        const Quat rotation = Quaternion::FromToRotation(touch.localCurrentPosition - o, p - o);
        const auto [in, out] = GetInAndOutConstrainsRotation(rotation);
        if (!Equal(in, Vec3(0.f))) {
            transform().SetLocalRotation(Quaternion::Euler(in + transform().localEulerAngles()));
            UpdatePressureDirection();
            // Needs the direction refreshed just above, since it reads the new toPressureSpace.
            // The touch is a copy, so it has to be stored back.
            touch.CalculatePressureSpace(simulation_->Job().toPressureSpace);
            simulation_->SetTouchToJob(id, touch);
        }
        // The turn used up the whole drag, leaving nothing to pull on the surface.
        if (Equal(out, Vec3(0.f))) return;
        // When the toy took part of the turn, p is rotated by -in about o, so that part is not
        // applied again as a pull. When it took none, p goes on unchanged.
        if (!Equal(out, Quaternion::ToEuler(rotation))) p = o + Quaternion::Euler(-in) * (p - o);
    }
    simulation_->UpdateTouch(id, p);
}

void SqueezerOpt::StopTouch(int id) {
    if (!simulation_) return;
    // The decal starts hiding only when the simulation reports that the touch stopped.
    if (simulation_->StopTouch(id)) RemoveDecal(id);
}

int SqueezerOpt::GetTouchCount() const { return simulation_ ? simulation_->GetTouchCount() : 0; }

Touch SqueezerOpt::GetTouchFromJob(int id) const {
    if (!ValidId(id)) {
        Log::Error("GetTouchFromJob: there is no touch slot " + std::to_string(id) + "; ids run from 0 to 3");
        return Touch{};
    }
    return simulation_ ? simulation_->GetTouchFromJob(id) : Touch{};
}

void SqueezerOpt::SetTouchToJob(int id, const Touch& touch) {
    if (simulation_) simulation_->SetTouchToJob(id, touch);
}

// ---- Turning ----

std::pair<Vec3, Vec3> SqueezerOpt::GetInAndOutConstrainsRotation(Quat deltaRotation) const {
    // Normalized so that 350 degrees is held against the limits as -10.
    const Vec3 current = NormalizeEuler(transform().localEulerAngles());
    const Vec3 asRead = Quaternion::ToEuler(deltaRotation);
    const Vec3 delta = NormalizeEuler(asRead);
    Vec3 in;
    for (int k = 0; k < 3; ++k) {
        const float limit = std::abs(rotationAngleLimit[k]);
        // The share of the turn that keeps this axis within its limit. With a limit of 30, a
        // current angle of 20 and a delta of 25, in is 10 and out is 15.
        in[k] = std::clamp(current[k] + delta[k], -limit, limit) - current[k];
    }
    return {in, asRead - in};
}

// ---- Sound ----

void SqueezerOpt::AddSoundAtScreenPosition(Vec2 screenPosition) {
    // A true delay means the gate is open. Switching sound off also skips the vibration below.
    if (!GameManager::soundOn || !delay) return;
    delay = false;
    if (!soundsPrefabs.empty()) {
        const Prefab& prefab = soundsPrefabs[size_t(Random::Range(0, int(soundsPrefabs.size())))];
        GameObject& copy = Instantiate(prefab);
        float length = 0.f;
        if (auto* source = copy.GetComponent<AudioSource>()) {
            // At least 1, so a zero width cannot divide. A touch three quarters across pans by
            // 0.25 * soundStereoPower.
            const float width = float(std::max(Screen::Width(), 1));
            source->SetPanStereo((screenPosition.x / width - 0.5f) * soundStereoPower);
            source->Play();
            if (source->clip()) length = source->clip()->length();
        }
        // The copy lives as long as its clip; without a source or clip the delay is 0.
        Destroy(copy, length);
    }
    vibratoins::Vibrate();
    StartRoutine(delaytoSound());
}

Routine SqueezerOpt::delaytoSound() {
    co_await Seconds(kSoundGap);
    delay = true;
}

// ---- Decals ----

void SqueezerOpt::AddDecal(int id, Vec3 localPosition, const glm::mat4& normalMatrix) {
    if (!ValidId(id)) return;
    // The old decal must be told to hide before its slot is overwritten, or its loop would keep
    // drawing with nothing left to end it.
    RemoveDecal(id);
    auto c = std::make_shared<DecalCoroutine>();
    c->decalAppearTime = decalAppearTime;
    c->decalDisappearTime = decalDisappearTime;
    c->decalMaxAlpha = decalMaxAlpha;
    c->decalDrawer = decalDrawer;
    c->decal = Decal{localPosition, normalMatrix, 0.f};
    // Slot and routine share one object, through which RemoveDecal signals the loop. Stored first,
    // because the next line moves c away.
    decalCoroutines_[size_t(id)] = c;
    StartRoutine(DecalCoroutine::DecalCoroutineLoop(std::move(c)));
}

void SqueezerOpt::RemoveDecal(int id) {
    if (!ValidId(id)) return;
    if (auto& c = decalCoroutines_[size_t(id)]) {
        // This only signals; the loop does the fading. Emptying the slot lets a new touch use it
        // while the old mark is still fading.
        c->needToHide = true;
        c.reset();
    }
}

}  // namespace tb

#pragma once
// SqueezerOpt: the component that makes a squishy toy squeezable. It owns the
// toy's squeeze simulation and, once per frame in LateUpdate (after the
// frame's finger moves and stick contacts), runs its passes and writes the
// result into the toy's own mesh instance; the mesh asset is never written.
//
// Sections: scene data · touch operations · turning · sound · decals ·
// set-up and frame · what tests look at.
//
// The touch operations take world points on the toy's surface and touch ids
// 0 … 3 (ids outside that range get the simulation's warnings and change
// nothing). A single touch may turn the toy within `rotationAngleLimit`;
// every touch that starts plays a squish panned to its side of the screen
// (at most one each 0.5 s) with a haptic tap, and leaves a decal that fades
// in, holds while the touch lasts and fades out.
//
// Squishy toys have world scale 1 and sit at local position 0 of a pivot,
// so the point a touch turns the toy about is the toy's middle.
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/SqueezerSettings.h"
#include "softbody/Touch.h"
#include "softbody/VertexCache.h"

namespace tb {

class Camera;
class DecalDrawer;
class Mesh;
class MeshFilter;

// A decal as its fade routine keeps it.
struct Decal {
    Vec3 localPosition{0.f};        // the touch point, toy-local
    glm::mat4 normalMatrix{1.0f};   // CreateTransitionMatrix of the surface normal there
    float power = 0.f;              // current strength
};

// One decal's fade: in over decalAppearTime, held until needToHide, out from
// the strength reached over the matching share of decalDisappearTime, then
// one last draw at strength 0.
class DecalCoroutine {
public:
    float decalAppearTime = 0.5f;
    float decalDisappearTime = 0.5f;
    float decalMaxAlpha = 1.f;
    Ref<DecalDrawer> decalDrawer;
    bool needToHide = false;
    Decal decal;

    // The routine, one step a frame; it keeps its decal alive while it runs.
    static Routine DecalCoroutineLoop(std::shared_ptr<DecalCoroutine> self);

private:
    void Draw(float strength) const;
};

class SqueezerOpt : public Component {
public:
    static constexpr int touchesLength = SqueezeSimulation::touchesLength;

    // ---- Scene data ----
    Ref<Camera> camera;          // its forward is the pressing direction; it places touches on screen
    Ref<MeshFilter> meshFilter;  // the toy's mesh asset and own instance
    float pressureSpeed = 5.f;
    float returnSpeed = 1.f;
    float pressureRadius = 0.2f;
    float moveRadiusMult = 1.5f;
    float pressureDeep = 0.4f;
    float pressureDeepAttenuation = 0.5f;
    float maxMoveDistance = 0.4f;
    float toVertex = 4.f;
    float toVertexCurrentInitWeight = 1.f;
    float vertexStretchDamping = 0.1f;
    float moveSpeedMult = 0.5f;
    Vec3 rotationAngleLimit{180.f, 60.f, 30.f};  // degrees about x, y, z; a negative limit counts as its size
    Ref<DecalDrawer> decalDrawer;
    float decalMaxAlpha = 1.f;
    float decalSizeMult = 1.f;
    float decalAppearTime = 0.5f;
    float decalDisappearTime = 0.5f;
    std::vector<Prefab> soundsPrefabs;  // each spawns an object with an AudioSource and its clip
    float soundStereoPower = 1.f;
    std::vector<VertexCache> verticesCache;  // handed to the simulation at set-up

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- Touch operations (world space) ----
    void StartTouch(int id, Vec3 worldPosition, Vec3 worldHitNormal);
    void UpdateTouch(int id, Vec3 worldPosition);
    void StopTouch(int id);
    int GetTouchCount() const;
    // A copy of slot `id`; for ids outside 0 … 3 an error line and an inactive slot.
    Touch GetTouchFromJob(int id) const;
    void SetTouchToJob(int id, const Touch& touch);

    // ---- Turning ----
    // The part of a requested turn (as Euler angles, degrees) that the limits
    // allow from the toy's current local angles, and the rest.
    std::pair<Vec3, Vec3> GetInAndOutConstrainsRotation(Quat deltaRotation) const;

    // ---- Sound ----
    // A squish panned by the screen x (pixels), unless sound is off or one
    // played less than 0.5 s ago; with it a haptic tap.
    void AddSoundAtScreenPosition(Vec2 screenPosition);

    // ---- Decals ----
    void AddDecal(int id, Vec3 localPosition, const glm::mat4& normalMatrix);
    void RemoveDecal(int id);

    // ---- Set-up and frame ----
    // Builds the simulation; called once when the component wakes.
    void SetSqueezer();
    void UpdateVertecies();
    void UpdateMesh();
    void UpdatePressureDirection();

    // ---- What tests look at ----
    // Null when the set-up found no usable cache or mesh.
    const SqueezeSimulation* simulation() const { return simulation_.get(); }
    const std::shared_ptr<DecalCoroutine>& decalCoroutine(int id) const { return decalCoroutines_[size_t(id)]; }
    bool soundGateOpen() const { return delay; }
    // Frames whose write-back was skipped because the toy was at rest.
    int settledFrames() const { return settledFrames_; }

private:
    Routine delaytoSound();
    bool CacheFitsMesh(const Mesh& mesh) const;
    void Report(const char* what) const;

    std::unique_ptr<SqueezeSimulation> simulation_;
    std::shared_ptr<Mesh> mesh_;  // the toy's own instance
    std::array<std::shared_ptr<DecalCoroutine>, touchesLength> decalCoroutines_{};
    bool delay = true;  // the sound gate
    bool restWritten_ = false;
    int settledFrames_ = 0;
};

}  // namespace tb

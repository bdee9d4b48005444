/*
 * Makes a mesh wobble by letting a spring per vertex chase its world place and blending the lag
 * into a private copy. Awake builds the copy and the springs, FixedUpdate steps them and rewrites
 * the copy, and Update answers a pointer release. The springs keep world positions, so putting the
 * object back at its start is one more move they lag behind.
 */
#include "softbody/toys/jellymaker.h"

#include <algorithm>

#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/EventSystem.h"

namespace tb {

void jellymaker::Awake() {
    startpos = transform().position();
    MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    MeshRenderer* drawn = gameObject().GetComponent<MeshRenderer>();
    if (!filter || !filter->sharedMesh() || !drawn) {
        Log::Error("jellymaker: " + gameObject().name + " has no mesh to wobble; it stays rigid");
        return;
    }
    renderer = *drawn;
    OriginalMesh = filter->sharedMesh();
    Meshclone = std::make_shared<Mesh>(*OriginalMesh);
    Meshclone->MarkDynamic();
    filter->SetMesh(Meshclone);

    const Mat4 toWorld = transform().localToWorldMatrix();
    const std::vector<Vec3>& rest = Meshclone->vertices();
    jv.clear();
    jv.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) jv.emplace_back(int32_t(i), Vec3(toWorld * Vec4(rest[i], 1.f)));
    vertexArray.reserve(rest.size());
}

void jellymaker::FixedUpdate() {
    MeshRenderer* drawn = renderer.Get();
    // When Awake gave up early, neither of these is set and the step does nothing.
    if (!Meshclone || !drawn) return;
    float mass = Mass;
    // The negated test also catches a NaN mass, which a plain comparison with 0 would let through.
    if (!(mass > 0.f)) {
        if (!warnedMass_) Log::Warning("jellymaker: Mass must be above 0; 1 is used");
        warnedMass_ = true;
        mass = 1.f;
    }
    const std::vector<Vec3>& rest = OriginalMesh->vertices();
    // Each step starts again from the rest shape; blending onto the last result would pile up the
    // deformation.
    vertexArray.assign(rest.begin(), rest.end());

    const Bounds bounds = drawn->bounds();
    const float top = bounds.Max().y;
    const float height = bounds.Size().y;
    // A flat jelly is all top: every vertex wobbles at full weight.
    const float flatWeight = std::clamp(Intensity, 0.f, 1.f);
    const Mat4 toWorld = transform().localToWorldMatrix();
    const Mat4 toLocal = transform().worldToLocalMatrix();
    for (jellyVertex& spring : jv) {
        if (size_t(spring.ID) >= vertexArray.size()) continue;
        Vec3& v = vertexArray[size_t(spring.ID)];
        const Vec3 target = Vec3(toWorld * Vec4(v, 1.f));
        // With mass 1, stiffness 1 and damping 0.7, a resting spring whose target jumps by 1 moves
        // 0.7, then reaches 1.4, overshooting before it settles.
        spring.Shake(target, mass, stiffness, damping);
        const Vec3 local = Vec3(toLocal * Vec4(spring.Position, 1.f));
        // With Intensity 1, top 3 and height 2, a target at y 2 gets 1 - 1/2 = 0.5. The box comes
        // from the sprung mesh, so a rigid target can lie outside it; the clamp keeps the weight
        // within 0 and 1.
        const float w =
            height > 0.f ? std::clamp(Intensity * (1.f - (top - target.y) / height), 0.f, 1.f) : flatWeight;
        v += (local - v) * w;
    }
    Meshclone->SetVertices(vertexArray);
    // New positions keep the old box; the next step's weights and the
    // camera's culling read it.
    Meshclone->RecalculateBounds();
}

void jellymaker::Update() {
    if (!Input::GetMouseButtonUp(0)) return;
    // While an interface object is selected the release is ignored entirely, including the return
    // to the start.
    if (EventSystem* events = EventSystem::current(); events && events->currentSelectedGameObject()) return;
    if (SoundManagerPernix_9* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->JellyFinal);
    vibratoins::Vibrate();
    if (giveCoins) giveCoins();
    transform().SetPosition(startpos);
}

void jellymaker::OnPointerDrag() {
    if (SoundManagerPernix_9* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->JellyShort);
}

}  // namespace tb

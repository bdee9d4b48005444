/*
 * Turns press, hold and release of the pointer into calls on the squeezer. `decal_` is the whole
 * hold state: a press that hits the toy sets it, and pressure is added only while it is set.
 */
#include "softbody/toys/ClassicSqueezeDriver.h"

#include "platform/core/Input.h"
#include "softbody/toys/LabPointer.h"

namespace tb {

void ClassicSqueezeDriver::Awake() {
    if (!squeezer) squeezer = gameObject().GetComponent<Squeezer::Squeezer>();
}

void ClassicSqueezeDriver::Update() {
    if (!squeezer) return;
    if (DecalDrawer* drawer = decals.Get())
        for (const auto& d : squeezer->decals()) drawer->DrawDecalAlong(d->position, d->normal, d->power);
    RaycastHit hit;
    Vec3 direction(0.f);
    if (Input::GetMouseButtonDown(0)) {
        Release();  // a release lost with the focus
        if (LabPointer::HitsObject(gameObject(), hit, direction)) {
            decal_ = std::make_shared<Squeezer::Squeezer::Decal>(Squeezer::Squeezer::Decal{hit.point, hit.normal});
            squeezer->AddDecal(decal_);
            squeezer->AddSoundAtScreenPosition(Input::mousePosition());
        }
    }
    // A press that missed the toy leaves no decal, so dragging onto the toy afterwards does not
    // start a squeeze.
    if (!decal_) return;
    if (!Input::GetMouseButton(0)) {
        Release();
        return;
    }
    // Slipping off the toy only pauses the pressure; the hold and its decal last until release.
    if (LabPointer::HitsObject(gameObject(), hit, direction)) squeezer->AddPressure(hit.point, direction);
}

void ClassicSqueezeDriver::OnDisable() { Release(); }

void ClassicSqueezeDriver::Release() {
    if (!decal_) return;
    if (squeezer) squeezer->RemoveDecal(decal_);
    decal_.reset();
}

}  // namespace tb

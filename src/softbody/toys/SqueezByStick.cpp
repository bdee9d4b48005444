/*
 * Maps the stick's trigger callbacks to touch calls on the squeezer: an entry starts a touch, a
 * stay whose ray hits starts and then updates it, and an exit stops it.
 */
#include "softbody/toys/SqueezByStick.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace tb {

namespace {
bool IsStick(const Collider& c) { return c.gameObject().tag == SqueezByStick::kStickTag; }
}  // namespace

std::optional<RaycastHit> SqueezByStick::StickHit(const GameObject& stick) {
    RaycastHit hit;
    const Transform& t = stick.transform();
    if (!Physics::Raycast(t.position(), -t.forward(), hit)) return std::nullopt;
    return hit;
}

void SqueezByStick::OnTriggerEnter(Collider& other) {
    if (!IsStick(other)) return;
    if (const auto hit = StickHit(other.gameObject())) TouchBegan(*hit);
    // Asked on entry whether or not the ray met anything.
    if (giveCoinsOnDrag) giveCoinsOnDrag();
}

void SqueezByStick::OnTriggerStay(Collider& other) {
    if (!IsStick(other)) {
        TouchEnded();
        return;
    }
    const auto hit = StickHit(other.gameObject());
    if (!hit) {
        TouchEnded();
        return;
    }
    // Start comes before update, so a stay can also begin a press that the entry missed or an
    // earlier stay stopped.
    TouchBegan(*hit);
    TouchHold(*hit);
}

void SqueezByStick::OnTriggerExit(Collider& other) {
    if (IsStick(other)) TouchEnded();
}

void SqueezByStick::TouchBegan(const RaycastHit& hit) {
    // Without a squeezer, the touch helpers do nothing.
    if (SqueezerOpt* s = squeezer.Get()) s->StartTouch(0, hit.point, hit.normal);
}

void SqueezByStick::TouchHold(const RaycastHit& hit) {
    if (SqueezerOpt* s = squeezer.Get()) s->UpdateTouch(0, hit.point);
}

void SqueezByStick::TouchEnded() {
    if (SqueezerOpt* s = squeezer.Get()) s->StopTouch(0);
}

}  // namespace tb

/*
 * Matches touches to grabs once per pointer turn. Running holds are served first, moving with
 * their fingers or ending, and only then do newly pressed fingers look for a target through a
 * camera ray cast into the physics world. The fixed-step counter is compared with the step stamped
 * on each hold, which keeps a hold alive until physics has seen it. Grabs add themselves when
 * enabled and are dropped from the list once destroyed.
 */
#include "platform/touch/FingerTouchSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/touch/FingerGrab.h"

namespace tb {

FingerTouchSystem::FingerTouchSystem(ScreenPointToRay ray, PressTaken taken)
    : ray_(std::move(ray)), taken_(std::move(taken)) {}

FingerTouchSystem* FingerTouchSystem::Of(World& world) { return world.GetSystem<FingerTouchSystem>(); }

std::optional<Ray> FingerTouchSystem::RayAt(Vec2 screenPoint) const {
    return ray_ ? ray_(screenPoint) : std::nullopt;
}

void FingerTouchSystem::Register(FingerGrab& grab) {
    // A grab registers at every enable; one already listed keeps its place, which decides who gets
    // a free finger first.
    for (const Ref<FingerGrab>& g : grabs_)
        if (g.Get() == &grab) return;
    grabs_.emplace_back(&grab);
}

FingerGrab* FingerTouchSystem::GrabHit(World& world, Vec2 at) const {
    std::optional<Ray> ray = RayAt(at);
    PhysicsWorld* physics = PhysicsWorld::Of(world);
    if (!ray || !physics) return nullptr;
    physics->Bind(world);
    RaycastHit hit;
    if (!physics->Raycast(*ray, hit)) return nullptr;
    Collider* c = hit.collider.Get();
    // Only the collider that was hit is asked, so one without a FingerGrab yields null even if a
    // grab lies behind it.
    return c ? c->gameObject().GetComponent<FingerGrab>() : nullptr;
}

void FingerTouchSystem::OnPointerEvents(World& world) {
    std::erase_if(grabs_, [](const Ref<FingerGrab>& g) { return !g.Get(); });

    // Holds go on with their fingers, or end once a step has seen them.
    for (const Ref<FingerGrab>& r : grabs_) {
        FingerGrab* g = r.Get();
        if (!g || !g->held()) continue;
        if (!g->isActiveAndEnabled()) {
            g->Let();
            continue;
        }
        bool found = false;
        for (int i = 0; i < Input::touchCount(); ++i) {
            PointerTouch t = Input::GetTouch(i);
            if (t.fingerId != g->finger_) continue;
            found = true;
            g->previous_ = g->position_;
            g->position_ = t.position;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) g->lifted_ = true;
        }
        // A finger missing from the touch list counts as lifted, or its hold would never end.
        if (!found) g->lifted_ = true;
        // A tap grabbed at step 10 and lifted at once stays held while the count is 10, and is let
        // go in the first pointer turn that finds it at 11.
        if (g->lifted_ && steps_ > g->grabStep_) g->Let();
    }

    // New fingers: the grab pressed, else the first free one that takes any finger.
    for (int i = 0; i < Input::touchCount(); ++i) {
        PointerTouch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Began) continue;
        if (taken_ && taken_(t.position)) continue;
        bool busy = std::any_of(grabs_.begin(), grabs_.end(), [&](const Ref<FingerGrab>& g) {
            return g.Get() && g->held() && g->finger_ == t.fingerId;
        });
        if (busy) continue;
        FingerGrab* hit = GrabHit(world, t.position);
        FingerGrab* target = nullptr;
        if (hit && !hit->anyFinger && hit->isActiveAndEnabled()) {
            // Skips the finger altogether, so this press does not fall through to an anyFinger
            // grab.
            if (hit->held()) continue;  // pressed an object another finger holds
            target = hit;
        } else {
            // Pressing an anyFinger object gives it no preference: the first free one in the list
            // takes the finger.
            for (const Ref<FingerGrab>& g : grabs_)
                if (FingerGrab* any = g.Get(); any && any->anyFinger && !any->held() && any->isActiveAndEnabled()) {
                    target = any;
                    break;
                }
        }
        if (!target) continue;
        target->Grab(t.fingerId, t.position);
        target->grabStep_ = steps_;
    }
}

}  // namespace tb

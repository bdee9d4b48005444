/*
 * Turns the state of mouse button 0 into pointer events on the object under it. Each call first
 * ends or continues the press under way, then starts a new one if the button went down, so an old
 * Up comes before a new Down. The object is chosen once, at the press, and kept in pressed_ until
 * the end.
 */
#include "platform/physics/ColliderPointerSystem.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace tb {

namespace {

enum class PointerEvent { Down, Drag, Up };

void Send(GameObject* object, PointerEvent e) {
    if (!object || object->isDestroyed() || !object->activeInHierarchy()) return;
    // Handlers may destroy components or objects, so the loop walks a copied list of references
    // and tests the object and each component again before every call.
    std::vector<Ref<Component>> list;
    for (auto& c : object->components()) list.emplace_back(c.get());
    for (auto& r : list) {
        if (object->isDestroyed() || !object->activeInHierarchy()) return;
        Component* c = r.Get();
        if (!c) continue;
        switch (e) {
            case PointerEvent::Down: c->OnPointerDown(); break;
            case PointerEvent::Drag: c->OnPointerDrag(); break;
            case PointerEvent::Up: c->OnPointerUp(); break;
        }
    }
}

}  // namespace

ColliderPointerSystem::ColliderPointerSystem(ScreenPointToRay ray, PressTaken taken)
    : screenPointToRay_(std::move(ray)), pressTaken_(std::move(taken)) {}

void ColliderPointerSystem::OnPointerEvents(World& world) {
    bool down = Input::GetMouseButtonDown(0);
    bool held = Input::GetMouseButton(0);

    // The press under way ends, or goes on.
    if (holding_ && (down || !held)) {
        holding_ = false;
        Ref<GameObject> was = pressed_;
        // Cleared before the event goes out, so a handler that asks for pressedObject() already
        // finds none.
        pressed_.Reset();
        Send(was.Get(), PointerEvent::Up);
    } else if (holding_) {
        Send(pressed_.Get(), PointerEvent::Drag);
    }
    if (!down) return;

    // Set before any early return: a press that meets nothing is still under way, with pressed_
    // empty, until the button is released.
    holding_ = true;
    if (pressTaken_ && pressTaken_()) return;
    if (!screenPointToRay_) {
        if (!warnedNoRay_) Log::Warning("ColliderPointerSystem: no screen-point-to-ray function is set");
        warnedNoRay_ = true;
        return;
    }
    std::optional<Ray> ray = screenPointToRay_(Input::mousePosition());
    PhysicsWorld* physics = PhysicsWorld::Of(world);
    if (!ray || !physics) return;
    physics->Bind(world);
    RaycastHit hit;
    if (!physics->Raycast(*ray, hit, Physics::kInfinity, layerMask_, QueryTriggerInteraction::Ignore)) return;
    Collider* c = hit.collider.Get();
    if (!c) return;
    pressed_ = c->gameObject();
    Send(pressed_.Get(), PointerEvent::Down);
}

}  // namespace tb

#pragma once
// Component: behaviour attached to a GameObject. The world calls its lifecycle
// hooks in a fixed order each frame:
//   input -> fixed steps (FixedUpdate, physics, contacts) -> pointer events ->
//   Update -> due routines and delayed calls -> tweens -> LateUpdate -> render ->
//   end of frame (destroys, then a requested scene load).
//
// Sections: lifecycle hooks; pointer and physics events; routines;
// named operations and delayed calls.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace tb {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    // A component may be switched off on its own; it is live (OnEnable called,
    // Update running) only while enabled and its object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const { return live_; }

    // ---- Lifecycle hooks ----
    // Awake: once, when the object is first active (deferred for inactive objects).
    virtual void Awake() {}
    // OnEnable / OnDisable: on every change of "live".
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Start: once, before the first FixedUpdate or Update.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // The game's window gained (true) or lost (false) the player's focus:
    // they switched away and back. Only live components hear it.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    // ---- Pointer events on this object's collider ----
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}

    // ---- Physics events (both objects of a pair get them) ----
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // ---- Routines ----
    // Runs the routine at once up to its first wait; it is resumed on the main
    // thread and stops when this object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    // Like StartRoutine, but keeps running while the object is inactive; only
    // destroying the component stops it (an asynchronous wait).
    RoutineId StartAsync(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // ---- Named operations and delayed calls ----
    // Makes `op` callable by name: by Invoke, by animation events, by scene data.
    void RegisterOperation(std::string name, std::function<void()> op);
    bool HasOperation(std::string_view name) const;
    // Calls the named operation now; false (and a warning) when there is none.
    bool CallOperation(std::string_view name);
    // Calls the named operation after `delay` seconds of game time.
    void Invoke(std::string_view name, float delay);
    // Calls it after `delay` and then every `rate` seconds until cancelled.
    void InvokeRepeating(std::string_view name, float delay, float rate);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    std::map<std::string, std::function<void()>, std::less<>> operations_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    int behaviourIndex_ = -1;  // slot in the world's update list
};

}  // namespace tb

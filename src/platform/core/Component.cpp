/*
 * Holds a component's table of named operations and passes its routines and delayed calls on to
 * the world of its GameObject. The world is reached through gameObject_, which GameObject::Attach
 * sets after construction, so a constructor may register operations but must not start routines or
 * schedule calls.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake or after destruction only the flag changes. As awoken_ is tested first, a
    // constructor may call this while gameObject_ is still null.
    if (!destroyed_ && awoken_) gameObject_->world().RefreshLive(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    return gameObject_->world().StartRoutine(*this, std::move(routine), true);
}

RoutineId Component::StartAsync(Routine routine) {
    return gameObject_->world().StartRoutine(*this, std::move(routine), false);
}

void Component::StopRoutine(RoutineId id) { gameObject_->world().StopRoutine(id); }
void Component::StopAllRoutines() { gameObject_->world().StopRoutines(*this, false); }

void Component::RegisterOperation(std::string name, std::function<void()> op) {
    // Registering a name again replaces its earlier operation.
    operations_[std::move(name)] = std::move(op);
}

bool Component::HasOperation(std::string_view name) const { return operations_.find(name) != operations_.end(); }

bool Component::CallOperation(std::string_view name) {
    auto it = operations_.find(name);
    if (it == operations_.end()) {
        Log::Warning("Trying to call operation '" + std::string(name) + "' on '" + gameObject_->name +
                     "', which has none of that name");
        return false;
    }
    auto op = it->second;  // the call may register or replace operations
    op();
    return true;
}

void Component::Invoke(std::string_view name, float delay) {
    // A rate of 0 marks a single call, which is why InvokeRepeating turns that value away.
    gameObject_->world().ScheduleInvoke(*this, name, delay, 0);
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
    if (rate <= 0) {
        Log::Error("InvokeRepeating needs a repeat rate above 0");
        return;
    }
    gameObject_->world().ScheduleInvoke(*this, name, delay, rate);
}

// Cancels by name for this component; the overload below passes true with an empty name instead.
void Component::CancelInvoke(std::string_view name) { gameObject_->world().CancelInvokes(*this, name, false); }
void Component::CancelInvoke() { gameObject_->world().CancelInvokes(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return gameObject_->world().IsInvoking(*this, name); }

}  // namespace tb

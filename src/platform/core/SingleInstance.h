#pragma once
// The game's single services publish themselves in a static Ref. Most keep
// the first one: a later copy (a scene loaded again) removes its component.
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace tb {

// Registers `self` in `instance` unless another live one is there, in which
// case `self` is destroyed. Returns whether `self` is the instance.
template <class T>
bool KeepFirstInstance(Ref<T>& instance, T& self) {
    if (instance && instance.Get() != &self) {
        Destroy(self);
        return false;
    }
    instance = self;
    return true;
}

}  // namespace tb

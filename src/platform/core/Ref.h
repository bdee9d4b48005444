#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as empty once
// the target is destroyed; it never dangles. Game code holds Refs, never raw
// pointers that outlive a call.
#include <cassert>
#include <cstddef>
#include <type_traits>

#include "platform/core/Object.h"

namespace tb {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
    Ref(T& target) : handle_(target.handle()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr when it is gone.
    T* Get() const { return static_cast<T*>(detail::Resolve(handle_)); }
    T* operator->() const {
        T* p = Get();
        assert(p && "Ref used after its target was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() { handle_ = {}; }
    Handle handle() const { return handle_; }
    // Two Refs are equal when they name the same object (empty Refs are equal).
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    Handle handle_;
};

}  // namespace tb

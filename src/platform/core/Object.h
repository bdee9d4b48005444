#pragma once
// Every scene object and component is an Object with a handle: an index into
// one process-wide slot table plus the generation of that slot. Destroying an
// object bumps its slot's generation, so every Ref to it reads as empty from
// then on, while the memory itself is freed later at a safe point.
#include <cstdint>

namespace tb {

struct Handle {
    uint32_t index = 0;  // 0 is never a live object
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    // False once the object has been destroyed (its Refs are empty).
    bool IsAlive() const;

protected:
    // Empties every Ref to this object. Called once, by the world, when the
    // object is destroyed; the memory lives on until the end of the frame.
    void Unregister();
    friend class World;

private:
    Handle handle_;
};

namespace detail {
// The live object behind a handle, or nullptr when it is gone.
Object* Resolve(Handle h);
// How many objects are registered (tests watch this for leaks).
int LiveObjectCount();
}  // namespace detail

}  // namespace tb

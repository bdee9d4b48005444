/*
 * Hands out handles from one slot table and resolves them back to objects. Construction reuses a
 * freed slot or appends one; unregistering empties the slot, raises its generation and queues it
 * for reuse, so older handles stop matching.
 */
#include "platform/core/Object.h"

#include <vector>

namespace tb {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Objects are made and destroyed on the main thread only.
struct Registry {
    std::vector<Slot> slots{1};  // slot 0 stays empty: the null handle
    std::vector<uint32_t> free;
    int live = 0;
};

Registry& Slots() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = Slots();
    uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = uint32_t(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    handle_ = {index, r.slots[index].generation};
    ++r.live;
}

Object::~Object() { Unregister(); }

bool Object::IsAlive() const { return detail::Resolve(handle_) == this; }

void Object::Unregister() {
    Registry& r = Slots();
    if (handle_.index == 0) return;
    Slot& s = r.slots[handle_.index];
    // The destructor calls this again after an earlier Unregister, when the slot may already
    // belong to a newer object; the check leaves that one registered.
    if (s.object == this && s.generation == handle_.generation) {
        s.object = nullptr;
        // Handle {5, 1} no longer resolves once slot 5 is at generation 2, even with a new object
        // in it.
        ++s.generation;
        r.free.push_back(handle_.index);
        --r.live;
    }
    handle_.generation = 0;  // keeps the index for debugging, matches nothing
}

Object* detail::Resolve(Handle h) {
    Registry& r = Slots();
    if (h.index == 0 || h.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

int detail::LiveObjectCount() { return Slots().live; }

}  // namespace tb

#pragma once
// jellyVertex: the damped spring of one jelly vertex, in world space. It
// chases the vertex's rigid position one physics step at a time; its strength
// per step comes from mass, stiffness and damping alone, never from frame time.
#include <cstdint>

#include "platform/core/Math.h"

namespace tb {

class jellyVertex {
public:
    int32_t ID = 0;          // the mesh vertex it belongs to
    Vec3 Position{0.f};      // sprung world position
    Vec3 velocity{0.f};      // world movement per physics step
    Vec3 Force{0.f};         // the pull of the latest step

    // A spring at rest at `position`.
    jellyVertex(int32_t id, Vec3 position) : ID(id), Position(position) {}

    // One step towards `target` with mass `m`, stiffness `s` and the share
    // `d` of velocity kept. A spring whose pull and velocity together fall
    // below a thousandth lands on its target exactly, so a still jelly comes
    // back to its rest shape rather than creeping at it for ever.
    void Shake(Vec3 target, float m, float s, float d);
};

}  // namespace tb

#pragma once
// The tuning values of a squishy toy that the squeeze step works with, with the
// defaults a toy gets unless its scene data says otherwise. Rates are per second;
// the step turns them into per-frame rates once, at set-up.
#include <span>
#include <string_view>

namespace tb {

struct SqueezerSettings {
    float pressureSpeed = 5.f;              // press rate
    float returnSpeed = 1.f;                // return-to-rest rate
    float pressureRadius = 0.2f;            // press radius
    float moveRadiusMult = 1.5f;            // drag radius as a multiple of pressureRadius
    float pressureDeep = 0.4f;              // dent depth at the touch centre
    float pressureDeepAttenuation = 0.5f;   // depth lost from the centre to the press radius
    float maxMoveDistance = 0.4f;           // largest distance from rest; slide at which a touch loses all strength
    float toVertex = 4.f;                   // follow rate
    float toVertexCurrentInitWeight = 1.f;  // weight of keeping the rest offset against keeping the rest length
    float vertexStretchDamping = 0.1f;      // fraction removed from each follow contribution
    float moveSpeedMult = 0.5f;             // drag strength

    // Sets the value called `name` (the field names above). False for an unknown name.
    bool Set(std::string_view name, float value);
    // The names Set accepts, in the order of the fields.
    static std::span<const std::string_view> Names();
};

}  // namespace tb

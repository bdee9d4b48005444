#pragma once
// One touch slot of a squishy toy: a plain record that the main thread writes
// and the workers of the squeeze step read. Points are in the toy's local space
// unless named "pressure", which means the pressure space of the step (x and y
// across the view, z the depth along it).
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tb {

struct Touch {
    bool isActive;
    glm::vec3 localInitPosition;           // where the touch began
    glm::vec3 localCurrentPosition;        // touch point now
    glm::vec3 wasLocalCurrentPosition;     // touch point at the previous update
    glm::vec3 localCurrentToInitDistance;  // localCurrentPosition − localInitPosition
    glm::vec3 pressureCurrentPosition;     // localCurrentPosition in pressure space
    glm::vec3 wasPressureCurrentPosition;  // wasLocalCurrentPosition in pressure space
    glm::vec3 pressureDelta;               // the finger's movement since the last update, in pressure space
    float currentInitDistanceMagnitude;    // length of localCurrentToInitDistance
    float pressureMult;                    // strength of the touch, 0 to 1

    // Refreshes both pressure-space positions and pressureDelta from the local ones.
    void CalculatePressureSpace(const glm::mat4& toPressureSpace);

    // Turns pointToRotate about pointAround by rotation.
    static void RotatePoint(glm::vec3& pointToRotate, glm::vec3 pointAround, const glm::quat& rotation);

    // A slot that starts at `local`: active, at full strength, not moved yet.
    static Touch Started(glm::vec3 local, const glm::mat4& toPressureSpace);

    // Moves the touch to `local`: the previous point becomes the "was" point, and the
    // strength falls off linearly with the distance slid from the start, reaching 0 at
    // maxMoveDistance.
    void MoveTo(glm::vec3 local, const glm::mat4& toPressureSpace, float maxMoveDistance);
};

// 96 bytes: the flag padded to 4, seven points and two floats.
static_assert(sizeof(Touch) == 96);
static_assert(std::is_trivially_copyable_v<Touch>);

}  // namespace tb

/*
 * Keeps a touch's local and pressure-space points in step. Started fixes the starting point, and
 * each MoveTo shifts the current points into the "was" fields, then derives the movement and the
 * remaining strength. The job's drag reads that movement and its press reads the strength.
 */
#include "softbody/Touch.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "softbody/SqueezerJob.h"

namespace tb {

void Touch::CalculatePressureSpace(const glm::mat4& toPressureSpace) {
    // Both points go through the same matrix, so the delta holds finger movement alone. MoveTo
    // reuses the stored pressure point, so after a matrix change this must run or its delta would
    // mix two spaces.
    pressureCurrentPosition = SqueezerJob::Rotate(toPressureSpace, localCurrentPosition);
    wasPressureCurrentPosition = SqueezerJob::Rotate(toPressureSpace, wasLocalCurrentPosition);
    pressureDelta = pressureCurrentPosition - wasPressureCurrentPosition;
}

void Touch::RotatePoint(glm::vec3& pointToRotate, glm::vec3 pointAround, const glm::quat& rotation) {
    // Expects a unit quaternion. A quarter turn about +z takes (2, 0, 0) around (1, 0, 0) to (1,
    // 1, 0).
    pointToRotate = pointAround + rotation * (pointToRotate - pointAround);
}

Touch Touch::Started(glm::vec3 local, const glm::mat4& toPressureSpace) {
    Touch touch{};
    touch.isActive = true;
    touch.localInitPosition = local;
    touch.localCurrentPosition = local;
    touch.wasLocalCurrentPosition = local;
    touch.localCurrentToInitDistance = glm::vec3(0.f);
    touch.pressureCurrentPosition = SqueezerJob::Rotate(toPressureSpace, local);
    touch.wasPressureCurrentPosition = touch.pressureCurrentPosition;
    touch.pressureDelta = glm::vec3(0.f);
    touch.currentInitDistanceMagnitude = 0.f;
    touch.pressureMult = 1.f;
    return touch;
}

void Touch::MoveTo(glm::vec3 local, const glm::mat4& toPressureSpace, float maxMoveDistance) {
    // Saved before the current points are overwritten, or the delta would be zero.
    wasLocalCurrentPosition = localCurrentPosition;
    wasPressureCurrentPosition = pressureCurrentPosition;
    localCurrentPosition = local;
    pressureCurrentPosition = SqueezerJob::Rotate(toPressureSpace, local);
    pressureDelta = pressureCurrentPosition - wasPressureCurrentPosition;
    localCurrentToInitDistance = local - localInitPosition;
    // Measured from the start, not along the path, so sliding back restores strength: with
    // maxMoveDistance 0.4, a slide of 0.1 leaves 0.75.
    currentInitDistanceMagnitude = glm::length(localCurrentToInitDistance);
    // With no room to move at all, any touch has already slid the whole distance.
    pressureMult = maxMoveDistance > 0.f ? std::max(1.f - currentInitDistanceMagnitude / maxMoveDistance, 0.f) : 0.f;
}

}  // namespace tb

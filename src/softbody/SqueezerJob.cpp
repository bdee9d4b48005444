/*
 * Prepares the data that the squeeze passes read. FromSettings turns tuning values into per-frame
 * rates and squared radii, and CreateTransitionMatrix gives the rotation into pressure space. A
 * new job has no active touch and zero matrices, so touches, direction and both matrices must be
 * filled in before a pass can press anything.
 */
#include "softbody/SqueezerJob.h"

#include <cassert>
#include <cmath>

#include <glm/matrix.hpp>

namespace tb {

glm::mat4 CreateTransitionMatrix(glm::vec3 direction) {
    glm::vec3 d = SqueezerJob::Normalize(direction);
    // Normalize answers exactly zero for lengths up to 1e-5, so an exact comparison is enough
    // here.
    if (d == glm::vec3(0.f)) d = glm::vec3(0.f, 0.f, 1.f);
    // The axis least aligned with d is never closer than 55° to it, so the
    // projection below never degenerates.
    const glm::vec3 a = glm::abs(d);
    glm::vec3 axis(0.f);
    if (a.x <= a.y && a.x <= a.z) {
        axis.x = 1.f;
    } else if (a.y <= a.z) {
        axis.y = 1.f;
    } else {
        axis.z = 1.f;
    }
    const glm::vec3 tangent = glm::normalize(axis - d * glm::dot(axis, d));
    const glm::vec3 binormal = glm::cross(d, tangent);
    glm::mat4 m(1.f);  // glm is column-major: m[column][row]
    // Filling rows makes m * p the three dot products. Direction (1, 0, 0) picks the y axis and
    // gives rows y, z, x, so (2, 3, 4) becomes (3, 4, 2).
    for (int c = 0; c < 3; ++c) {
        m[c][0] = tangent[c];
        m[c][1] = binormal[c];
        m[c][2] = d[c];
        m[c][3] = 0.f;
    }
    return m;
}

SqueezerJob SqueezerJob::FromSettings(const SqueezerSettings& settings, float dt0, std::span<VertexData> vertices,
                                      std::uint8_t* updatePtr) {
    SqueezerJob job{};
    job.vertexData = vertices;
    job.radiusSqr = settings.pressureRadius * settings.pressureRadius;
    const float moveRadius = settings.pressureRadius * settings.moveRadiusMult;
    job.moveRadiusSqr = moveRadius * moveRadius;
    job.maxMoveDistance = settings.maxMoveDistance;
    job.maxMoveDistanceSqr = settings.maxMoveDistance * settings.maxMoveDistance;
    // Used as a Lerp fraction: 5 per second at dt0 = 0.02 gives 0.1, and Lerp clamps anything
    // above 1.
    job.pressureSpeed = settings.pressureSpeed * dt0;
    job.maxPressureDeep = settings.pressureDeep;
    job.pressureDeepAttenuation = settings.pressureDeepAttenuation;
    job.returnSpeed = settings.returnSpeed * dt0;
    job.toVertexSpeed = settings.toVertex * dt0;
    job.toVertexCurrentInitWeight = settings.toVertexCurrentInitWeight;
    job.vertexStretchDamping = settings.vertexStretchDamping;
    job.moveSpeedMult = settings.moveSpeedMult;
    job.loopIndex = 0;
    job.toPressureSpace = glm::mat4(0.f);
    job.toObjectSpace = glm::mat4(0.f);
    job.pressureDirection = glm::vec3(0.f);
    job.updatePtr = updatePtr;
    return job;
}

Touch& SqueezerJob::Slot(int id) {
    assert(id >= 0 && id < 4);
    switch (id) {
        case 1: return touch1;
        case 2: return touch2;
        case 3: return touch3;
        default: return touch0;
    }
}

// The cast is sound because the other overload only picks a member and writes nothing.
const Touch& SqueezerJob::Slot(int id) const { return const_cast<SqueezerJob*>(this)->Slot(id); }

}  // namespace tb

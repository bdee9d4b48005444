/*
 * Builds the camera matrices for a left-handed view along +z, with depth mapped to GL's -1..1 clip
 * range; an aspect of zero or less counts as 1.
 */
#include "platform/render/RenderTypes.h"

#include <glm/gtc/matrix_transform.hpp>

namespace tb {

glm::mat4 PerspectiveProjection(float fovDegrees, float aspect, float nearClip, float farClip) {
    return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

glm::mat4 OrthographicProjection(float size, float aspect, float nearClip, float farClip) {
    // Half extents: size 5 at aspect 0.5 shows 5 units up and down, 2.5 to each side.
    const float h = size, w = size * (aspect > 0 ? aspect : 1.0f);
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

}  // namespace tb

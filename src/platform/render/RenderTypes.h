#pragma once
// The records of the low-level draw path: what one view sees (RenderView),
// one draw (DrawItem) and one light (LightData). Cameras, renderers and
// lights fill these; tests and tools may use them directly.
#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Geometry.h"
#include "platform/render/Color.h"

namespace tb {

class Mesh;
class Material;
class RenderTexture;

enum class LightType { Spot, Directional, Point };

struct LightData {
    LightType type = LightType::Directional;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // the way the light travels (the light's +z)
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot lights
    float spotAngle = 30.0f;  // full cone angle in degrees
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct RenderView {
    glm::mat4 view{1.0f};        // world to camera (camera looks along its +z)
    glm::mat4 projection{1.0f};  // camera to clip
    glm::vec3 position{0.0f};
    // Null: the screen.
    std::shared_ptr<RenderTexture> target;
    // Part of the target drawn into, 0..1 of its size.
    Rect viewport{0, 0, 1, 1};
    // When it has a size: the only pixels of the target cleared and drawn
    // (the projection stays that of the whole viewport).
    RectInt scissor{};
    // Skybox clears to the clear colour too (there is no sky).
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor{0.19f, 0.30f, 0.47f, 0.0f};
    Color ambient{0.35f, 0.35f, 0.4f, 1.0f};
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    glm::mat4 matrix{1.0f};  // local to world
    const Material* material = nullptr;
};

// A perspective projection for a camera looking along its +z (left-handed),
// vertical field of view in degrees, into GL's clip space.
glm::mat4 PerspectiveProjection(float fovDegrees, float aspect, float nearClip, float farClip);
// An orthographic projection showing `size` units above and below the centre.
glm::mat4 OrthographicProjection(float size, float aspect, float nearClip, float farClip);
// The world-to-camera matrix of a camera at `position` turned by `rotation`
// (scale is ignored, as cameras are never scaled).
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);

// What the last frame (or view) cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int culled = 0;
};

}  // namespace tb

#pragma once
// Manipulator: hands the manipulation shader the transform that carries the
// surface around an anchor point onto a handle. The values go on the
// renderer's shared material, so every renderer using that material bends the
// same way. One whose anchor, handle or renderer is gone does nothing, and the
// material keeps the last values it was given.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

namespace tb {

class Manipulator : public Component {
public:
    Ref<GameObject> Anchor;  // the grabbed point
    Ref<GameObject> Handle;  // where the grabbed point is pulled to
    Ref<tb::Renderer> Renderer;
    float Hardness = 0;  // falloff hardness handed to the shader
    float Radius = 0;    // radius of influence handed to the shader

    // Late in the frame, so a handle moved in this frame's updates counts.
    void LateUpdate() override;
};

}  // namespace tb

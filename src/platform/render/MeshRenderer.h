#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on the same object.
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

namespace tb {

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    const Mesh* meshToDraw() override;

private:
    Ref<MeshFilter> filter_;
};

}  // namespace tb

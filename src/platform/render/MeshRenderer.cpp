/*
 * Looks up the object's filter until one is found, then keeps the reference; without one the mesh
 * is null.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

namespace tb {

const Mesh* MeshRenderer::meshToDraw() {
    if (!filter_) filter_ = gameObject().GetComponent<MeshFilter>();
    MeshFilter* filter = filter_.Get();
    return filter ? filter->meshToDraw().get() : nullptr;
}

}  // namespace tb

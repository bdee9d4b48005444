/*
 * Ties a GPU buffer to the component's enabled time: enabling creates and binds it, disabling
 * unbinds and releases it. `_buffer` is set only when that setup happened.
 */
#include "softbody/toys/FurMover.h"

#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace tb {

void FurMover::OnEnable() {
    int n = 0;
    if (auto* filter = gameObject().GetComponent<MeshFilter>(); filter && filter->sharedMesh())
        n = filter->sharedMesh()->vertexCount();
    // A skinned renderer overrides the mesh filter even when it has no mesh: n then becomes 0 and
    // no buffer is made.
    if (auto* skinned = gameObject().GetComponent<SkinnedMeshRenderer>())
        n = skinned->sharedMesh() ? skinned->sharedMesh()->vertexCount() : 0;
    Renderer* renderer = gameObject().GetComponent<Renderer>();
    if (n == 0 || !renderer) return;
    // A mesh of 100 vertices gets 200 records, 8000 bytes in all.
    _buffer = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, 2 * n, kRecordBytes);
    Graphics::SetRandomWriteTarget(kSlot, _buffer, true);
    static const int kBufferId = Shader::PropertyToID("_Buffer");
    for (const auto& m : renderer->materials())
        if (m) m->SetBuffer(kBufferId, _buffer);
}

void FurMover::OnDisable() {
    if (!_buffer) return;
    if (Graphics::RandomWriteTarget(kSlot) == _buffer) Graphics::ClearRandomWriteTarget(kSlot);
    _buffer->Release();
    _buffer.reset();
}

}  // namespace tb

#include "softbody/toys/Manipulator.h"

#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace tb {
namespace {

struct ManipulatorIds {
    int transformationMatrix = Shader::PropertyToID("_TransformationMatrix");
    int anchorPosition = Shader::PropertyToID("_AnchorPosition");
    int hardness = Shader::PropertyToID("_Hardness");
    int radius = Shader::PropertyToID("_Radius");
};

// Looked up once for every manipulator.
const ManipulatorIds& Ids() {
    static const ManipulatorIds ids;
    return ids;
}

}  // namespace

void Manipulator::LateUpdate() {
    GameObject* anchor = Anchor.Get();
    GameObject* handle = Handle.Get();
    tb::Renderer* renderer = Renderer.Get();
    if (!anchor || !handle || !renderer) return;
    const std::shared_ptr<Material> material = renderer->sharedMaterial();
    if (!material) return;
    // A world point is taken relative to the anchor and placed the same way
    // relative to the handle, so the anchor's own point lands on the handle.
    const Mat4 m = handle->transform().localToWorldMatrix() * anchor->transform().worldToLocalMatrix();
    const ManipulatorIds& ids = Ids();
    material->SetMatrix(ids.transformationMatrix, m);
    material->SetVector(ids.anchorPosition, Vec4(anchor->transform().position(), 0.f));
    material->SetFloat(ids.hardness, Hardness);
    material->SetFloat(ids.radius, Radius);
}

}  // namespace tb

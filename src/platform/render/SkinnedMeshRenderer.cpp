/*
 * Bends a copy of a shared mesh by blend shape weights and hands out either the copy or the
 * original. Setters only store values and raise dirty_; the work waits until meshToDraw or
 * BakeMesh finds the copy missing, dirty or older than the shared mesh's version. The shared mesh
 * is only read here, so several renderers can use it with different weights.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

namespace tb {

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    weights_.assign(sharedMesh_ ? size_t(sharedMesh_->blendShapeCount()) : 0, 0.0f);
    // The old copy came from another mesh, and a version number only tells apart states of the
    // same mesh.
    baked_.reset();
    dirty_ = true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    const int count = sharedMesh_ ? sharedMesh_->blendShapeCount() : 0;
    if (index < 0 || index >= count) {
        Log::Error("SkinnedMeshRenderer '" + gameObject().name + "': no blend shape " + std::to_string(index));
        return 0.0f;
    }
    return index < int(weights_.size()) ? weights_[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const int count = sharedMesh_ ? sharedMesh_->blendShapeCount() : 0;
    if (index < 0 || index >= count) {
        Log::Error("SkinnedMeshRenderer '" + gameObject().name + "': no blend shape " + std::to_string(index));
        return;
    }
    // The mesh may have gained shapes since it was set; the new ones start at 0.
    if (int(weights_.size()) < count) weights_.resize(size_t(count), 0.0f);
    if (weights_[size_t(index)] == weight) return;
    weights_[size_t(index)] = weight;
    dirty_ = true;
}

// Needs a shared mesh; both callers check for one first.
void SkinnedMeshRenderer::Rebake() {
    if (!baked_) {
        baked_ = std::make_unique<Mesh>(*sharedMesh_);
        baked_->name = sharedMesh_->name + " (Baked)";
        baked_->ClearBlendShapes();
        baked_->MarkDynamic();
    } else if (bakedVersion_ != sharedMesh_->version()) {
        *baked_ = *sharedMesh_;
        baked_->ClearBlendShapes();
        baked_->MarkDynamic();
    }
    std::vector<glm::vec3> vertices, normals;
    sharedMesh_->ApplyBlendShapes(weights_, vertices, normals);
    baked_->SetVertices(vertices);
    if (!normals.empty()) baked_->SetNormals(normals);
    // The box holds the bent mesh and the mesh at rest, so culling never cuts off either.
    baked_->RecalculateBounds();
    // For example, a rest height of 0 to 1 and a bent one of 0.5 to 2 give a box from 0 to 2.
    Bounds b = baked_->bounds();
    b.Encapsulate(sharedMesh_->bounds().Min());
    b.Encapsulate(sharedMesh_->bounds().Max());
    baked_->SetBounds(b);
    bakedVersion_ = sharedMesh_->version();
    dirty_ = false;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    if (!sharedMesh_) {
        out.Clear();
        return;
    }
    if (dirty_ || !baked_ || bakedVersion_ != sharedMesh_->version()) Rebake();
    out = *baked_;
}

const Mesh* SkinnedMeshRenderer::meshToDraw() {
    if (!sharedMesh_) return nullptr;
    bool anyWeight = false;
    for (float w : weights_) anyWeight |= w != 0.0f;
    // With all weights at 0 the original is already right, so nothing is baked and dirty_ stays as
    // it is for later.
    if (!anyWeight) return sharedMesh_.get();
    if (dirty_ || !baked_ || bakedVersion_ != sharedMesh_->version()) Rebake();
    return baked_.get();
}

}  // namespace tb

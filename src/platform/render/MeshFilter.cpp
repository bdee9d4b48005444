/*
 * Holds a shared mesh asset and an optional own copy, which is made only when mesh() is first
 * called.
 */
#include "platform/render/MeshFilter.h"

#include "platform/render/Mesh.h"

namespace tb {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    instance_.reset();
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!instance_ && sharedMesh_) {
        instance_ = std::make_shared<Mesh>(*sharedMesh_);
        instance_->name = sharedMesh_->name + " Instance";
    }
    return instance_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    instance_ = std::move(mesh);
    // With no asset yet, both pointers then share this one mesh.
    if (!sharedMesh_) sharedMesh_ = instance_;
}

}  // namespace tb

#pragma once
// MeshFilter: holds the mesh that the object's MeshRenderer draws. The mesh
// asset (sharedMesh) is never changed through it; mesh() gives the object
// its own copy on first use, which is drawn from then on.
#include <memory>

#include "platform/core/Component.h"

namespace tb {

class Mesh;

class MeshFilter : public Component {
public:
    // The mesh asset as it was given.
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    // A new asset: drops the object's own copy of the old one.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // The object's own copy of the asset, made on first use (null without an asset).
    std::shared_ptr<Mesh> mesh();
    // Gives the object this mesh as its own (no copy is made of it).
    void SetMesh(std::shared_ptr<Mesh> mesh);
    // What is drawn: the object's own copy if it has one, else the asset.
    const std::shared_ptr<Mesh>& meshToDraw() const { return instance_ ? instance_ : sharedMesh_; }
    bool hasOwnMesh() const { return instance_ != nullptr; }

private:
    std::shared_ptr<Mesh> sharedMesh_;
    std::shared_ptr<Mesh> instance_;
};

}  // namespace tb

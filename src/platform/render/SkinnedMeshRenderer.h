#pragma once
// SkinnedMeshRenderer: draws a mesh bent by its blend shapes. Each shape has a
// weight on this renderer (0 = the mesh as it is, 100 = the shape's full
// offset); the mesh asset itself is never changed.
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace tb {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    // A new mesh: every weight goes back to 0.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // The weight of shape `index`; 0 (with an error) for a shape the mesh lacks.
    float GetBlendShapeWeight(int index) const;
    // Weights are not limited: 150 goes half as far again. A shape the mesh
    // lacks logs an error and changes nothing.
    void SetBlendShapeWeight(int index, float weight);
    // Writes the mesh as drawn now (shapes applied) into `out`.
    void BakeMesh(Mesh& out);

    const Mesh* meshToDraw() override;

private:
    void Rebake();

    std::shared_ptr<Mesh> sharedMesh_;
    std::vector<float> weights_;
    std::unique_ptr<Mesh> baked_;
    uint64_t bakedVersion_ = 0;  // mesh version the baked copy was made from
    bool dirty_ = true;
};

}  // namespace tb

#pragma once
// Renderer: the component that draws an object. Its materials are shared
// assets (sharedMaterial: changing one changes every object using it) until
// the renderer's own copy is asked for (material(), materials()), which from
// then on this renderer alone draws with. Material i draws sub-mesh i.
// A renderer draws while it is enabled and its object is active, in every
// camera whose culling mask holds the object's layer.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/render/RenderTypes.h"

namespace tb {

class Material;
class Mesh;

class Renderer : public Component {
public:
    ~Renderer() override;

    // ---- Materials ----
    // The first material (null when there is none).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of its first material, made on first use.
    std::shared_ptr<Material> material();
    // This renderer's own copies of all its materials, made on first use.
    const std::vector<std::shared_ptr<Material>>& materials();
    // Puts a material in the first slot as this renderer's own.
    void SetMaterial(std::shared_ptr<Material> material);

    // ---- Drawing ----
    // The mesh this renderer draws now (null: nothing).
    virtual const Mesh* meshToDraw() = 0;
    // World-space box around what it draws.
    Bounds bounds();
    // Appends one draw per sub-mesh that has a material.
    void CollectDraws(std::vector<DrawItem>& out);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_;  // slot holds this renderer's own copy
};

}  // namespace tb

/*
 * Keeps a renderer's material slots and turns them into draw items. Enabling adds the renderer to
 * one scene list shared by the process; disabling or destroying it takes it out. Each slot has a
 * flag in own_ telling whether its material is this renderer's private copy, so the two vectors
 * must always have the same length.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderScene.h"

namespace tb {

namespace detail {
RenderScene& Scene() {
    static RenderScene scene;
    return scene;
}
}  // namespace detail

Renderer::~Renderer() { detail::Scene().renderers.Remove(this); }

void Renderer::OnEnable() { detail::Scene().renderers.Add(this); }
void Renderer::OnDisable() { detail::Scene().renderers.Remove(this); }

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        own_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        own_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    own_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) return nullptr;
    if (!own_[0] && materials_[0]) {
        // Copied once: the flag set below makes later calls return this same copy, so changes made
        // through it last.
        auto copy = std::make_shared<Material>(*materials_[0]);
        copy->name = materials_[0]->name + " (Instance)";
        materials_[0] = std::move(copy);
        own_[0] = true;
    }
    return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (!own_[i] && materials_[i]) {
            auto copy = std::make_shared<Material>(*materials_[i]);
            copy->name = materials_[i]->name + " (Instance)";
            materials_[i] = std::move(copy);
            own_[i] = true;
        }
    }
    return materials_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Set after the call, which clears the flag; without it material() would copy the material
    // again.
    own_[0] = true;
}

Bounds Renderer::bounds() {
    const Mesh* mesh = meshToDraw();
    if (!mesh) return Bounds{transform().position(), glm::vec3(0.0f)};
    const glm::mat4 m = transform().localToWorldMatrix();
    const Bounds& b = mesh->bounds();
    const glm::vec3 center = glm::vec3(m * glm::vec4(b.center, 1.0f));
    const glm::mat3 a(m);
    // Sums the absolute box axes, so the result encloses the turned box. Extents (2, 1, 0) turned
    // 90 degrees about z become (1, 2, 0).
    const glm::vec3 extents = glm::abs(a[0]) * b.extents.x + glm::abs(a[1]) * b.extents.y + glm::abs(a[2]) * b.extents.z;
    return Bounds{center, extents};
}

void Renderer::CollectDraws(std::vector<DrawItem>& out) {
    const Mesh* mesh = meshToDraw();
    if (!mesh || mesh->vertexCount() == 0) return;
    const glm::mat4 matrix = transform().localToWorldMatrix();
    const int subMeshes = mesh->subMeshCount();
    // Stops at the shorter of the two lists: 3 sub-meshes with 2 materials give at most 2 draws.
    // Items hold raw pointers, so the mesh and materials must outlive them.
    for (int i = 0; i < subMeshes && i < int(materials_.size()); ++i) {
        if (!materials_[size_t(i)]) continue;
        out.push_back({mesh, i, matrix, materials_[size_t(i)].get()});
    }
}

}  // namespace tb

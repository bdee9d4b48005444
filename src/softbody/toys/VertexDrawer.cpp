/*
 * Draws one mesh with a base material and again for each queued point, moving marker materials
 * round a cycle. AddPressure takes one from the pool or copies the template, LateUpdate draws with
 * it and puts it in flight, and Recycle returns it to the pool in a later frame.
 */
#include "softbody/toys/VertexDrawer.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tb {

void VertexDrawer::Awake() { layer = gameObject().layer; }

void VertexDrawer::Recycle() {
    // Markers drawn in frame 10 stay in flight for calls within frame 10; the first call in frame
    // 11 frees them.
    if (inFlight_.empty() || Time::frameCount() == drawnFrame_) return;
    for (auto& m : inFlight_) pool_.push_back(std::move(m));
    inFlight_.clear();
}

void VertexDrawer::LateUpdate() {
    Recycle();
    if (!mesh) {
        vertexData.clear();
        return;
    }
    const Mat4 identity(1.f);
    if (initMaterial) Graphics::DrawMesh(mesh, identity, initMaterial, layer);
    static const int kPosition = Shader::PropertyToID("_Position");
    static const int kNormal = Shader::PropertyToID("_Normal");
    for (VertexDrawData& d : vertexData) {
        if (!d.material) continue;
        d.material->SetVector(kPosition, Vec4(d.position, 0.f));
        d.material->SetVector(kNormal, Vec4(d.normal, 0.f));
        Graphics::DrawMesh(mesh, identity, d.material, layer);
        inFlight_.push_back(std::move(d.material));
    }
    drawnFrame_ = Time::frameCount();
    vertexData.clear();
}

void VertexDrawer::AddPressure(Vec3 position, Vec3 normal) {
    if (!mat) return;
    // Recycling before the pool is checked lets this point reuse a material from an earlier frame.
    Recycle();
    std::shared_ptr<Material> m;
    if (pool_.empty()) {
        m = std::make_shared<Material>(*mat);
        ++madeMaterials_;
    } else {
        m = std::move(pool_.back());
        pool_.pop_back();
        *m = *mat;
    }
    vertexData.push_back({position, normal, std::move(m)});
}

void VertexDrawer::SetSize(float size) {
    if (mat) mat->SetFloat("_DecalSize", size);
}

}  // namespace tb

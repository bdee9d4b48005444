/*
 * Collects decal requests and draws them in the next Update, one mesh draw per decal. Each request
 * copies the drawer's settings when it is queued, while pose, texture and reach are read when it
 * is drawn. The material pool grows to the busiest frame's need and is then reused.
 */
#include "softbody/toys/DecalDrawer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "softbody/SqueezerJob.h"

namespace tb {

namespace {
struct DecalProperties {
    int mainTex = Shader::PropertyToID("_MainTex");
    int size = Shader::PropertyToID("_DecalSize");
    int depth = Shader::PropertyToID("_DecalDepth");
    int reach = Shader::PropertyToID("_DecalReach");
    int mousePosition = Shader::PropertyToID("_MousePosition");
    int power = Shader::PropertyToID("_DecalPower");
    int normalMatrix = Shader::PropertyToID("_NormalMatrix");
    int color = Shader::PropertyToID("_Color");
};
const DecalProperties& Properties() {
    // Built on the first call and shared by all drawers, so the names are looked up once.
    static const DecalProperties ids;
    return ids;
}
}  // namespace

void DecalDrawer::Awake() { layer = gameObject().layer; }

void DecalDrawer::DrawDecal(Vec3 at, const glm::mat4& normalMatrix, float power) {
    DecalDrawData d;
    d.position = at;
    d.normalMatrix = normalMatrix;
    d.power = power;
    d.size = size;
    d.depth = depth;
    d.color = color;
    decalsData.push_back(d);
}

void DecalDrawer::DrawDecalAlong(Vec3 at, Vec3 normal, float power) {
    DrawDecal(at, CreateTransitionMatrix(normal), power);
}

// With two materials, both in use, this makes a third and `inUse_` becomes 3. The shader is read
// only when the pool grows, so a later change of `decalShader` leaves existing materials as they
// are.
std::shared_ptr<Material> DecalDrawer::TakeMaterial() {
    if (inUse_ == int(pool_.size())) {
        if (!decalShader) decalShader = Shader::Find("Toy/Decal");
        pool_.push_back(std::make_shared<Material>(decalShader));
    }
    return pool_[inUse_++];
}

void DecalDrawer::Update() {
    // Last frame's draws have been rendered: their materials are free again.
    inUse_ = 0;
    // The materials are freed before this return, so a frame without decals gives them back too.
    if (decalsData.empty()) return;
    Mat4 pose;
    if (GameObject* t = toy.Get())
        pose = t->transform().localToWorldMatrix();
    else
        pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(Quaternion::Euler(rotation));
    const DecalProperties& ids = Properties();
    for (DecalDrawData& d : decalsData) {
        d.material = TakeMaterial();
        Material& m = *d.material;
        m.SetTexture(ids.mainTex, decalTexture);
        m.SetFloat(ids.size, d.size);
        m.SetFloat(ids.depth, d.depth);
        m.SetFloat(ids.reach, reach);
        m.SetVector(ids.mousePosition, glm::vec4(d.position, 0.0f));
        m.SetFloat(ids.power, d.power);
        m.SetMatrix(ids.normalMatrix, d.normalMatrix);
        m.SetColor(ids.color, d.color);
        // Without a mesh nothing is drawn, but the queue is still emptied below, so old decals do
        // not pile up until a mesh is set.
        if (mesh) Graphics::DrawMesh(mesh, pose, d.material, layer);
    }
    decalsData.clear();
}

}  // namespace tb

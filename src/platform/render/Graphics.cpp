/*
 * Keeps two process-wide stores: the queue of mesh draws and the buffers set as random-write
 * targets by slot. DrawMesh makes no GL call; it records a draw that shares ownership of mesh and
 * material until ClearQueuedDraws. Targets are likewise held until replaced or cleared, and are
 * bound in GL when there is a name to bind.
 */
#include "platform/render/Graphics.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/Device.h"
#include "platform/render/Gl.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsBufferGpu.h"

namespace tb::Graphics {
namespace {

std::vector<QueuedDraw>& Queue() {
    static std::vector<QueuedDraw> q;
    return q;
}

std::map<int, std::shared_ptr<GraphicsBuffer>>& Targets() {
    static std::map<int, std::shared_ptr<GraphicsBuffer>> t;
    return t;
}

}  // namespace

void DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix, std::shared_ptr<Material> material, int layer,
              Camera* camera, int subMesh) {
    if (!mesh || !material) return;
    QueuedDraw d;
    d.mesh = std::move(mesh);
    d.matrix = matrix;
    d.material = std::move(material);
    d.layer = layer;
    d.camera = camera;
    d.anyCamera = camera == nullptr;
    d.subMesh = subMesh;
    Queue().push_back(std::move(d));
}

void DrawMesh(std::shared_ptr<Mesh> mesh, Vec3 position, Quat rotation, std::shared_ptr<Material> material, int layer,
              Camera* camera, int subMesh) {
    // Rotates about the mesh's origin, then moves: with a quarter turn about z and position
    // (5,0,0), the point (1,0,0) ends at (5,1,0).
    const Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    DrawMesh(std::move(mesh), m, std::move(material), layer, camera, subMesh);
}

// The span looks into the queue itself, so a later DrawMesh or ClearQueuedDraws can invalidate it.
std::span<const QueuedDraw> QueuedDraws() { return Queue(); }
void ClearQueuedDraws() { Queue().clear(); }

void SetRandomWriteTarget(int slot, std::shared_ptr<GraphicsBuffer> buffer, bool preserveCounterValue) {
    if (slot < 0 || slot > 7) {
        Log::Error("Graphics: random-write slot " + std::to_string(slot) + " is outside 0..7");
        return;
    }
    if (!buffer || !buffer->IsValid()) {
        Log::Error("Graphics: SetRandomWriteTarget needs a valid buffer");
        return;
    }
    if (!preserveCounterValue) buffer->SetCounterValue(0);
    // When Prepare gives 0 nothing is bound, but the slot still records the buffer and
    // RandomWriteTarget returns it.
    if (unsigned name = detail::GraphicsBufferGpu::Prepare(*buffer)) {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(slot), name);
    }
    Targets()[slot] = std::move(buffer);
}

void ClearRandomWriteTargets() {
    // GL is called only with a live device that has storage buffers; the references are dropped
    // either way.
    if (detail::LiveGeneration() != 0 && detail::Caps().storageBuffers) {
        for (auto& [slot, buffer] : Targets()) glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(slot), 0);
    }
    Targets().clear();
}

void ClearRandomWriteTarget(int slot) {
    auto it = Targets().find(slot);
    if (it == Targets().end()) return;
    if (detail::LiveGeneration() != 0 && detail::Caps().storageBuffers)
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(slot), 0);
    Targets().erase(it);
}

std::shared_ptr<GraphicsBuffer> RandomWriteTarget(int slot) {
    auto it = Targets().find(slot);
    return it == Targets().end() ? nullptr : it->second;
}

}  // namespace tb::Graphics

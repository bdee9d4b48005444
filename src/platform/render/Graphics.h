#pragma once
// Graphics: drawing a mesh for one frame, and binding graphics buffers.
//
// DrawMesh queues a draw that every camera whose culling mask holds `layer`
// (or only `camera`, when one is given) shows in this frame's render; the
// queue empties when the frame's render is over. The material is read when
// the camera draws, so values set on it later in the same frame count.
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tb {

class Camera;
class Mesh;
class Material;
class GraphicsBuffer;

struct QueuedDraw {
    std::shared_ptr<Mesh> mesh;
    Mat4 matrix{1.0f};
    std::shared_ptr<Material> material;
    int layer = 0;
    Ref<Camera> camera;  // empty: every camera
    bool anyCamera = true;
    int subMesh = 0;
};

namespace Graphics {
void DrawMesh(std::shared_ptr<Mesh> mesh, const Mat4& matrix, std::shared_ptr<Material> material, int layer,
              Camera* camera = nullptr, int subMesh = 0);
void DrawMesh(std::shared_ptr<Mesh> mesh, Vec3 position, Quat rotation, std::shared_ptr<Material> material,
              int layer, Camera* camera = nullptr, int subMesh = 0);
// The draws queued for this frame, in order.
std::span<const QueuedDraw> QueuedDraws();
// Empties the queue (the render phase does this at the end of each frame).
void ClearQueuedDraws();

// Binds a buffer for random writes from shaders at `slot` (until cleared).
// Where the GL cannot give shaders writable buffers the binding is kept but
// has no effect on drawing.
void SetRandomWriteTarget(int slot, std::shared_ptr<GraphicsBuffer> buffer, bool preserveCounterValue = false);
void ClearRandomWriteTargets();
// Unbinds one slot only; a slot with nothing bound is left as it is.
void ClearRandomWriteTarget(int slot);
// The buffer bound at a slot, or null.
std::shared_ptr<GraphicsBuffer> RandomWriteTarget(int slot);
}  // namespace Graphics

}  // namespace tb

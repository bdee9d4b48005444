#pragma once
// VertexDrawer: draws a mesh once per frame with a base material, plus once
// per queued pressure point with its own copy of a marker material that shows
// the point ("_Position", "_Normal", "_DecalSize"). The mesh is drawn at the
// identity transform: it must already be in world space.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Material;
class Mesh;

struct VertexDrawData {
    Vec3 position{0.f};
    Vec3 normal{0.f};
    std::shared_ptr<Material> material;  // its own copy of the marker template
};

class VertexDrawer : public Component {
public:
    std::shared_ptr<Material> initMaterial;  // the base draw
    std::shared_ptr<Material> mat;           // template of the marker materials
    std::shared_ptr<Mesh> mesh;
    int layer = 0;                           // set to the object's layer when woken
    std::vector<VertexDrawData> vertexData;  // points queued for the next draw

    void Awake() override;
    // The base draw, then one draw per queued point in order; empties the queue.
    void LateUpdate() override;

    // Queues a marker draw at a world point and normal.
    void AddPressure(Vec3 position, Vec3 normal);
    // Sets "_DecalSize" on the marker template (later copies take it).
    void SetSize(float size);

    // Marker materials made so far: never more than the most points drawn in
    // one frame.
    int markerMaterialCount() const { return madeMaterials_; }

private:
    void Recycle();

    // A frame's markers are read when that frame renders, so they go back to
    // the pool only once a later frame has begun.
    std::vector<std::shared_ptr<Material>> pool_;
    std::vector<std::shared_ptr<Material>> inFlight_;
    int drawnFrame_ = -1;
    int madeMaterials_ = 0;
};

}  // namespace tb

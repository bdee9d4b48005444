#pragma once
// DecalDrawer: the marks that touches leave on a squishy toy. It draws a mesh
// a second time for each requested decal, for one frame, with a decal
// material; the toy's own mesh and material stay as they are.
//
// Contract: DrawDecal queues a decal with every value it needs as of the
// call (position, frame, power, size, depth, colour); the drawer's next
// Update draws each queued decal once, in queue order, and empties the queue.
// The renderer reads a material when the frame renders, so each draw gets a
// material of its own from the drawer's pool; those return to the pool at the
// following Update. The pool never holds more materials than the most decals
// drawn in one frame.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Color.h"

namespace tb {

class Material;
class Mesh;
class Shader;
class Texture;

// One queued decal, with the drawer's values of the moment it was requested.
struct DecalDrawData {
    Vec3 position{0.0f};             // touch point, in the drawn mesh's local space
    glm::mat4 normalMatrix{1.0f};    // rows: tangent, binormal, unit normal, (0, 0, 0, 1)
    float power = 0.0f;              // opacity, 0 .. the decal's full strength
    float size = 1.0f;               // footprint across, in mesh units
    float depth = 0.0f;              // reach along the normal either side; 0: half the size
    Color color = Color::White();
    std::shared_ptr<Material> material;  // the material it was drawn with (set when drawn)
};

class DecalDrawer : public Component {
public:
    // ---- Scene data ----
    std::shared_ptr<Shader> decalShader;    // null: the built-in "Toy/Decal"
    std::shared_ptr<Mesh> mesh;             // drawn once per decal
    std::shared_ptr<Texture> decalTexture;  // the picture
    Vec3 position{0.0f};                    // world pose of `mesh` when no toy is set
    Vec3 rotation{0.0f};                    // Euler degrees
    // The object whose world pose the decals follow (a toy that turns under
    // a touch keeps its marks where they were made). Empty: the pose fields.
    Ref<GameObject> toy;
    int layer = 0;  // taken from the drawer's own object when it wakes
    float size = 1.0f;
    // How far from the touch point along its normal a surface still takes
    // the mark, either side; 0 keeps half the size. A dent sinks the surface
    // under the finger below the point the finger touched.
    float depth = 0.0f;
    Color color = Color::White();  // tint of decals queued from now on
    // Longer than any edge of `mesh`: the parts of the mesh that far from a
    // decal are skipped when it is drawn, which saves most of each draw's
    // pixels. 0 draws the whole mesh each time (any mesh).
    float reach = 0.0f;

    std::vector<DecalDrawData> decalsData;  // queued for the next Update

    void Awake() override;
    void Update() override;

    // Queues one decal for the next Update; power 0 is still drawn (unseen).
    void DrawDecal(Vec3 position, const glm::mat4& normalMatrix, float power);
    // The same, with the frame made from the surface normal (any length).
    void DrawDecalAlong(Vec3 position, Vec3 normal, float power);
    void SetSize(float newSize) { size = newSize; }

    // Materials the drawer holds, in use this frame or free.
    int materialCount() const { return int(pool_.size()); }

private:
    std::shared_ptr<Material> TakeMaterial();

    std::vector<std::shared_ptr<Material>> pool_;
    int inUse_ = 0;  // the first inUse_ materials of pool_ are this frame's draws
};

}  // namespace tb

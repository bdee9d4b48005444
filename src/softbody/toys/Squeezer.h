#pragma once
// The classic squeezer: the earlier, single-threaded squeeze component. Each
// press lays a pressure texture over the touch point, whose red channel gives
// the depth of every spot of the dent (mid-grey no dent, brighter presses in,
// darker pushes out, by at most pressureDeep / 2). Every frame it moves the
// vertices under this frame's presses (at most four) towards those depths,
// lets every vertex drift back to rest and rewrites the whole mesh. It also
// keeps a list of decals with fading strengths and plays a panned sound.
//
// Mesh vertices are taken as they are: seam duplicates stay apart. Everything
// runs on the main thread.
//
// Sections: records; settings; operations; state; set-up helpers.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "softbody/toys/DecalDrawer.h"

namespace tb {
class Mesh;
class Texture2D;
}  // namespace tb

namespace tb::Squeezer {

class Squeezer : public Component {
public:
    // ---- Records ----
    struct Connection {
        std::int32_t other = 0;  // the neighbour's mesh index
        Vec3 initDistance{0.f};  // the neighbour's rest position minus this one's
    };
    struct VertexData {
        std::int32_t index = 0;  // mesh vertex index
        Vec3 init{0.f};          // rest position, the toy's local space
        Vec3 current{0.f};
        std::vector<Connection> connections;  // built at set-up, read by no later step
    };
    // One press of this frame. Plain and fixed-size: four live in the component.
    struct PressureData {
        Vec3 worldPressureDirection{0.f};
        Vec3 worldPressurePoint{0.f};
        Vec3 localPressureDirection{0.f};
        Mat4 toPointSpace{1.f};   // into the press's space: across it, then depth along it
        Mat4 toObjectSpace{1.f};  // back out (the transpose)
        Vec3 pointPressurePointSpace{0.f};  // the press point in the press's space
    };
    // The caller's handle of a decal, in world space. Handles are shared
    // objects: two handles with equal values are still two decals.
    struct Decal {
        Vec3 position{0.f};
        Vec3 normal{0.f};
    };
    struct DecalData {
        std::shared_ptr<Decal> decal;
        Vec3 position{0.f};  // the toy's local space
        Vec3 normal{0.f};    // the toy's local space, scale applied
        float power = 0;
        std::optional<RoutineId> showDecalCoroutine;  // the running fade-in
        bool fadingOut = false;
    };

    static constexpr int kMaxPressures = 4;

    // ---- Settings ----
    float pressureSpeed = 5;   // approach rate of the depths, per second
    float returnSpeed = 1;     // return-to-rest rate, per second
    float pressureRadius = 0.2f;
    float pressureDeep = 0.4f;
    std::shared_ptr<Texture2D> pressureTexture;  // the dent profile (red channel)
    Ref<DecalDrawer> decalDrawer;  // takes the decal size at set-up; draws nothing for the squeezer
    float decalMaxAlpha = 1;
    float decalSizeMult = 1;
    float decalAppearTime = 0.5f;
    float decalDisappearTime = 0.5f;
    Prefab soundPrefab;        // holds an AudioSource with its clip
    float soundStereoPower = 1;

    // ---- Operations ----
    // Set-up from the object's MeshFilter and the settings (when woken).
    void Awake() override;
    // Pressures, return to rest and write-back, with this frame's duration.
    void Update() override;

    // A press for the coming frame, pressing along worldNormal. A fifth within
    // one frame is ignored; so is a zero or non-finite direction (with a
    // warning), which would pass the facing test everywhere.
    void AddPressure(Vec3 worldPressurePoint, Vec3 worldNormal);
    // Starts the decal's fade-in.
    void AddDecal(const std::shared_ptr<Decal>& decal);
    // Fades out the first entry held for this handle that is not already
    // fading out; nothing when there is none.
    void RemoveDecal(const std::shared_ptr<Decal>& decal);
    // Plays a copy of soundPrefab panned to the screen side of the point
    // (pixels), unless sound is switched off.
    void AddSoundAtScreenPosition(Vec2 screenPosition);

    // One frame of the squeezer (what Update runs), for tools and tests.
    void Step(float dt);

    // Set-up as Awake does it, for a caller that changes the settings later.
    void Setup();

    // The mesh vertex indices that share a triangle with `index`, each once,
    // in order of first appearance in the triangle list; empty for a bad index.
    std::vector<int> GetNeighbors(int index) const;

    static float LerpWithoutClamp(float a, float b, float t) { return a + (b - a) * t; }
    static Vec3 LerpWithoutClamp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

    // ---- State (read by tests and the lab) ----
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    std::span<const VertexData> vertices() const { return vertices_; }
    std::span<const Vec3> normals() const { return normals_; }
    int pressureIndex() const { return pressureIndex_; }
    std::span<const PressureData> pressures() const { return {pressures_, size_t(pressureIndex_)}; }
    const std::vector<std::shared_ptr<DecalData>>& decals() const { return decals_; }
    // The dent grid's size (width, height); (0, 0) without a usable texture.
    glm::ivec2 pressurePowerLenght() const { return pressurePowerLenght_; }
    // pressurePower[x, y], x across the texture, y up it.
    float pressurePower(int x, int y) const { return pressurePower_[size_t(y) * size_t(pressurePowerLenght_.x) + size_t(x)]; }

    // ---- Set-up helpers ----
    // Neighbour lists of every vertex from one pass over the triangle list, in
    // the order a per-vertex scan of the whole list would give: each corner,
    // when reached, appends the other two (a: b, c; b: a, c; c: a, b) unless
    // already there. Indices outside [0, vertexCount) are skipped.
    static std::vector<std::vector<int>> BuildNeighbors(std::span<const int> triangles, int vertexCount);
    // The same list for one vertex by scanning every triangle: O(triangles).
    static std::vector<int> ScanNeighbors(std::span<const int> triangles, int index);

private:
    Routine FadeIn(std::shared_ptr<DecalData> data);
    Routine FadeOut(std::shared_ptr<DecalData> data);
    void PressVertices(float dt);

    std::shared_ptr<Mesh> mesh_;
    std::vector<VertexData> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec3> positions_;  // write-back scratch, sized once
    std::vector<float> pressurePower_;
    glm::ivec2 pressurePowerLenght_{0, 0};
    PressureData pressures_[kMaxPressures];
    int pressureIndex_ = 0;
    std::vector<std::shared_ptr<DecalData>> decals_;
    bool setUp_ = false;
};

}  // namespace tb::Squeezer

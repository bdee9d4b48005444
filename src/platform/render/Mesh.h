#pragma once
// Mesh: the geometry of a drawn thing, kept on the CPU and uploaded to GL when
// first drawn after a change. A mesh asset is shared through
// std::shared_ptr<Mesh>; an object that changes its geometry (squeezing,
// blend shapes) works on its own copy (MeshFilter::mesh()), so the asset and
// every other object using it stay as they were.
//
// Conventions: positions in the mesh's local space (left-handed, y up);
// triangles list three vertex indices each, clockwise when seen from the
// front (the side the face normal points to); uv (0, 0) is the lower-left
// corner of a texture.
//
// Sections: vertex data; triangles and sub-meshes; derived data; blend
// shapes; GPU state (private).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Geometry.h"
#include "platform/render/Color.h"
#include "platform/render/MeshFaceTable.h"

namespace tb {

namespace detail {
class MeshGpu;
}

// One blend shape: offsets added to the mesh's vertices, normals and tangents
// in proportion to its weight; weight 100 is the full offset.
struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaVertices;
    std::vector<glm::vec3> deltaNormals;   // empty: normals are not changed
    std::vector<glm::vec3> deltaTangents;  // empty: tangents are not changed
};

class Mesh {
public:
    // The weight of a blend shape at its full offset.
    static constexpr float kFullBlendWeight = 100.0f;

    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    // A copy holds the same geometry and blend shapes; it gets its own GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    std::string name;

    // ---- Vertex data ----
    // Sets the positions. A new vertex count resizes normals, uv, tangents and
    // colours to match (new entries zero, colours white) and drops triangles
    // that would point past the end, with a warning.
    void SetVertices(std::span<const glm::vec3> vertices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    int vertexCount() const { return int(vertices_.size()); }
    // The other arrays must have one entry per vertex (or none, to drop them);
    // a wrong count logs an error and changes nothing.
    void SetNormals(std::span<const glm::vec3> normals);
    const std::vector<glm::vec3>& normals() const { return normals_; }
    void SetUVs(std::span<const glm::vec2> uv);
    const std::vector<glm::vec2>& uv() const { return uv_; }
    // x, y, z: tangent direction; w: +1 or -1, the side of the bitangent.
    void SetTangents(std::span<const glm::vec4> tangents);
    const std::vector<glm::vec4>& tangents() const { return tangents_; }
    void SetColors(std::span<const Color> colors);
    const std::vector<Color>& colors() const { return colors_; }
    // Drops every vertex, triangle and blend shape.
    void Clear();

    // ---- Triangles and sub-meshes ----
    // Each sub-mesh is drawn with the renderer's material of the same index.
    int subMeshCount() const { return int(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices must lie inside the vertex array and come in threes; otherwise an
    // error is logged and the sub-mesh is left as it was.
    void SetTriangles(std::span<const int> triangles, int subMesh = 0);
    const std::vector<uint32_t>& triangles(int subMesh = 0) const;
    // Every sub-mesh's triangles, one after another.
    std::vector<int> GetAllTriangles() const;
    int triangleCount() const;

    // ---- Derived data ----
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted sum of the faces that
    // use it, so vertices duplicated along a seam keep separate normals. A
    // mesh that changes (dynamic, or asked a second time for the same
    // triangles) keeps a table of its faces between calls: those calls
    // allocate nothing and share the work out on the job system. A mesh
    // asked once, as most assets are, keeps nothing.
    void RecalculateNormals();
    // Tangents along +u of the texture coordinates, kept the same way.
    // A mesh without uv has no tangents to make: nothing is done and nothing
    // is said. With uv but without normals it logs a warning.
    void RecalculateTangents();
    // A hint that the vertices change often (every frame): their GL buffers
    // are made for frequent updates, and what normals keep between calls is
    // made now rather than in the first frame that recalculates them.
    void MarkDynamic();
    // The same results by a plain scatter over the triangles into new arrays,
    // on the calling thread: what the kept-table versions are checked against
    // and measured by. Not for the game's frames.
    void RecalculateNormalsReference();
    void RecalculateTangentsReference();
    bool isDynamic() const { return dynamic_; }

    // ---- Blend shapes ----
    int blendShapeCount() const { return int(blendShapes_.size()); }
    // Adds a shape; its arrays need one entry per vertex (normals and tangents
    // may be empty). Returns the shape's index, or -1 (with an error) when the
    // counts are wrong or the name is taken.
    int AddBlendShape(std::string shapeName, std::span<const glm::vec3> deltaVertices,
                      std::span<const glm::vec3> deltaNormals = {}, std::span<const glm::vec3> deltaTangents = {});
    const BlendShape& GetBlendShape(int index) const;
    // -1 when no shape has the name.
    int GetBlendShapeIndex(std::string_view shapeName) const;
    std::string_view GetBlendShapeName(int index) const;
    void ClearBlendShapes();
    // Writes the vertices and normals of this mesh deformed by the shapes with
    // the given weights (0-100 each; missing weights count as 0; weights are
    // not limited, so 200 doubles an offset). Normals are renormalised.
    void ApplyBlendShapes(std::span<const float> weights, std::vector<glm::vec3>& outVertices,
                          std::vector<glm::vec3>& outNormals) const;

    // Changes whenever any data of the mesh changes.
    uint64_t version() const { return version_; }

private:
    friend class detail::MeshGpu;
    void Touch(uint32_t dirtyBits);
    // Makes what normals and tangents keep, unless it fits the triangles.
    void PrepareFaceTable();

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec4> tangents_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_{1};
    std::vector<BlendShape> blendShapes_;
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 1;
    uint64_t topology_ = 1;  // changes with the triangles and the vertex count

    // What a changing mesh keeps for its normals and tangents, rebuilt when
    // `topology` no longer matches; never copied. `usable` is false for the
    // rare mesh the table cannot hold, which takes the plain scatter.
    struct FaceTable {
        uint64_t topology = 0;
        uint64_t plainNormals = 0, plainTangents = 0;  // topology of the last call that kept nothing
        bool usable = false;
        detail::MeshFaceTable table;
    };
    FaceTable faces_;

    // GL state, managed by the renderer. Plain names only: no GL types here.
    struct Gpu {
        uint32_t generation = 0;
        unsigned vertexArray = 0;
        unsigned buffers[6] = {};  // positions, normals, uv, tangents, colours, indices
        size_t bufferBytes[6] = {};  // the storage each buffer has now
        uint32_t dirty = ~0u;
        int uploadedVertices = -1;
        bool uploadedDynamic = false;
        std::vector<uint32_t> subMeshOffsets;  // first index of each sub-mesh in the index buffer
    };
    mutable Gpu gpu_;
};

}  // namespace tb

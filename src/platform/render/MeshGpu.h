#pragma once
// Private: uploads meshes to GL and draws them. Attribute locations are fixed
// for every shader of the game (see Shader.h).
#include <cstdint>

namespace tb {
class Mesh;
}

namespace tb::detail {

enum VertexAttribute : unsigned {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrUv = 2,
    kAttrTangent = 3,
    kAttrColor = 4,
};

class MeshGpu {
public:
    static constexpr uint32_t kPositions = 1, kNormals = 2, kUv = 4, kTangents = 8, kColors = 16, kIndices = 32,
                              kAll = 63;
    // Uploads what changed and binds the mesh's vertex array. False when
    // there is no live device or nothing to draw.
    static bool Bind(const Mesh& mesh);
    // Draws one sub-mesh of the bound mesh `instances` times in one call;
    // returns the triangles drawn (all copies).
    static int Draw(const Mesh& mesh, int subMesh, int instances = 1);
    static void Release(Mesh& mesh);

    // How a dynamic mesh's changed array reaches a buffer that already has
    // storage of its size: fresh storage with the data (the driver orphans the
    // old block, which a draw in flight may still read), or the data written
    // into the storage it has. Static meshes always get fresh storage. Fresh
    // storage is the game's way: as fast to completion, and faster when a
    // frame's upload follows the last frame's draw of the same buffers
    // (squishy-bench measures both).
    enum class DynamicUpload { NewStorage, SubData };
    static void SetDynamicUpload(DynamicUpload mode);
    static DynamicUpload dynamicUpload();
};

}  // namespace tb::detail

#pragma once
// Private to Mesh: what a changing mesh keeps so that its smooth normals and
// tangents cost little every frame and allocate nothing.
//
// The vertices are cut into blocks of neighbours (runs along a Z-order curve
// through the mesh's bounds, so each block is a patch of the surface). A
// block is worked on by one thread, start to end, in buffers on that thread's
// stack: it copies in the positions of its vertices and of the ring around
// them, and adds each of its faces (every face one of its vertices uses, in
// triangle order) into the sums of the face's corners, then writes out its
// own vertices' results. A face on a block's edge is worked out by each block
// that uses it, which is cheaper than handing values between threads; the
// faces' corners are numbered within their block, so the table is smaller
// than the triangle list. Every vertex adds the same terms in the same order
// as a plain scatter over the triangles: the results are that scatter's to
// the bit, on any number of threads.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tb::detail {

class MeshFaceTable {
public:
    // A block's limits: its own vertices, the faces they use, and those
    // faces' corners (its own vertices and the ring around them).
    static constexpr uint32_t kBlockVertices = 256;
    static constexpr uint32_t kBlockFaces = 1024;
    static constexpr uint32_t kBlockCorners = 2048;

    // Makes the table for these triangles (three indices each, all below the
    // vertex count; sub-meshes one after another). The positions only choose
    // the blocks. False, with nothing kept, when a vertex is used by more
    // faces than a block has room for: such a mesh (the centre of a fan of
    // hundreds of triangles) takes the plain scatter instead.
    bool Build(std::span<const glm::vec3> positions, std::span<const std::vector<uint32_t>> triangles);
    void Clear();

    // One unit normal a vertex (0 where the faces' sum is 0, as for a vertex
    // no face uses).
    void Normals(std::span<const glm::vec3> positions, std::span<glm::vec3> out) const;
    // One tangent a vertex along +u, w the side of the bitangent; (1, 0, 0, 1)
    // where no direction can be made.
    void Tangents(std::span<const glm::vec3> positions, std::span<const glm::vec2> uv,
                  std::span<const glm::vec3> normals, std::span<glm::vec4> out) const;

private:
    struct Block {
        uint32_t firstVertex;  // in vertices_: its own vertices, then the ring around them
        uint16_t own, vertices;
        uint32_t firstFace;    // in corners_
        uint32_t faces;
    };

    // Runs work(block) for every block, shared out on the job system.
    template <class Work>
    void ForEachBlock(Work work) const;

    std::vector<Block> blocks_;
    std::vector<uint32_t> vertices_;  // the mesh's index of each block's vertices
    std::vector<uint16_t> corners_;   // three corners a face, numbered within the face's block
};

}  // namespace tb::detail

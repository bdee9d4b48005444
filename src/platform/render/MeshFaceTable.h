#pragma once
// Private to Mesh: what a changing mesh keeps so that its smooth normals and
// tangents cost little every frame and allocate nothing.
//
// The vertices are cut into blocks of neighbours (runs along a Z-order curve
// through the mesh's bounds, so each block is a patch of the surface). A
// block is worked on by one thread, start to end: the values of the faces its
// vertices use (cross products, texture directions) go to a small buffer on
// that thread's stack, then each vertex adds up its faces' values in triangle
// order. A face on a block's edge is worked out by each block using it, which
// is cheaper than handing face values between threads; and because every
// vertex adds the same terms in the same order as a plain scatter over the
// triangles, the results are that scatter's to the bit on any number of
// threads.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tb::detail {

class MeshFaceTable {
public:
    // Makes the table for these triangles (three indices each, all below the
    // vertex count; sub-meshes one after another). The positions only choose
    // the blocks. False, with nothing kept, when a vertex is used by more
    // faces than a block has room for: such a mesh (a fan of over a thousand
    // triangles) takes the plain scatter instead.
    bool Build(std::span<const glm::vec3> positions, std::span<const std::vector<uint32_t>> triangles);
    void Clear();

    // One unit normal a vertex (0 where the faces' sum is 0).
    void Normals(std::span<const glm::vec3> positions, std::span<glm::vec3> out) const;
    // One tangent a vertex along +u, w the side of the bitangent; (1, 0, 0, 1)
    // where no direction can be made.
    void Tangents(std::span<const glm::vec3> positions, std::span<const glm::vec2> uv,
                  std::span<const glm::vec3> normals, std::span<glm::vec4> out) const;

    // Room for the values of one block's faces; a block is cut before it
    // would use more.
    static constexpr uint32_t kBlockFaces = 1024;
    static constexpr uint32_t kBlockVertices = 256;

private:
    // Runs work(block) for every block, shared out on the job system.
    template <class Work>
    void ForEachBlock(std::span<const glm::vec3> positions, Work work) const;

    std::vector<uint32_t> order_;         // the vertices, neighbours together; blocks are runs of it
    std::vector<uint32_t> blockStart_;    // blocks + 1: each block's first place in order_
    std::vector<uint32_t> blockFaces_;    // blocks + 1: each block's first face in corners_
    std::vector<uint32_t> corners_;       // three vertex indices for each face of each block, in triangle order
    std::vector<uint32_t> firstFace_;     // places + 1: where each place's run of vertexFaces_ starts
    std::vector<uint16_t> vertexFaces_;   // the faces of each vertex, as a face's number within its block
};

}  // namespace tb::detail

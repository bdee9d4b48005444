#include "platform/render/MeshFaceTable.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/JobSystem.h"
#include "platform/render/MeshShading.h"

namespace tb::detail {

namespace {

// The vertices of the mesh along a Z-order curve through its bounds: ten bits
// an axis, ties in index order.
std::vector<uint32_t> ZOrder(std::span<const glm::vec3> positions) {
    const size_t n = positions.size();
    glm::vec3 lo(0.0f), hi(0.0f);
    if (n > 0) lo = hi = positions[0];
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 scale = 1023.0f / glm::max(hi - lo, glm::vec3(1e-20f));
    auto spread = [](uint32_t x) {  // bit i of ten goes to bit 3i
        x = (x | (x << 16)) & 0x030000FFu;
        x = (x | (x << 8)) & 0x0300F00Fu;
        x = (x | (x << 4)) & 0x030C30C3u;
        return (x | (x << 2)) & 0x09249249u;
    };
    std::vector<uint64_t> keyed(n);
    for (size_t i = 0; i < n; ++i) {
        // Written so that a NaN lands in cell 0 rather than anywhere at all.
        const glm::vec3 cell = glm::clamp((positions[i] - lo) * scale, glm::vec3(0.0f), glm::vec3(1023.0f));
        const glm::uvec3 q(cell.x > 0.0f ? cell.x : 0.0f, cell.y > 0.0f ? cell.y : 0.0f, cell.z > 0.0f ? cell.z : 0.0f);
        keyed[i] = uint64_t(spread(q.x) | spread(q.y) << 1 | spread(q.z) << 2) << 32 | i;
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> order(n);
    for (size_t k = 0; k < n; ++k) order[k] = uint32_t(keyed[k]);
    return order;
}

#if defined(__SSE2__)
// a x b in the first three lanes (the same products and differences as
// glm::cross); the fourth lane is left over and never read.
__m128 Cross(__m128 a, __m128 b) {
    const __m128 aYzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), bZxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 aZxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2)), bYzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    return _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx));
}

// Writes the first three lanes only: the next vertex's may follow.
void Store3(glm::vec3& to, __m128 r) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&to.x), r);
    _mm_store_ss(&to.z, _mm_movehl_ps(r, r));
}

// Four sums made unit vectors (0 for a zero sum) with the operations of
// glm's length and a division of each coordinate, as the plain scatter does.
void NormalizeFour(__m128 s0, __m128 s1, __m128 s2, __m128 s3, glm::vec3& o0, glm::vec3& o1, glm::vec3& o2,
                   glm::vec3& o3) {
    _MM_TRANSPOSE4_PS(s0, s1, s2, s3);  // now x, y, z and unused rows
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(s0, s0), _mm_mul_ps(s1, s1)), _mm_mul_ps(s2, s2)));
    const __m128 keep = _mm_cmpgt_ps(len, _mm_set1_ps(1e-20f));
    s0 = _mm_and_ps(_mm_div_ps(s0, len), keep);
    s1 = _mm_and_ps(_mm_div_ps(s1, len), keep);
    s2 = _mm_and_ps(_mm_div_ps(s2, len), keep);
    s3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
    Store3(o0, s0);
    Store3(o1, s1);
    Store3(o2, s2);
    Store3(o3, s3);
}
#endif

// Room on a thread's stack for one block's corners.
struct alignas(16) Corner {
    glm::vec4 position;  // w unused
    glm::vec4 sum;       // w unused
};

void BlockNormals(const uint32_t* vertices, uint32_t own, uint32_t count, const uint16_t* corners, uint32_t faces,
                  const glm::vec3* positions, glm::vec3* out) {
    Corner c[MeshFaceTable::kBlockCorners];
    for (uint32_t k = 0; k < count; ++k) {
        c[k].position = glm::vec4(positions[vertices[k]], 0.0f);
        c[k].sum = glm::vec4(0.0f);
    }
    for (uint32_t f = 0; f < faces; ++f) {
        Corner &a = c[corners[3 * f]], &b = c[corners[3 * f + 1]], &d = c[corners[3 * f + 2]];
        // Clockwise seen from the front in a left-handed space: this cross
        // product points out of the front face; its length is twice the area.
#if defined(__SSE2__)
        const __m128 pa = _mm_load_ps(&a.position.x);
        const __m128 x = Cross(_mm_sub_ps(_mm_load_ps(&b.position.x), pa), _mm_sub_ps(_mm_load_ps(&d.position.x), pa));
        _mm_store_ps(&a.sum.x, _mm_add_ps(_mm_load_ps(&a.sum.x), x));
        _mm_store_ps(&b.sum.x, _mm_add_ps(_mm_load_ps(&b.sum.x), x));
        _mm_store_ps(&d.sum.x, _mm_add_ps(_mm_load_ps(&d.sum.x), x));
#else
        const glm::vec3 pa(a.position);
        const glm::vec4 x(glm::cross(glm::vec3(b.position) - pa, glm::vec3(d.position) - pa), 0.0f);
        a.sum += x;
        b.sum += x;
        d.sum += x;
#endif
    }
    uint32_t k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= own; k += 4)
        NormalizeFour(_mm_load_ps(&c[k].sum.x), _mm_load_ps(&c[k + 1].sum.x), _mm_load_ps(&c[k + 2].sum.x),
                      _mm_load_ps(&c[k + 3].sum.x), out[vertices[k]], out[vertices[k + 1]], out[vertices[k + 2]],
                      out[vertices[k + 3]]);
#endif
    for (; k < own; ++k) out[vertices[k]] = UnitNormal(glm::vec3(c[k].sum));
}

void BlockTangents(const uint32_t* vertices, uint32_t own, uint32_t count, const uint16_t* corners, uint32_t faces,
                   const glm::vec3* positions, const glm::vec2* uv, const glm::vec3* normals, glm::vec4* out) {
    struct alignas(16) TangentCorner {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec3 alongU, alongV;  // the sums along u and along v
    };
    TangentCorner c[MeshFaceTable::kBlockCorners];
    for (uint32_t k = 0; k < count; ++k) c[k] = {positions[vertices[k]], uv[vertices[k]], glm::vec3(0.0f), glm::vec3(0.0f)};
    for (uint32_t f = 0; f < faces; ++f) {
        TangentCorner &c0 = c[corners[3 * f]], &c1 = c[corners[3 * f + 1]], &c2 = c[corners[3 * f + 2]];
        glm::vec3 sdir, tdir;
        if (!TextureDirections(c0.position, c1.position, c2.position, c0.uv, c1.uv, c2.uv, sdir, tdir)) continue;
        for (TangentCorner* t : {&c0, &c1, &c2}) {
            t->alongU += sdir;
            t->alongV += tdir;
        }
    }
    for (uint32_t k = 0; k < own; ++k) out[vertices[k]] = TangentOf(normals[vertices[k]], c[k].alongU, c[k].alongV);
}

}  // namespace

void MeshFaceTable::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    vertices_.clear();
    vertices_.shrink_to_fit();
    corners_.clear();
    corners_.shrink_to_fit();
}

bool MeshFaceTable::Build(std::span<const glm::vec3> positions, std::span<const std::vector<uint32_t>> triangles) {
    Clear();
    const uint32_t n = uint32_t(positions.size());
    std::vector<uint32_t> all;
    for (const auto& tris : triangles) all.insert(all.end(), tris.begin(), tris.end() - tris.size() % 3);
    const uint32_t faceCount = uint32_t(all.size() / 3);

    // The faces of each vertex, in triangle order.
    std::vector<uint32_t> first(size_t(n) + 1, 0), faces(all.size());
    for (uint32_t c : all) ++first[c + 1];
    for (uint32_t i = 0; i < n; ++i) first[i + 1] += first[i];
    {
        std::vector<uint32_t> next(first.begin(), first.end() - 1);
        for (size_t c = 0; c < all.size(); ++c) faces[next[all[c]]++] = uint32_t(c / 3);
    }
    auto facesOf = [&](uint32_t v) { return std::span<const uint32_t>(faces.data() + first[v], faces.data() + first[v + 1]); };

    // Blocks are runs of the Z-order, each as long as its limits allow.
    const std::vector<uint32_t> order = ZOrder(positions);
    // The block that last took each face and each vertex, and that last
    // numbered each vertex.
    std::vector<uint32_t> faceIn(faceCount, UINT32_MAX), vertexIn(n, UINT32_MAX), numberedIn(n, UINT32_MAX);
    std::vector<uint32_t> blockFaces, local(n);
    uint32_t place = 0;
    for (uint32_t block = 0; place < n; ++block) {
        // Which vertices the block owns: the next ones that still fit. Counts
        // of new corners are an upper bound (a corner of two new faces counts
        // twice).
        const uint32_t begin = place;
        uint32_t faceTotal = 0, cornerTotal = 0;
        for (; place < n && place - begin < kBlockVertices; ++place) {
            const uint32_t v = order[place];
            const std::span<const uint32_t> own = facesOf(v);
            if (own.size() > kBlockFaces || 3 * own.size() + 1 > kBlockCorners) {
                Clear();
                return false;
            }
            uint32_t newFaces = 0, newCorners = vertexIn[v] != block;
            for (uint32_t t : own) {
                if (faceIn[t] == block) continue;
                ++newFaces;
                for (int j = 0; j < 3; ++j) newCorners += vertexIn[all[3 * t + j]] != block;
            }
            if (place > begin && (faceTotal + newFaces > kBlockFaces || cornerTotal + newCorners > kBlockCorners)) break;
            vertexIn[v] = block;
            for (uint32_t t : own) {
                if (faceIn[t] == block) continue;
                faceIn[t] = block;
                for (int j = 0; j < 3; ++j) vertexIn[all[3 * t + j]] = block;
            }
            faceTotal += newFaces;
            cornerTotal += newCorners;
        }
        // Its own vertices first, then the ring its faces reach; its faces in
        // triangle order, so each own vertex adds its faces as the plain
        // scatter does.
        Block b{uint32_t(vertices_.size()), uint16_t(place - begin), 0, uint32_t(corners_.size() / 3), 0};
        auto number = [&](uint32_t v) {
            if (numberedIn[v] == block) return;
            numberedIn[v] = block;
            local[v] = uint32_t(vertices_.size()) - b.firstVertex;
            vertices_.push_back(v);
        };
        blockFaces.clear();
        for (uint32_t k = begin; k < place; ++k) {
            number(order[k]);
            blockFaces.insert(blockFaces.end(), facesOf(order[k]).begin(), facesOf(order[k]).end());
        }
        std::sort(blockFaces.begin(), blockFaces.end());
        blockFaces.erase(std::unique(blockFaces.begin(), blockFaces.end()), blockFaces.end());
        for (uint32_t t : blockFaces) {
            for (int j = 0; j < 3; ++j) {
                number(all[3 * t + j]);
                corners_.push_back(uint16_t(local[all[3 * t + j]]));
            }
        }
        b.vertices = uint16_t(vertices_.size() - b.firstVertex);
        b.faces = uint32_t(blockFaces.size());
        blocks_.push_back(b);
    }
    blocks_.shrink_to_fit();
    vertices_.shrink_to_fit();
    corners_.shrink_to_fit();
    return true;
}

template <class Work>
void MeshFaceTable::ForEachBlock(Work work) const {
    const Block* blocks = blocks_.data();
    JobSystem::Default().ParallelFor(int(blocks_.size()), 1, [=](int begin, int end) {
        for (int k = begin; k < end; ++k) work(blocks[k]);
    });
}

void MeshFaceTable::Normals(std::span<const glm::vec3> positions, std::span<glm::vec3> out) const {
    const uint32_t* vertices = vertices_.data();
    const uint16_t* corners = corners_.data();
    const glm::vec3* from = positions.data();
    glm::vec3* to = out.data();
    ForEachBlock([=](const Block& b) {
        BlockNormals(vertices + b.firstVertex, b.own, b.vertices, corners + 3 * size_t(b.firstFace), b.faces, from, to);
    });
}

void MeshFaceTable::Tangents(std::span<const glm::vec3> positions, std::span<const glm::vec2> uv,
                             std::span<const glm::vec3> normals, std::span<glm::vec4> out) const {
    const uint32_t* vertices = vertices_.data();
    const uint16_t* corners = corners_.data();
    const glm::vec3* from = positions.data();
    const glm::vec2* texture = uv.data();
    const glm::vec3* normal = normals.data();
    glm::vec4* to = out.data();
    ForEachBlock([=](const Block& b) {
        BlockTangents(vertices + b.firstVertex, b.own, b.vertices, corners + 3 * size_t(b.firstFace), b.faces, from,
                      texture, normal, to);
    });
}

}  // namespace tb::detail

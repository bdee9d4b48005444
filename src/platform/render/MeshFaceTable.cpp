#include "platform/render/MeshFaceTable.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/JobSystem.h"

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
// Vertex i of a packed array of n: sixteen bytes at once, but the last vertex
// by its three floats, so that no read goes past the array's end. The fourth
// lane is whatever follows and must not reach a result.
__m128 Load3(const glm::vec3* v, uint32_t i, uint32_t n) {
    if (i + 1 < n) return _mm_loadu_ps(&v[i].x);
    return _mm_setr_ps(v[i].x, v[i].y, v[i].z, 0.0f);
}

// a x b in the first three lanes (the same products and differences as
// glm::cross); the fourth lane is left over and never read.
__m128 Cross(__m128 a, __m128 b) {
    const __m128 aYzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), bZxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 aZxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2)), bYzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    return _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx));
}

// Writes the first three lanes only: the next vertex may be another block's.
void Store3(glm::vec3& to, __m128 r) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&to.x), r);
    _mm_store_ss(&to.z, _mm_movehl_ps(r, r));
}

// The sum of a vertex's face values, from 0 in list order.
__m128 SumLanes(const glm::vec4* values, const uint16_t* face, const uint16_t* end) {
    __m128 s = _mm_setzero_ps();
    for (; face != end; ++face) s = _mm_add_ps(s, _mm_load_ps(&values[*face].x));
    return s;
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

glm::vec3 Sum(const glm::vec4* values, const uint16_t* face, const uint16_t* end) {
    glm::vec3 s(0.0f);
    for (; face != end; ++face) s += glm::vec3(values[*face]);
    return s;
}

// The pieces of a table one block's work reads, as plain pointers: through the
// table's members, every store (which may alias anything) would make the
// compiler load them again.
struct BlockView {
    const glm::vec3* positions;
    uint32_t n;
    const uint32_t* corners;  // the block's first face's
    uint32_t faces;
    const uint32_t* order;
    const uint32_t* firstFace;
    const uint16_t* vertexFaces;
    uint32_t begin, end;  // places in the order
};

void BlockNormals(const BlockView& b, glm::vec3* out) {
    alignas(16) glm::vec4 values[MeshFaceTable::kBlockFaces];
    const glm::vec3* v = b.positions;
    for (uint32_t k = 0; k < b.faces; ++k) {
        const uint32_t a = b.corners[3 * k], c1 = b.corners[3 * k + 1], c2 = b.corners[3 * k + 2];
        // Clockwise seen from the front in a left-handed space: this cross
        // product points out of the front face; its length is twice the area.
#if defined(__SSE2__)
        const __m128 pa = Load3(v, a, b.n);
        _mm_store_ps(&values[k].x, Cross(_mm_sub_ps(Load3(v, c1, b.n), pa), _mm_sub_ps(Load3(v, c2, b.n), pa)));
#else
        values[k] = glm::vec4(glm::cross(v[c1] - v[a], v[c2] - v[a]), 0.0f);
#endif
    }
    const uint16_t* faces = b.vertexFaces;
    const uint32_t* first = b.firstFace;
    uint32_t p = b.begin;
#if defined(__SSE2__)
    for (; p + 4 <= b.end; p += 4) {
        const uint16_t *f0 = faces + first[p], *f1 = faces + first[p + 1], *f2 = faces + first[p + 2],
                       *f3 = faces + first[p + 3], *f4 = faces + first[p + 4];
        NormalizeFour(SumLanes(values, f0, f1), SumLanes(values, f1, f2), SumLanes(values, f2, f3),
                      SumLanes(values, f3, f4),
                      out[b.order[p]], out[b.order[p + 1]], out[b.order[p + 2]], out[b.order[p + 3]]);
    }
#endif
    for (; p < b.end; ++p) {
        const glm::vec3 sum = Sum(values, faces + first[p], faces + first[p + 1]);
        const float len = glm::length(sum);
        out[b.order[p]] = len > 1e-20f ? sum / len : glm::vec3(0.0f);
    }
}

void BlockTangents(const BlockView& b, const glm::vec2* uv, const glm::vec3* normals, glm::vec4* out) {
    // Along u, then along v.
    alignas(16) glm::vec4 alongU[MeshFaceTable::kBlockFaces], alongV[MeshFaceTable::kBlockFaces];
    const glm::vec3* v = b.positions;
    for (uint32_t k = 0; k < b.faces; ++k) {
        const uint32_t i0 = b.corners[3 * k], i1 = b.corners[3 * k + 1], i2 = b.corners[3 * k + 2];
        const glm::vec2 d1 = uv[i1] - uv[i0], d2 = uv[i2] - uv[i0];
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-20f) {  // no direction in the texture: adds nothing
            alongU[k] = alongV[k] = glm::vec4(0.0f);
            continue;
        }
        const float r = 1.0f / det;
#if defined(__SSE2__)
        const __m128 p0 = Load3(v, i0, b.n);
        const __m128 e1 = _mm_sub_ps(Load3(v, i1, b.n), p0), e2 = _mm_sub_ps(Load3(v, i2, b.n), p0);
        const __m128 rr = _mm_set1_ps(r);
        _mm_store_ps(&alongU[k].x,
                     _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(e1, _mm_set1_ps(d2.y)), _mm_mul_ps(e2, _mm_set1_ps(d1.y))), rr));
        _mm_store_ps(&alongV[k].x,
                     _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(e2, _mm_set1_ps(d1.x)), _mm_mul_ps(e1, _mm_set1_ps(d2.x))), rr));
#else
        const glm::vec3 e1 = v[i1] - v[i0], e2 = v[i2] - v[i0];
        alongU[k] = glm::vec4((e1 * d2.y - e2 * d1.y) * r, 0.0f);
        alongV[k] = glm::vec4((e2 * d1.x - e1 * d2.x) * r, 0.0f);
#endif
    }
    for (uint32_t p = b.begin; p < b.end; ++p) {
        const uint16_t *from = b.vertexFaces + b.firstFace[p], *to = b.vertexFaces + b.firstFace[p + 1];
        const glm::vec3 tan = Sum(alongU, from, to), bit = Sum(alongV, from, to);
        const uint32_t i = b.order[p];
        const glm::vec3& nn = normals[i];
        glm::vec3 t = tan - nn * glm::dot(nn, tan);  // Gram-Schmidt against the normal
        const float len = glm::length(t);
        if (len < 1e-20f) {
            out[i] = glm::vec4(1, 0, 0, 1);
            continue;
        }
        t /= len;
        const float w = glm::dot(glm::cross(nn, t), bit) < 0.0f ? -1.0f : 1.0f;
        out[i] = glm::vec4(t, w);
    }
}

}  // namespace

void MeshFaceTable::Clear() {
    for (auto* list : {&order_, &blockStart_, &blockFaces_, &corners_, &firstFace_}) {
        list->clear();
        list->shrink_to_fit();
    }
    vertexFaces_.clear();
    vertexFaces_.shrink_to_fit();
}

bool MeshFaceTable::Build(std::span<const glm::vec3> positions, std::span<const std::vector<uint32_t>> triangles) {
    Clear();
    const uint32_t n = uint32_t(positions.size());
    std::vector<uint32_t> all;
    for (const auto& tris : triangles) all.insert(all.end(), tris.begin(), tris.end() - tris.size() % 3);
    const uint32_t faceCount = uint32_t(all.size() / 3);

    // The faces of each vertex in triangle order, as the plain scatter adds
    // them (a face using a vertex twice is there twice).
    std::vector<uint32_t> first(size_t(n) + 1, 0), faces(all.size());
    for (uint32_t c : all) ++first[c + 1];
    for (uint32_t i = 0; i < n; ++i) first[i + 1] += first[i];
    {
        std::vector<uint32_t> next(first.begin(), first.end() - 1);
        for (size_t c = 0; c < all.size(); ++c) faces[next[all[c]]++] = uint32_t(c / 3);
    }

    order_ = ZOrder(positions);
    firstFace_.reserve(size_t(n) + 1);
    firstFace_.push_back(0);
    vertexFaces_.reserve(all.size());
    blockStart_.push_back(0);
    blockFaces_.push_back(0);
    // Which block last took each face, and its number there.
    std::vector<uint32_t> takenBy(faceCount, UINT32_MAX), number(faceCount, 0);
    uint32_t block = 0, blockVertices = 0, blockFaces = 0;
    for (uint32_t place = 0; place < n; ++place) {
        const uint32_t vertex = order_[place];
        const std::span<const uint32_t> own(faces.data() + first[vertex], faces.data() + first[vertex + 1]);
        if (own.size() > kBlockFaces) {
            Clear();
            return false;
        }
        uint32_t fresh = 0;
        for (uint32_t t : own) fresh += takenBy[t] != block;  // a face there twice counts twice: room to spare
        if (blockVertices == kBlockVertices || blockFaces + fresh > kBlockFaces) {
            ++block;
            blockVertices = blockFaces = 0;
            blockStart_.push_back(place);
            blockFaces_.push_back(uint32_t(corners_.size() / 3));
        }
        for (uint32_t t : own) {
            if (takenBy[t] != block) {
                takenBy[t] = block;
                number[t] = blockFaces++;
                corners_.insert(corners_.end(), all.begin() + 3 * std::ptrdiff_t(t), all.begin() + 3 * std::ptrdiff_t(t) + 3);
            }
            vertexFaces_.push_back(uint16_t(number[t]));
        }
        firstFace_.push_back(uint32_t(vertexFaces_.size()));
        ++blockVertices;
    }
    if (n > 0) {
        blockStart_.push_back(n);
        blockFaces_.push_back(uint32_t(corners_.size() / 3));
    }
    corners_.shrink_to_fit();
    return true;
}

template <class Work>
void MeshFaceTable::ForEachBlock(std::span<const glm::vec3> positions, Work work) const {
    const int blocks = int(blockStart_.size()) - 1;
    if (blocks <= 0) return;
    const BlockView view{positions.data(), uint32_t(positions.size()), nullptr, 0, order_.data(), firstFace_.data(),
                         vertexFaces_.data(), 0, 0};
    const uint32_t *start = blockStart_.data(), *faces = blockFaces_.data(), *corners = corners_.data();
    JobSystem::Default().ParallelFor(blocks, 1, [=](int begin, int end) {
        BlockView b = view;
        for (int k = begin; k < end; ++k) {
            b.corners = corners + 3 * size_t(faces[k]);
            b.faces = faces[k + 1] - faces[k];
            b.begin = start[k];
            b.end = start[k + 1];
            work(b);
        }
    });
}

void MeshFaceTable::Normals(std::span<const glm::vec3> positions, std::span<glm::vec3> out) const {
    glm::vec3* to = out.data();
    ForEachBlock(positions, [to](const BlockView& b) { BlockNormals(b, to); });
}

void MeshFaceTable::Tangents(std::span<const glm::vec3> positions, std::span<const glm::vec2> uv,
                             std::span<const glm::vec3> normals, std::span<glm::vec4> out) const {
    const glm::vec2* texture = uv.data();
    const glm::vec3* normal = normals.data();
    glm::vec4* to = out.data();
    ForEachBlock(positions, [=](const BlockView& b) { BlockTangents(b, texture, normal, to); });
}

}  // namespace tb::detail

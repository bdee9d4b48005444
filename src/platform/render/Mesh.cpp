#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/render/MeshGpu.h"

namespace tb {

namespace {
const std::vector<uint32_t> kNoTriangles;

// A changing mesh's faces are cut into parts of at least this many, at most
// kMaxParts, each scattered on its own thread into sums of its own; the parts
// depend on the mesh alone, so every machine adds the same terms in the same
// order and draws the same normals.
constexpr size_t kFacesPerPart = 16384;
constexpr size_t kMaxParts = 4;

template <class T>
bool CountMatches(std::span<const T> data, int vertexCount, const char* what, const std::string& meshName) {
    if (data.empty() || int(data.size()) == vertexCount) return true;
    Log::Error("Mesh '" + meshName + "': " + what + " has " + std::to_string(data.size()) +
               " entries for " + std::to_string(vertexCount) + " vertices");
    return false;
}
}  // namespace

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uv_(other.uv_),
      tangents_(other.tangents_),
      colors_(other.colors_),
      subMeshes_(other.subMeshes_),
      blendShapes_(other.blendShapes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uv_ = other.uv_;
    tangents_ = other.tangents_;
    colors_ = other.colors_;
    subMeshes_ = other.subMeshes_;
    blendShapes_ = other.blendShapes_;
    bounds_ = other.bounds_;
    dynamic_ = other.dynamic_;
    Touch(detail::MeshGpu::kAll);
    return *this;
}

Mesh::~Mesh() { detail::MeshGpu::Release(*this); }

void Mesh::Touch(uint32_t dirtyBits) {
    ++version_;
    if (dirtyBits & detail::MeshGpu::kIndices) ++topology_;
    gpu_.dirty |= dirtyBits;
}

void Mesh::MarkDynamic() {
    dynamic_ = true;
    PrepareFaceTable();
}

void Mesh::PrepareFaceTable() {
    FaceTable& f = faces_;
    if (f.topology == topology_) return;
    f.topology = topology_;
    f.corners.clear();
    for (auto& tris : subMeshes_) f.corners.insert(f.corners.end(), tris.begin(), tris.end() - tris.size() % 3);
    f.corners.shrink_to_fit();
    const size_t faces = f.corners.size() / 3;
    f.parts = int(std::clamp<size_t>(faces / kFacesPerPart, 1, kMaxParts));
    f.normalSums.assign(size_t(f.parts) * vertices_.size(), glm::vec4(0.0f));
    f.normalSums.shrink_to_fit();
    f.tangentSums.clear();  // made again by the first tangents
    f.tangentSums.shrink_to_fit();
}

void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    const size_t n = vertices.size();
    const bool resized = n != vertices_.size();
    vertices_.assign(vertices.begin(), vertices.end());
    if (resized) {
        if (!normals_.empty()) normals_.resize(n, glm::vec3(0.0f));
        if (!uv_.empty()) uv_.resize(n, glm::vec2(0.0f));
        if (!tangents_.empty()) tangents_.resize(n, glm::vec4(0.0f));
        if (!colors_.empty()) colors_.resize(n, Color::White());
        for (BlendShape& s : blendShapes_) {
            s.deltaVertices.resize(n, glm::vec3(0.0f));
            if (!s.deltaNormals.empty()) s.deltaNormals.resize(n, glm::vec3(0.0f));
            if (!s.deltaTangents.empty()) s.deltaTangents.resize(n, glm::vec3(0.0f));
        }
        bool dropped = false;
        for (auto& tris : subMeshes_) {
            for (uint32_t i : tris) {
                if (i >= n) {
                    dropped = true;
                    break;
                }
            }
        }
        if (dropped) {
            Log::Warning("Mesh '" + name + "': new vertex count " + std::to_string(n) +
                         " leaves triangles pointing past the end; they were dropped");
            for (auto& tris : subMeshes_) tris.clear();
        }
        Touch(detail::MeshGpu::kAll);
    } else {
        Touch(detail::MeshGpu::kPositions);
    }
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    if (!CountMatches(normals, vertexCount(), "normals", name)) return;
    normals_.assign(normals.begin(), normals.end());
    Touch(detail::MeshGpu::kNormals);
}

void Mesh::SetUVs(std::span<const glm::vec2> uv) {
    if (!CountMatches(uv, vertexCount(), "uv", name)) return;
    uv_.assign(uv.begin(), uv.end());
    Touch(detail::MeshGpu::kUv);
}

void Mesh::SetTangents(std::span<const glm::vec4> tangents) {
    if (!CountMatches(tangents, vertexCount(), "tangents", name)) return;
    tangents_.assign(tangents.begin(), tangents.end());
    Touch(detail::MeshGpu::kTangents);
}

void Mesh::SetColors(std::span<const Color> colors) {
    if (!CountMatches(colors, vertexCount(), "colours", name)) return;
    colors_.assign(colors.begin(), colors.end());
    Touch(detail::MeshGpu::kColors);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    tangents_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    blendShapes_.clear();
    bounds_ = {};
    Touch(detail::MeshGpu::kAll);
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 1) count = 1;
    subMeshes_.resize(size_t(count));
    Touch(detail::MeshGpu::kIndices);
}

void Mesh::SetTriangles(std::span<const int> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error("Mesh '" + name + "': no sub-mesh " + std::to_string(subMesh));
        return;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': " + std::to_string(triangles.size()) +
                   " triangle indices is not a whole number of triangles");
        return;
    }
    const int n = vertexCount();
    for (int i : triangles) {
        if (i < 0 || i >= n) {
            Log::Error("Mesh '" + name + "': triangle index " + std::to_string(i) + " is outside the " +
                       std::to_string(n) + " vertices");
            return;
        }
    }
    subMeshes_[size_t(subMesh)].assign(triangles.begin(), triangles.end());
    Touch(detail::MeshGpu::kIndices);
}

const std::vector<uint32_t>& Mesh::triangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNoTriangles;
    return subMeshes_[size_t(subMesh)];
}

std::vector<int> Mesh::GetAllTriangles() const {
    std::vector<int> out;
    for (auto& tris : subMeshes_) out.insert(out.end(), tris.begin(), tris.end());
    return out;
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& tris : subMeshes_) n += tris.size();
    return int(n / 3);
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const glm::vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

namespace {
// A vertex pass batch of this many is worth handing to another thread.
constexpr int kVertexBatch = 2048;

// Batches a thread of the vertex pass: as many threads as the mesh has parts.
// A thread woken for a short loop costs more than it saves, and one that the
// system is slow to run holds up the batch it claimed.
int BatchesPerThread(int vertices, int parts) {
    const int batches = (vertices + kVertexBatch - 1) / kVertexBatch;
    return std::max(1, (batches + parts - 1) / parts);
}

#if defined(__SSE2__)
// Vertex i of a packed array of n: sixteen bytes at once, but the last vertex
// by its three floats, so that no read goes past the array's end. The fourth
// lane is whatever follows and must not reach a result.
__m128 Load3(const glm::vec3* v, uint32_t i, int n) {
    if (int(i) + 1 < n) return _mm_loadu_ps(&v[i].x);
    return _mm_setr_ps(v[i].x, v[i].y, v[i].z, 0.0f);
}

// a x b in the first three lanes (the same products and differences as
// glm::cross), 0 in the fourth.
__m128 Cross(__m128 a, __m128 b) {
    const __m128 aYzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), bZxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 aZxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2)), bYzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 r = _mm_sub_ps(_mm_mul_ps(aYzx, bZxy), _mm_mul_ps(aZxy, bYzx));
    return _mm_and_ps(r, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

// Writes the first three lanes only: the next vertex may be another batch's.
void Store3(glm::vec3& to, __m128 r) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&to.x), r);
    _mm_store_ss(&to.z, _mm_movehl_ps(r, r));
}

// Four sums made unit vectors (0 for a zero sum) with the operations of
// glm's length and a division of each coordinate, so that one part's sums
// give the plain scatter's normals to the bit.
void NormalizeFour(__m128 s0, __m128 s1, __m128 s2, __m128 s3, glm::vec3* out) {
    _MM_TRANSPOSE4_PS(s0, s1, s2, s3);  // now x, y, z and unused rows
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(s0, s0), _mm_mul_ps(s1, s1)), _mm_mul_ps(s2, s2)));
    const __m128 keep = _mm_cmpgt_ps(len, _mm_set1_ps(1e-20f));
    s0 = _mm_and_ps(_mm_div_ps(s0, len), keep);
    s1 = _mm_and_ps(_mm_div_ps(s1, len), keep);
    s2 = _mm_and_ps(_mm_div_ps(s2, len), keep);
    s3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
    Store3(out[0], s0);
    Store3(out[1], s1);
    Store3(out[2], s2);
    Store3(out[3], s3);
}
#endif

// The sum of vertex i over the parts, leaving the parts zero for the next call.
glm::vec4 TakeSum(glm::vec4* sums, size_t stride, int parts, int i) {
    glm::vec4 s = sums[i];
    sums[i] = glm::vec4(0.0f);
    for (int p = 1; p < parts; ++p) {
        s += sums[size_t(p) * stride + size_t(i)];
        sums[size_t(p) * stride + size_t(i)] = glm::vec4(0.0f);
    }
    return s;
}

// The faces of part `part` of `parts`, consecutive and as even as may be.
std::pair<int, int> PartFaces(int faceCount, int parts, int part) {
    return {int(int64_t(faceCount) * part / parts), int(int64_t(faceCount) * (part + 1) / parts)};
}
}  // namespace

void Mesh::RecalculateNormals() {
    if (!dynamic_ && faces_.topology != topology_ && faces_.plainNormals != topology_) {
        faces_.plainNormals = topology_;
        RecalculateNormalsReference();
        return;
    }
    PrepareFaceTable();
    FaceTable& f = faces_;
    const int faceCount = int(f.corners.size() / 3);
    const int n = vertexCount();
    const int parts = f.parts;
    normals_.resize(size_t(n));
    const glm::vec3* v = vertices_.data();
    const uint32_t* corners = f.corners.data();
    glm::vec4* sums = f.normalSums.data();
    JobSystem& jobs = JobSystem::Default();
    // Each part scatters its faces into its own sums, in triangle order.
    jobs.ParallelFor(parts, 1, [&](int part, int) {
        glm::vec4* acc = sums + size_t(part) * size_t(n);
        const auto [begin, end] = PartFaces(faceCount, parts, part);
        for (int t = begin; t < end; ++t) {
            const uint32_t a = corners[3 * t], b = corners[3 * t + 1], c = corners[3 * t + 2];
            // Clockwise seen from the front in a left-handed space: this cross
            // product points out of the front face; its length is twice the area.
#if defined(__SSE2__)
            const __m128 pa = Load3(v, a, n);
            const __m128 x = Cross(_mm_sub_ps(Load3(v, b, n), pa), _mm_sub_ps(Load3(v, c, n), pa));
            _mm_storeu_ps(&acc[a].x, _mm_add_ps(_mm_loadu_ps(&acc[a].x), x));
            _mm_storeu_ps(&acc[b].x, _mm_add_ps(_mm_loadu_ps(&acc[b].x), x));
            _mm_storeu_ps(&acc[c].x, _mm_add_ps(_mm_loadu_ps(&acc[c].x), x));
#else
            const glm::vec4 x(glm::cross(v[b] - v[a], v[c] - v[a]), 0.0f);
            acc[a] += x;
            acc[b] += x;
            acc[c] += x;
#endif
        }
    });
    glm::vec3* out = normals_.data();
    jobs.ParallelFor(n, kVertexBatch, BatchesPerThread(n, parts), [&](int begin, int end) {
        int i = begin;
#if defined(__SSE2__)
        for (; i + 4 <= end; i += 4) {
            __m128 s[4];
            for (int k = 0; k < 4; ++k) {
                glm::vec4* at = sums + i + k;
                s[k] = _mm_loadu_ps(&at->x);
                _mm_storeu_ps(&at->x, _mm_setzero_ps());
                for (int p = 1; p < parts; ++p) {
                    glm::vec4* other = at + size_t(p) * size_t(n);
                    s[k] = _mm_add_ps(s[k], _mm_loadu_ps(&other->x));
                    _mm_storeu_ps(&other->x, _mm_setzero_ps());
                }
            }
            NormalizeFour(s[0], s[1], s[2], s[3], out + i);
        }
#endif
        for (; i < end; ++i) {
            const glm::vec3 sum(TakeSum(sums, size_t(n), parts, i));
            const float len = glm::length(sum);
            out[i] = len > 1e-20f ? sum / len : glm::vec3(0.0f);
        }
    });
    Touch(detail::MeshGpu::kNormals);
}

void Mesh::RecalculateTangents() {
    const size_t n = vertices_.size();
    // Most meshes have no texture to lay tangents along; they ask every frame
    // all the same, and must cost nothing.
    if (uv_.size() != n || n == 0) return;
    if (normals_.size() != n) {
        Log::Warning("Mesh '" + name + "': tangents need uv and normals");
        return;
    }
    if (!dynamic_ && faces_.topology != topology_ && faces_.plainTangents != topology_) {
        faces_.plainTangents = topology_;
        RecalculateTangentsReference();
        return;
    }
    PrepareFaceTable();
    FaceTable& f = faces_;
    const int faceCount = int(f.corners.size() / 3);
    const int parts = f.parts;
    // Two sums a vertex and part: along u (first half) and along v.
    const size_t stride = size_t(parts) * n;
    if (f.tangentSums.size() != 2 * stride) f.tangentSums.assign(2 * stride, glm::vec4(0.0f));
    tangents_.resize(n);
    const glm::vec3* v = vertices_.data();
    const glm::vec2* uv = uv_.data();
    const uint32_t* corners = f.corners.data();
    glm::vec4* tanSums = f.tangentSums.data();
    glm::vec4* bitSums = tanSums + stride;
    JobSystem& jobs = JobSystem::Default();
    jobs.ParallelFor(parts, 1, [&](int part, int) {
        glm::vec4* tan = tanSums + size_t(part) * n;
        glm::vec4* bit = bitSums + size_t(part) * n;
        const auto [begin, end] = PartFaces(faceCount, parts, part);
        for (int t = begin; t < end; ++t) {
            const uint32_t i0 = corners[3 * t], i1 = corners[3 * t + 1], i2 = corners[3 * t + 2];
            const glm::vec2 d1 = uv[i1] - uv[i0], d2 = uv[i2] - uv[i0];
            const float det = d1.x * d2.y - d2.x * d1.y;
            if (std::fabs(det) < 1e-20f) continue;  // no direction in the texture
            const float r = 1.0f / det;
#if defined(__SSE2__)
            const __m128 p0 = Load3(v, i0, int(n));
            const __m128 e1 = _mm_sub_ps(Load3(v, i1, int(n)), p0), e2 = _mm_sub_ps(Load3(v, i2, int(n)), p0);
            const __m128 three = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)), rr = _mm_set1_ps(r);
            const __m128 sdir = _mm_and_ps(
                _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(e1, _mm_set1_ps(d2.y)), _mm_mul_ps(e2, _mm_set1_ps(d1.y))), rr), three);
            const __m128 tdir = _mm_and_ps(
                _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(e2, _mm_set1_ps(d1.x)), _mm_mul_ps(e1, _mm_set1_ps(d2.x))), rr), three);
            for (uint32_t i : {i0, i1, i2}) {
                _mm_storeu_ps(&tan[i].x, _mm_add_ps(_mm_loadu_ps(&tan[i].x), sdir));
                _mm_storeu_ps(&bit[i].x, _mm_add_ps(_mm_loadu_ps(&bit[i].x), tdir));
            }
#else
            const glm::vec3 e1 = v[i1] - v[i0], e2 = v[i2] - v[i0];
            const glm::vec4 sdir((e1 * d2.y - e2 * d1.y) * r, 0.0f), tdir((e2 * d1.x - e1 * d2.x) * r, 0.0f);
            for (uint32_t i : {i0, i1, i2}) {
                tan[i] += sdir;
                bit[i] += tdir;
            }
#endif
        }
    });
    const glm::vec3* normals = normals_.data();
    glm::vec4* out = tangents_.data();
    jobs.ParallelFor(int(n), kVertexBatch, BatchesPerThread(int(n), parts), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const glm::vec3 tan(TakeSum(tanSums, n, parts, i)), bit(TakeSum(bitSums, n, parts, i));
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
    });
    Touch(detail::MeshGpu::kTangents);
}

void Mesh::RecalculateNormalsReference() {
    std::vector<glm::vec3> sum(vertices_.size(), glm::vec3(0.0f));
    for (auto& tris : subMeshes_) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
            // Clockwise seen from the front in a left-handed space: this cross
            // product points out of the front face; its length is twice the area.
            glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            sum[a] += n;
            sum[b] += n;
            sum[c] += n;
        }
    }
    for (glm::vec3& n : sum) {
        float len = glm::length(n);
        n = len > 1e-20f ? n / len : glm::vec3(0.0f);
    }
    normals_ = std::move(sum);
    Touch(detail::MeshGpu::kNormals);
}

void Mesh::RecalculateTangentsReference() {
    const size_t n = vertices_.size();
    if (uv_.size() != n || normals_.size() != n) {
        Log::Warning("Mesh '" + name + "': tangents need uv and normals");
        return;
    }
    std::vector<glm::vec3> tan(n, glm::vec3(0.0f)), bit(n, glm::vec3(0.0f));
    for (auto& tris : subMeshes_) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const uint32_t i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
            const glm::vec3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
            const glm::vec2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
            const float det = d1.x * d2.y - d2.x * d1.y;
            if (std::fabs(det) < 1e-20f) continue;
            const float r = 1.0f / det;
            const glm::vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
            const glm::vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t i : {i0, i1, i2}) {
                tan[i] += sdir;
                bit[i] += tdir;
            }
        }
    }
    tangents_.assign(n, glm::vec4(1, 0, 0, 1));
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3& nn = normals_[i];
        glm::vec3 t = tan[i] - nn * glm::dot(nn, tan[i]);  // Gram-Schmidt against the normal
        float len = glm::length(t);
        if (len < 1e-20f) continue;
        t /= len;
        const float w = glm::dot(glm::cross(nn, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = glm::vec4(t, w);
    }
    Touch(detail::MeshGpu::kTangents);
}

int Mesh::AddBlendShape(std::string shapeName, std::span<const glm::vec3> deltaVertices,
                        std::span<const glm::vec3> deltaNormals, std::span<const glm::vec3> deltaTangents) {
    if (GetBlendShapeIndex(shapeName) >= 0) {
        Log::Error("Mesh '" + name + "': blend shape '" + shapeName + "' already exists");
        return -1;
    }
    if (int(deltaVertices.size()) != vertexCount()) {
        Log::Error("Mesh '" + name + "': blend shape '" + shapeName + "' has " +
                   std::to_string(deltaVertices.size()) + " offsets for " + std::to_string(vertexCount()) +
                   " vertices");
        return -1;
    }
    if (!CountMatches(deltaNormals, vertexCount(), "blend shape normals", name) ||
        !CountMatches(deltaTangents, vertexCount(), "blend shape tangents", name)) {
        return -1;
    }
    BlendShape s;
    s.name = std::move(shapeName);
    s.deltaVertices.assign(deltaVertices.begin(), deltaVertices.end());
    s.deltaNormals.assign(deltaNormals.begin(), deltaNormals.end());
    s.deltaTangents.assign(deltaTangents.begin(), deltaTangents.end());
    blendShapes_.push_back(std::move(s));
    ++version_;
    return blendShapeCount() - 1;
}

const BlendShape& Mesh::GetBlendShape(int index) const {
    static const BlendShape kNone;
    if (index < 0 || index >= blendShapeCount()) {
        Log::Error("Mesh '" + name + "': no blend shape " + std::to_string(index));
        return kNone;
    }
    return blendShapes_[size_t(index)];
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == shapeName) return int(i);
    return -1;
}

std::string_view Mesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) return {};
    return blendShapes_[size_t(index)].name;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    ++version_;
}

void Mesh::ApplyBlendShapes(std::span<const float> weights, std::vector<glm::vec3>& outVertices,
                            std::vector<glm::vec3>& outNormals) const {
    outVertices.assign(vertices_.begin(), vertices_.end());
    outNormals.assign(normals_.begin(), normals_.end());
    bool normalsChanged = false;
    const size_t shapes = std::min(weights.size(), blendShapes_.size());
    for (size_t s = 0; s < shapes; ++s) {
        const float k = weights[s] / kFullBlendWeight;
        if (k == 0.0f) continue;
        const BlendShape& shape = blendShapes_[s];
        for (size_t i = 0; i < outVertices.size(); ++i) outVertices[i] += shape.deltaVertices[i] * k;
        if (!shape.deltaNormals.empty() && !outNormals.empty()) {
            for (size_t i = 0; i < outNormals.size(); ++i) outNormals[i] += shape.deltaNormals[i] * k;
            normalsChanged = true;
        }
    }
    if (normalsChanged) {
        for (glm::vec3& n : outNormals) {
            float len = glm::length(n);
            if (len > 1e-20f) n /= len;
        }
    }
}

}  // namespace tb

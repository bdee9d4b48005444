/*
 * Holds mesh geometry on the CPU and tracks what changed, so that GL buffers and derived data can
 * be refreshed later. Setters check their input, replace an array and call Touch, which advances
 * the version and records dirty bits for the upload. A second counter, topology_, decides whether
 * the face table used for normals and tangents still fits. Positions come first, because the other
 * setters check their counts or indices against them; normals and uv must exist before tangents
 * are computed.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/render/MeshGpu.h"
#include "platform/render/MeshShading.h"

namespace tb {

namespace {
// triangles() returns a reference, so a bad sub-mesh index needs an empty list that outlives the
// call.
const std::vector<uint32_t> kNoTriangles;

template <class T>
bool CountMatches(std::span<const T> data, int vertexCount, const char* what, const std::string& meshName) {
    // Empty input passes whatever the vertex count, which is how a caller drops an optional array.
    if (data.empty() || int(data.size()) == vertexCount) return true;
    Log::Error("Mesh '" + meshName + "': " + what + " has " + std::to_string(data.size()) +
               " entries for " + std::to_string(vertexCount) + " vertices");
    return false;
}
}  // namespace

// The GPU state and face table are left at their defaults: sharing GL names would let one mesh
// release buffers the other still draws with.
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
    // This mesh keeps its own GL buffers, so all of them are marked for refilling from the new
    // data.
    Touch(detail::MeshGpu::kAll);
    return *this;
}

Mesh::~Mesh() { detail::MeshGpu::Release(*this); }

// Dirty bits accumulate until the upload, so several edits between two draws are all remembered.
void Mesh::Touch(uint32_t dirtyBits) {
    ++version_;
    if (dirtyBits & detail::MeshGpu::kIndices) ++topology_;
    gpu_.dirty |= dirtyBits;
}

// Best called once the triangles are set: a later topology change makes the table built here
// stale, and the next recalculation has to rebuild it.
void Mesh::MarkDynamic() {
    dynamic_ = true;
    PrepareFaceTable();
}

// topology_ starts at 1 and the table's at 0, so the first call builds. A failed build is
// remembered too, and is not tried again until the topology changes.
void Mesh::PrepareFaceTable() {
    FaceTable& f = faces_;
    if (f.topology == topology_) return;
    f.topology = topology_;
    f.usable = f.table.Build(vertices_, subMeshes_);
}

// With an unchanged count only the positions are touched, so the triangles and face table stay in
// use, which is what makes per-frame deformation cheap. Bounds and normals are not updated here.
void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    const size_t n = vertices.size();
    const bool resized = n != vertices_.size();
    vertices_.assign(vertices.begin(), vertices.end());
    if (resized) {
        // Absent arrays stay absent; present ones must follow the vertex count, because later
        // loops index them by vertex.
        if (!normals_.empty()) normals_.resize(n, glm::vec3(0.0f));
        if (!uv_.empty()) uv_.resize(n, glm::vec2(0.0f));
        if (!tangents_.empty()) tangents_.resize(n, glm::vec4(0.0f));
        if (!colors_.empty()) colors_.resize(n, Color::White());
        // ApplyBlendShapes reads one offset per vertex without checking, so every shape is resized
        // as well.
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
            // One index past the end empties all sub-meshes, though their number stays. Going from
            // 4 vertices to 3 does this if any triangle uses index 3.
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
    // One empty sub-mesh remains, so SetTriangles with its default index works straight after
    // Clear.
    subMeshes_.assign(1, {});
    blendShapes_.clear();
    bounds_ = {};
    Touch(detail::MeshGpu::kAll);
}

void Mesh::SetSubMeshCount(int count) {
    // Shrinking discards the triangles of the sub-meshes cut off; added ones start empty.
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
    // All indices are checked before anything is stored, so a bad one cannot leave the sub-mesh
    // half replaced. An empty list passes and clears the sub-mesh.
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
    // Starting from a real vertex rather than zero keeps the origin out of the box: x values 5 and
    // 7 give 5 to 7, not 0 to 7.
    glm::vec3 lo = vertices_[0], hi = vertices_[0];
    for (const glm::vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// A static mesh takes the plain path once per topology. At topology_ 3 the first call records 3 in
// plainNormals and keeps no table; a second call finds 3 there and builds one. New triangles make
// it 4 and the cycle restarts.
void Mesh::RecalculateNormals() {
    if (!dynamic_ && faces_.topology != topology_ && faces_.plainNormals != topology_) {
        faces_.plainNormals = topology_;
        RecalculateNormalsReference();
        return;
    }
    PrepareFaceTable();
    if (!faces_.usable) {
        RecalculateNormalsReference();
        return;
    }
    // The table writes into existing storage, so the array is sized first; when the count is
    // unchanged this allocates nothing.
    normals_.resize(vertices_.size());
    faces_.table.Normals(vertices_, normals_);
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
    // Tangents have their own marker, so one call for normals followed by one for tangents still
    // builds no table.
    if (!dynamic_ && faces_.topology != topology_ && faces_.plainTangents != topology_) {
        faces_.plainTangents = topology_;
        RecalculateTangentsReference();
        return;
    }
    PrepareFaceTable();
    if (!faces_.usable) {
        RecalculateTangentsReference();
        return;
    }
    tangents_.resize(n);
    faces_.table.Tangents(vertices_, uv_, normals_, tangents_);
    Touch(detail::MeshGpu::kTangents);
}

void Mesh::RecalculateNormalsReference() {
    // The sums span all sub-meshes, so a vertex shared by two of them gets one smooth normal
    // across both.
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
    for (glm::vec3& n : sum) n = detail::UnitNormal(n);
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
            glm::vec3 sdir, tdir;
            // A triangle that yields no texture directions adds nothing to its vertices.
            if (!detail::TextureDirections(vertices_[i0], vertices_[i1], vertices_[i2], uv_[i0], uv_[i1], uv_[i2], sdir,
                                           tdir))
                continue;
            for (uint32_t i : {i0, i1, i2}) {
                tan[i] += sdir;
                bit[i] += tdir;
            }
        }
    }
    tangents_.resize(n);
    // The summed u and v directions are combined with the normal only now, once every face has
    // contributed.
    for (size_t i = 0; i < n; ++i) tangents_[i] = detail::TangentOf(normals_[i], tan[i], bit[i]);
    Touch(detail::MeshGpu::kTangents);
}

int Mesh::AddBlendShape(std::string shapeName, std::span<const glm::vec3> deltaVertices,
                        std::span<const glm::vec3> deltaNormals, std::span<const glm::vec3> deltaTangents) {
    if (GetBlendShapeIndex(shapeName) >= 0) {
        Log::Error("Mesh '" + name + "': blend shape '" + shapeName + "' already exists");
        return -1;
    }
    // Compared directly rather than through CountMatches, which would accept an empty array;
    // position offsets are required.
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
    // Only the version moves: the uploaded arrays are unchanged, so no buffer is marked dirty.
    ++version_;
    return blendShapeCount() - 1;
}

// The reference may dangle after shapes are added or cleared. A bad index logs an error and yields
// a shared empty shape.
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

// The view points into the stored name, so it must not outlive the shape; a bad index gives an
// empty view without an error.
std::string_view Mesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) return {};
    return blendShapes_[size_t(index)].name;
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    ++version_;
}

// Starts from the undeformed mesh on each call, so results do not build up from frame to frame.
// Reusing the same output vectors saves allocations.
void Mesh::ApplyBlendShapes(std::span<const float> weights, std::vector<glm::vec3>& outVertices,
                            std::vector<glm::vec3>& outNormals) const {
    outVertices.assign(vertices_.begin(), vertices_.end());
    outNormals.assign(normals_.begin(), normals_.end());
    bool normalsChanged = false;
    // Weights beyond the last shape are ignored.
    const size_t shapes = std::min(weights.size(), blendShapes_.size());
    for (size_t s = 0; s < shapes; ++s) {
        // A weight of 50 gives k = 0.5, and a negative weight pushes the offsets the other way.
        const float k = weights[s] / kFullBlendWeight;
        if (k == 0.0f) continue;
        const BlendShape& shape = blendShapes_[s];
        for (size_t i = 0; i < outVertices.size(); ++i) outVertices[i] += shape.deltaVertices[i] * k;
        if (!shape.deltaNormals.empty() && !outNormals.empty()) {
            for (size_t i = 0; i < outNormals.size(); ++i) outNormals[i] += shape.deltaNormals[i] * k;
            normalsChanged = true;
        }
    }
    // Skipped when no shape touched the normals, which then come out exactly as stored.
    if (normalsChanged) {
        for (glm::vec3& n : outNormals) {
            float len = glm::length(n);
            // Offsets can cancel a normal completely; it then stays near zero instead of turning
            // into NaN through a division by zero.
            if (len > 1e-20f) n /= len;
        }
    }
}

}  // namespace tb

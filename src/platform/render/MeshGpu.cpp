/*
 * Keeps a GL copy of each mesh's arrays in step with the mesh and draws sub-meshes from it. Bind
 * readies the mesh's vertex array, sends the arrays marked dirty, and records where each sub-mesh
 * starts in one joined index buffer. Draw reads those offsets and relies on the vertex array Bind
 * left bound, so a successful Bind of the same mesh must come first. The buffers, offsets and
 * dirty bits live in the mesh's own GPU record; only the upload mode is shared by all meshes.
 */
#include "platform/render/MeshGpu.h"

#include <algorithm>
#include <iterator>

#include "platform/render/Device.h"
#include "platform/render/Gl.h"
#include "platform/render/Mesh.h"

namespace tb::detail {
namespace {

// Read at each upload, so a change affects later uploads and marks no mesh dirty.
MeshGpu::DynamicUpload gDynamicUpload = MeshGpu::DynamicUpload::NewStorage;

template <class T>
void Upload(unsigned buffer, size_t& bufferBytes, const std::vector<T>& data, GLenum target, GLenum usage) {
    glBindBuffer(target, buffer);
    const size_t bytes = data.size() * sizeof(T);
    // Writing in place needs storage of exactly this size. A recorded size of 0 never matches,
    // which is how Bind forces new storage.
    if (usage == GL_DYNAMIC_DRAW && gDynamicUpload == MeshGpu::DynamicUpload::SubData && bytes == bufferBytes &&
        bytes > 0) {
        glBufferSubData(target, 0, GLsizeiptr(bytes), data.data());
        return;
    }
    glBufferData(target, GLsizeiptr(bytes), data.empty() ? nullptr : data.data(), usage);
    bufferBytes = bytes;
}

// The pointer call stores the buffer bound at that moment in the current vertex array, so the
// mesh's vertex array must already be bound. Stride 0 means tightly packed elements.
void Attribute(unsigned location, unsigned buffer, int components, bool present) {
    if (present) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    } else {
        // A missing array reads as the constant value set in Bind.
        glDisableVertexAttribArray(location);
    }
}

}  // namespace

void MeshGpu::SetDynamicUpload(DynamicUpload mode) { gDynamicUpload = mode; }
MeshGpu::DynamicUpload MeshGpu::dynamicUpload() { return gDynamicUpload; }

bool MeshGpu::Bind(const Mesh& mesh) {
    const uint32_t live = LiveGeneration();
    if (live == 0 || mesh.vertices_.empty()) return false;
    Mesh::Gpu& g = mesh.gpu_;
    // GL names made under another generation mean nothing to the live device, so they are dropped
    // without deletion and everything is uploaded again.
    if (g.generation != live) {
        g = {};
        g.generation = live;
        glGenVertexArrays(1, &g.vertexArray);
        glGenBuffers(6, g.buffers);
        g.dirty = kAll;
    }
    glBindVertexArray(g.vertexArray);
    const size_t count = mesh.vertices_.size();
    // Constant attribute values belong to the context, not the vertex array:
    // set them for every draw of a mesh that lacks the array.
    if (mesh.normals_.size() != count) glVertexAttrib4f(kAttrNormal, 0, 0, 0, 0);
    if (mesh.uv_.size() != count) glVertexAttrib4f(kAttrUv, 0, 0, 0, 0);
    if (mesh.tangents_.size() != count) glVertexAttrib4f(kAttrTangent, 1, 0, 0, 1);
    if (mesh.colors_.size() != count) glVertexAttrib4f(kAttrColor, 1, 1, 1, 1);
    if (g.dirty == 0) return true;

    const GLenum usage = mesh.dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t n = count;
    // An optional array counts as present only when its length equals the vertex count. Going from
    // 100 to 120 vertices therefore switches off 100 untouched normals, so every attribute is set
    // up again, not just the dirty ones.
    if (int(n) != g.uploadedVertices || usage != (g.uploadedDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW)) {
        g.dirty = kAll;
        std::fill(std::begin(g.bufferBytes), std::end(g.bufferBytes), size_t(0));  // new storage for a new usage
    }
    if (g.dirty & kPositions) {
        Upload(g.buffers[0], g.bufferBytes[0], mesh.vertices_, GL_ARRAY_BUFFER, usage);
        Attribute(kAttrPosition, g.buffers[0], 3, true);
    }
    if (g.dirty & kNormals) {
        const bool has = mesh.normals_.size() == n;
        if (has) Upload(g.buffers[1], g.bufferBytes[1], mesh.normals_, GL_ARRAY_BUFFER, usage);
        Attribute(kAttrNormal, g.buffers[1], 3, has);
    }
    if (g.dirty & kUv) {
        const bool has = mesh.uv_.size() == n;
        if (has) Upload(g.buffers[2], g.bufferBytes[2], mesh.uv_, GL_ARRAY_BUFFER, usage);
        Attribute(kAttrUv, g.buffers[2], 2, has);
    }
    if (g.dirty & kTangents) {
        const bool has = mesh.tangents_.size() == n;
        if (has) Upload(g.buffers[3], g.bufferBytes[3], mesh.tangents_, GL_ARRAY_BUFFER, usage);
        Attribute(kAttrTangent, g.buffers[3], 4, has);
    }
    if (g.dirty & kColors) {
        const bool has = mesh.colors_.size() == n;
        if (has) Upload(g.buffers[4], g.bufferBytes[4], mesh.colors_, GL_ARRAY_BUFFER, usage);
        Attribute(kAttrColor, g.buffers[4], 4, has);
    }
    if (g.dirty & kIndices) {
        std::vector<uint32_t> all;
        g.subMeshOffsets.clear();
        for (auto& tris : mesh.subMeshes_) {
            g.subMeshOffsets.push_back(uint32_t(all.size()));
            all.insert(all.end(), tris.begin(), tris.end());
        }
        // The closing entry gives the last sub-mesh an end: sub-meshes of 6 and 3 indices give
        // offsets 0, 6, 9.
        g.subMeshOffsets.push_back(uint32_t(all.size()));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers[5]);  // recorded in the vertex array
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(uint32_t)),
                     all.empty() ? nullptr : all.data(), GL_STATIC_DRAW);
    }
    // The attributes keep their own buffers, so this unbinding doesn't affect them. The index
    // buffer stays bound because unbinding it would remove it from the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    g.uploadedVertices = int(n);
    g.uploadedDynamic = mesh.dynamic_;
    g.dirty = 0;
    return true;
}

int MeshGpu::Draw(const Mesh& mesh, int subMesh, int instances) {
    const Mesh::Gpu& g = mesh.gpu_;
    // Also rejects every index while the offsets are empty.
    if (subMesh < 0 || size_t(subMesh) + 1 >= g.subMeshOffsets.size()) return 0;
    const uint32_t first = g.subMeshOffsets[size_t(subMesh)];
    const uint32_t count = g.subMeshOffsets[size_t(subMesh) + 1] - first;
    if (count == 0 || instances < 1) return 0;
    // GL takes a byte offset here: with offsets 0, 6, 9, sub-mesh 1 starts at byte 24 and has 3
    // indices, so 5 instances return 5 triangles.
    const void* offset = reinterpret_cast<const void*>(uintptr_t(first) * sizeof(uint32_t));
    if (instances == 1)
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, offset);
    else
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, offset, instances);
    return int(count / 3) * instances;
}

void MeshGpu::Release(Mesh& mesh) {
    Mesh::Gpu& g = mesh.gpu_;
    for (unsigned& b : g.buffers) DeleteBuffer(b, g.generation);
    DeleteVertexArray(g.vertexArray, g.generation);
    // Clearing the offsets too makes Draw return 0 until the next Bind.
    g = {};
}

}  // namespace tb::detail

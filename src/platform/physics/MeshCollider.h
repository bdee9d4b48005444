#pragma once
// MeshCollider: a surface of triangles in the object's local space, given as
// plain vertex and index arrays (a drawn mesh's vertices() and triangles()
// fit). Triangles list three vertex indices each, clockwise when seen from the
// front, as the renderer's meshes do; rays meet only their front. A mesh
// collider on an object that a non-kinematic rigid body moves collides as its
// convex hull (a moving surface of loose triangles cannot hold anything), and
// says so once on the log unless `convex` is set.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/physics/Collider.h"

namespace tb {

class MeshCollider final : public Collider {
public:
    // Copies the triangles. Index triples that point past the vertices are
    // dropped with a warning, as is a last incomplete triple.
    void SetMesh(std::span<const Vec3> vertices, std::span<const uint32_t> triangles);
    void SetMesh(std::span<const Vec3> vertices, std::span<const int> triangles);
    // Shares a mesh built once for many colliders.
    void SetSharedMesh(std::shared_ptr<const detail::CollisionMesh> mesh);
    std::shared_ptr<const detail::CollisionMesh> sharedCollisionMesh() const override { return mesh_; }
    // How many triangles it holds.
    int triangleCount() const;

    // Collide and take rays as the mesh's convex hull; off unless set.
    bool convex() const { return convex_; }
    void SetConvex(bool on) { convex_ = on; }

    detail::ColliderShape Shape(Vec3 scale) const override;

    // Builds a mesh to share (see SetSharedMesh).
    static std::shared_ptr<const detail::CollisionMesh> BuildMesh(std::span<const Vec3> vertices,
                                                                  std::span<const uint32_t> triangles);

protected:
    bool RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance, Vec3& normal,
                      int& triangle) const override;

private:
    std::shared_ptr<const detail::CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace tb

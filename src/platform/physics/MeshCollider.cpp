/*
 * Gives a collider the surface of a triangle mesh, built from index arrays or shared ready-made.
 * Both SetMesh forms end in Build, which reports what was left out. A ray cast scales the ray into
 * mesh space, cuts it to the mesh's bounds, then looks for the nearest front face among the hull's
 * triangles or through the mesh's tree.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace tb {

namespace {

std::shared_ptr<const detail::CollisionMesh> Build(std::span<const Vec3> vertices, std::vector<int> indices) {
    // Taken before the list is moved away, since CollisionMesh cuts off an incomplete triple and
    // its own count no longer shows it.
    size_t given = indices.size();
    auto mesh = std::make_shared<detail::CollisionMesh>(std::vector<Vec3>(vertices.begin(), vertices.end()),
                                                        std::move(indices));
    if (mesh->invalidTriangles() > 0)
        Log::Warning("MeshCollider: " + std::to_string(mesh->invalidTriangles()) +
                     " triangles point past the mesh's " + std::to_string(vertices.size()) +
                     " vertices and are left out");
    if (given % 3 != 0) Log::Warning("MeshCollider: the triangle list ends with an incomplete triangle, left out");
    return mesh;
}

}  // namespace

std::shared_ptr<const detail::CollisionMesh> MeshCollider::BuildMesh(std::span<const Vec3> vertices,
                                                                     std::span<const uint32_t> triangles) {
    std::vector<int> indices(triangles.size());
    // An index too large for int becomes -1, which CollisionMesh counts as invalid.
    for (size_t i = 0; i < triangles.size(); ++i)
        indices[i] = triangles[i] > uint32_t(std::numeric_limits<int>::max()) ? -1 : int(triangles[i]);
    return Build(vertices, std::move(indices));
}

void MeshCollider::SetMesh(std::span<const Vec3> vertices, std::span<const uint32_t> triangles) {
    mesh_ = BuildMesh(vertices, triangles);
}

void MeshCollider::SetMesh(std::span<const Vec3> vertices, std::span<const int> triangles) {
    mesh_ = Build(vertices, std::vector<int>(triangles.begin(), triangles.end()));
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const detail::CollisionMesh> mesh) { mesh_ = std::move(mesh); }

int MeshCollider::triangleCount() const { return mesh_ ? mesh_->triangleCount() : 0; }

detail::ColliderShape MeshCollider::Shape(Vec3 scale) const {
    detail::ColliderShape s;
    if (!mesh_ || mesh_->triangleCount() == 0) return s;
    s.kind = detail::ColliderShape::Kind::Mesh;
    // A bare pointer that does not keep the mesh alive; that is what sharedCollisionMesh() is for.
    // As part of the shape's comparison, it makes a newly set mesh show up as a change.
    s.mesh = mesh_.get();
    s.scale = scale;
    s.convex = convex_;
    return s;
}

namespace {

// Collects the nearest front-facing triangle along the ray from the mesh's tree.
struct NearestTriangle : btTriangleCallback {
    Vec3 origin, dir;
    float best;
    int triangle = -1;
    Vec3 normal{0.f};
    NearestTriangle(Vec3 o, Vec3 d, float limit) : origin(o), dir(d), best(limit) {}
    void processTriangle(btVector3* corners, int, int index) override {
        Vec3 a = detail::FromBt(corners[0]), b = detail::FromBt(corners[1]), c = detail::FromBt(corners[2]);
        Consider(a, b, c, index);
    }
    void Consider(Vec3 a, Vec3 b, Vec3 c, int index) {
        float t;
        // best starts at the limit and shrinks with each hit, so triangles may come in any order
        // and the nearest remains.
        if (detail::RayTriangle(origin, dir, a, b, c, t) && t <= best) {
            best = t;
            triangle = index;
            normal = glm::cross(b - a, c - a);
        }
    }
};

}  // namespace

bool MeshCollider::RaycastLocal(Vec3 origin, Vec3 dir, float maxDistance, Vec3 scale, float& distance, Vec3& normal,
                                int& triangle) const {
    if (!mesh_ || mesh_->triangleCount() == 0) return false;
    // A zero or NaN scale on some axis would spoil the divisions below, so such a collider is not
    // hit.
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(scale[i]) > 1e-12f)) return false;
    // Into the mesh's own unscaled space. The ray's parameter is unchanged by
    // the scaling, so it still measures world distance.
    Vec3 o = origin / scale, d = dir / scale;
    float t0, t1;
    // A flat mesh has bounds without thickness; the margin keeps rounding from losing a hit on it
    // or on the box's faces.
    Vec3 pad = (mesh_->boundsMax() - mesh_->boundsMin()) * 1e-4f + Vec3(1e-6f);
    if (!detail::RayBox(o, d, mesh_->boundsMin() - pad, mesh_->boundsMax() + pad, t0, t1)) return false;
    t0 = std::max(t0, 0.f);
    // Leaving the box also bounds the ray when maxDistance is infinite, so the tree gets a finite
    // segment.
    t1 = std::min(t1, maxDistance);
    if (t0 > t1) return false;

    NearestTriangle nearest(o, d, t1);
    const detail::CollisionMesh::Hull* hull = convex_ ? &mesh_->hull() : nullptr;
    if (hull && !hull->triangles.empty()) {
        const auto& p = hull->points;
        const auto& tri = hull->triangles;
        // Hull faces are not triangles of the mesh, so they pass -1 and a hit is told by its
        // normal instead of its index.
        for (size_t k = 0; k < tri.size(); k += 3)
            nearest.Consider(p[size_t(tri[k])], p[size_t(tri[k + 1])], p[size_t(tri[k + 2])], -1);
        if (nearest.normal == Vec3(0.f)) return false;
    } else {
        // The segment only picks candidate triangles; t is still measured from o, not from the
        // segment's start.
        mesh_->tree()->performRaycast(&nearest, detail::ToBt(o + d * t0), detail::ToBt(o + d * t1));
        if (nearest.triangle < 0) return false;
    }
    // Dividing the normal by the scale leaves its product with the ray's direction unchanged, so
    // it faces the ray's side even when an axis is mirrored.
    distance = nearest.best;
    // Normals go through the inverse transpose of the scaling.
    normal = glm::normalize(nearest.normal / scale);
    triangle = nearest.triangle;
    return true;
}

}  // namespace tb

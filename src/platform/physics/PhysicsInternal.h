#pragma once
// Private to the physics library: the Bullet side of colliders and meshes.
// Only this library's sources include it.
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/core/Math.h"

namespace tb::detail {

// Bullet must be the build it was compiled as: a double-precision btScalar
// against the single-precision library corrupts every vector silently.
static_assert(sizeof(btScalar) == sizeof(float), "Bullet is expected in its single-precision build");

// Space is passed straight through: Bullet does not mind that the game's
// space is left-handed, as long as positions and rotations go over unchanged.
inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The triangles of a mesh collider, with a bounding-volume tree for rays and
// for Bullet, and (on first use) its convex hull. Immutable once built.
class CollisionMesh {
public:
    // `triangles` holds three indices per triangle (a last incomplete triple is
    // dropped); a triple pointing past the vertices stands as an empty
    // triangle, so that the triangles keep their indices.
    CollisionMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    int triangleCount() const { return int(indices_.size() / 3); }
    // Triples that pointed past the vertices (now empty triangles).
    int invalidTriangles() const { return invalidTriangles_; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // Bounds of the vertices.
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    // Null for an empty mesh.
    btBvhTriangleMeshShape* tree() const { return tree_.get(); }

    struct Hull {
        std::vector<Vec3> points;  // the hull's corners (or every vertex when it is flat)
        std::vector<int> triangles;  // three indices into points each, front facing outwards
    };
    const Hull& hull() const;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    Vec3 min_{0.f}, max_{0.f};
    int invalidTriangles_ = 0;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::unique_ptr<btBvhTriangleMeshShape> tree_;
    mutable std::unique_ptr<Hull> hull_;
};

// Ray against a triangle from its front only (the side that cross(b - a, c - a)
// points to, from which the corners are seen clockwise in the game's
// left-handed space): the parameter t >= 0 along `dir` where it meets.
bool RayTriangle(Vec3 origin, Vec3 dir, Vec3 a, Vec3 b, Vec3 c, float& t);

// The parameter range [t0, t1] in which a ray lies inside a box; false when it misses.
bool RayBox(Vec3 origin, Vec3 dir, Vec3 boxMin, Vec3 boxMax, float& t0, float& t1);

}  // namespace tb::detail

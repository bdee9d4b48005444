/*
 * Holds the triangles a mesh collider collides with, in the form Bullet reads, together with the
 * ray tests used on them. The constructor cleans the index list, measures the bounds and builds
 * the search tree; the convex hull is made at the first request and kept. RayTriangle and RayBox
 * both measure along the ray in multiples of dir, which need not be of unit length.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include <LinearMath/btConvexHullComputer.h>

#include "platform/physics/PhysicsInternal.h"

namespace tb::detail {

CollisionMesh::CollisionMesh(std::vector<Vec3> vertices, std::vector<int> triangles)
    : vertices_(std::move(vertices)), indices_(std::move(triangles)) {
    // Integer division drops an incomplete last triple: 8 indices become 8 / 3 * 3 = 6.
    indices_.resize(indices_.size() / 3 * 3);
    if (vertices_.empty() || indices_.empty()) {
        // With no triangles left, neither array_ nor tree_ is built, so callers must check
        // triangleCount() before using the tree.
        indices_.clear();
        return;
    }
    const int n = int(vertices_.size());
    for (size_t t = 0; t < indices_.size(); t += 3) {
        int* tri = &indices_[t];
        if (tri[0] < 0 || tri[0] >= n || tri[1] < 0 || tri[1] >= n || tri[2] < 0 || tri[2] >= n) {
            // A bad triangle is collapsed onto vertex 0 instead of erased, so later triangles keep
            // their index. Its area is zero, which RayTriangle never reports as a hit.
            tri[0] = tri[1] = tri[2] = 0;
            ++invalidTriangles_;
        }
    }
    // Every vertex counts: the convex hull is made of all of them.
    min_ = max_ = vertices_.front();
    for (Vec3 v : vertices_) {
        min_ = glm::min(min_, v);
        max_ = glm::max(max_, v);
    }
    // Bullet reads the arrays in place; they never change after this.
    array_ = std::make_unique<btTriangleIndexVertexArray>(triangleCount(), indices_.data(), int(3 * sizeof(int)),
                                                          int(vertices_.size()),
                                                          reinterpret_cast<btScalar*>(vertices_.data()),
                                                          int(sizeof(Vec3)));
    tree_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
}

CollisionMesh::~CollisionMesh() = default;

const CollisionMesh::Hull& CollisionMesh::hull() const {
    if (hull_) return *hull_;
    hull_ = std::make_unique<Hull>();
    Hull& h = *hull_;
    if (indices_.empty()) return h;

    btConvexHullComputer computer;
    computer.compute(reinterpret_cast<const float*>(vertices_.data()), int(sizeof(Vec3)), int(vertices_.size()), 0, 0);
    for (int i = 0; i < computer.vertices.size(); ++i) h.points.push_back(FromBt(computer.vertices[i]));
    if (computer.faces.size() < 4 || h.points.size() < 4) {
        // A flat mesh has no inside: it collides as its points and takes rays on its triangles.
        h.points = vertices_;
        return h;
    }
    Vec3 centroid(0.f);
    for (Vec3 p : h.points) centroid += p;
    centroid /= float(h.points.size());
    for (int f = 0; f < computer.faces.size(); ++f) {
        const btConvexHullComputer::Edge* start = &computer.edges[computer.faces[f]];
        std::vector<int> loop;
        const btConvexHullComputer::Edge* e = start;
        // Gathers the corners of one face by walking its edges; the size limit ends the walk
        // should it fail to come back to its start.
        do {
            loop.push_back(e->getTargetVertex());
            e = e->getNextEdgeOfFace();
        } while (e != start && loop.size() <= size_t(computer.vertices.size()));
        // Cuts the face into a fan around its first corner: corners 0, 1, 2, 3 give (0, 1, 2) and
        // (0, 2, 3).
        for (size_t k = 1; k + 1 < loop.size(); ++k) {
            int a = loop[0], b = loop[k], c = loop[k + 1];
            Vec3 pa = h.points[size_t(a)], pb = h.points[size_t(b)], pc = h.points[size_t(c)];
            // Front faces point away from the inside.
            if (glm::dot(glm::cross(pb - pa, pc - pa), pa - centroid) < 0) std::swap(b, c);
            h.triangles.insert(h.triangles.end(), {a, b, c});
        }
    }
    return h;
}

bool RayTriangle(Vec3 origin, Vec3 dir, Vec3 a, Vec3 b, Vec3 c, float& t) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 n = glm::cross(e1, e2);
    if (glm::dot(n, dir) >= 0) return false;  // edge-on, or seen from behind
    Vec3 p = glm::cross(dir, e2);
    float det = glm::dot(e1, p);
    // det equals -dot(n, dir), so it is positive here; a tiny one would make the division below
    // overflow.
    if (std::abs(det) < 1e-20f) return false;
    float inv = 1.f / det;
    Vec3 s = origin - a;
    // u and v are the hit's weights towards b and c; the point lies inside when neither is
    // negative and their sum is at most 1.
    float u = glm::dot(s, p) * inv;
    if (u < 0.f || u > 1.f) return false;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(dir, q) * inv;
    if (v < 0.f || u + v > 1.f) return false;
    t = glm::dot(e2, q) * inv;
    return t >= 0.f;
}

// Narrows the stretch [t0, t1] of the line that lies between each pair of box faces. From (0, 0,
// -5) along +z, a box from -1 to 1 gives t0 = 4 and t1 = 6. t0 is negative when the origin is
// inside, so callers clamp it.
bool RayBox(Vec3 origin, Vec3 dir, Vec3 boxMin, Vec3 boxMax, float& t0, float& t1) {
    t0 = -std::numeric_limits<float>::infinity();
    t1 = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it misses if it starts outside them,
        // and otherwise this axis sets no limit.
        if (std::abs(dir[i]) < 1e-30f) {
            if (origin[i] < boxMin[i] || origin[i] > boxMax[i]) return false;
            continue;
        }
        float a = (boxMin[i] - origin[i]) / dir[i];
        float b = (boxMax[i] - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace tb::detail

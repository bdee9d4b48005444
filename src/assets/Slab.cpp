#include "assets/Slab.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "assets/Shapes.h"
#include "platform/render/Mesh.h"

namespace tb::Slab {
namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float SignedArea(std::span<const Vec2> ring) {
    float twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) twice += Cross(ring[i], ring[(i + 1) % ring.size()]);
    return 0.5f * twice;
}

// Whether p lies in the triangle abc (counter-clockwise), edges included.
bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// A polygon as a loop of point indices: the outline counter-clockwise with
// every hole spliced in clockwise through a bridge, so one loop walks round
// all the filled area (the bridge's two ends appear twice).
struct Loop {
    std::span<const Vec2> points;
    std::vector<int> order;

    Vec2 At(size_t i) const { return points[size_t(order[i])]; }

    // Whether the filled side of the loop's corner at i lies towards p.
    bool OpensTowards(size_t i, Vec2 p) const {
        const size_t n = order.size();
        const Vec2 at = At(i), back = At((i + n - 1) % n) - at, ahead = At((i + 1) % n) - at, d = p - at;
        if (Cross(-back, ahead) > 0) return Cross(ahead, d) >= 0 && Cross(d, back) >= 0;
        return Cross(ahead, d) >= 0 || Cross(d, back) >= 0;
    }

    // Joins a hole to the loop by a bridge from its rightmost point to a loop
    // point it can see along +x (the classic ear-clipping bridge): holes go in
    // rightmost first, so a bridge never crosses a hole still to come.
    void Splice(const std::vector<int>& hole) {
        size_t m = 0;
        for (size_t i = 1; i < hole.size(); ++i)
            if (points[size_t(hole[i])].x > points[size_t(hole[m])].x) m = i;
        const Vec2 from = points[size_t(hole[m])];
        // The nearest loop edge the ray from `from` along +x meets, and on it
        // the end furthest right.
        float nearest = std::numeric_limits<float>::infinity();
        size_t to = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            const Vec2 a = At(i), b = At((i + 1) % order.size());
            if (a.y == b.y || (a.y - from.y) * (b.y - from.y) > 0) continue;
            const float x = a.x + (from.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < from.x || x >= nearest) continue;
            nearest = x;
            to = a.x > b.x ? i : (i + 1) % order.size();
        }
        // A loop point inside the triangle (from, hit, end) would block the
        // bridge: the one nearest the ray's direction sees `from` instead.
        const Vec2 hit{nearest, from.y}, end = At(to);
        Vec2 t0 = from, t1 = hit, t2 = end;
        if (Cross(t1 - t0, t2 - t0) < 0) std::swap(t1, t2);
        float best = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < order.size(); ++i) {
            const Vec2 p = At(i);
            if (i == to || p == end || !InTriangle(t0, t1, t2, p)) continue;
            const Vec2 d = p - from;
            const float angle = std::atan2(std::abs(d.y), d.x);
            if (angle < best || (angle == best && glm::length(d) < glm::length(At(to) - from))) {
                best = angle;
                to = i;
            }
        }
        // A point already at the end of a bridge is in the loop twice: the
        // bridge leaves from the copy whose corner opens towards `from`.
        for (size_t j = 0; j < order.size(); ++j)
            if (order[j] == order[to] && OpensTowards(j, from)) {
                to = j;
                break;
            }
        std::vector<int> joined(order.begin(), order.begin() + long(to) + 1);
        for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
        joined.insert(joined.end(), order.begin() + long(to), order.end());
        order = std::move(joined);
    }

    // Cuts ears off the loop until one triangle is left.
    std::vector<int> Clip() {
        std::vector<int> out;
        std::vector<int> left = order;
        size_t i = 0;
        int misses = 0;
        while (left.size() > 3) {
            const size_t n = left.size();
            i %= n;
            const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
            const Vec2 a = points[size_t(left[prev])], b = points[size_t(left[i])], c = points[size_t(left[next])];
            bool ear = Cross(b - a, c - b) > 0;
            for (size_t j = 0; ear && j < n; ++j) {
                if (j == prev || j == i || j == next) continue;
                const Vec2 p = points[size_t(left[j])];
                if (p == a || p == b || p == c) continue;  // the other end of a bridge
                ear = !InTriangle(a, b, c, p);
            }
            // A loop that has no ear left is down to slivers of rounding:
            // cut the next corner anyway rather than go round for ever.
            if (ear || misses > int(n)) {
                if (Cross(b - a, c - b) > 0) out.insert(out.end(), {left[prev], left[i], left[next]});
                left.erase(left.begin() + long(i));
                misses = 0;
                if (i > 0) --i;
            } else {
                ++i;
                ++misses;
            }
        }
        if (left.size() == 3 && Cross(points[size_t(left[1])] - points[size_t(left[0])],
                                      points[size_t(left[2])] - points[size_t(left[1])]) > 0)
            out.insert(out.end(), left.begin(), left.end());
        return out;
    }
};

}  // namespace

std::vector<int> Fill(std::span<const Vec2> outline, std::span<const std::vector<Vec2>> holes) {
    std::vector<Vec2> points(outline.begin(), outline.end());
    for (const auto& hole : holes) points.insert(points.end(), hole.begin(), hole.end());
    Loop loop{points, {}};
    loop.order.resize(outline.size());
    std::iota(loop.order.begin(), loop.order.end(), 0);
    if (SignedArea(outline) < 0) std::reverse(loop.order.begin(), loop.order.end());

    std::vector<std::vector<int>> rings;
    int first = int(outline.size());
    for (const auto& hole : holes) {
        std::vector<int> ring(hole.size());
        std::iota(ring.begin(), ring.end(), first);
        if (SignedArea(hole) > 0) std::reverse(ring.begin(), ring.end());
        first += int(hole.size());
        if (ring.size() >= 3) rings.push_back(std::move(ring));
    }
    auto rightmost = [&](const std::vector<int>& ring) {
        float x = -std::numeric_limits<float>::infinity();
        for (int i : ring) x = std::max(x, points[size_t(i)].x);
        return x;
    };
    std::sort(rings.begin(), rings.end(), [&](const auto& a, const auto& b) { return rightmost(a) > rightmost(b); });
    for (const auto& ring : rings) loop.Splice(ring);
    return loop.Clip();
}

std::shared_ptr<Mesh> Make(std::span<const Vec2> outline, std::span<const std::vector<Vec2>> holes, float thickness) {
    const float half = 0.5f * thickness;
    const std::vector<int> fill = Fill(outline, holes);
    std::vector<Vec2> flat(outline.begin(), outline.end());
    for (const auto& hole : holes) flat.insert(flat.end(), hole.begin(), hole.end());

    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;
    auto add = [&](Vec3 p, Vec3 n, Vec2 t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return int(positions.size()) - 1;
    };
    // The faces: the front is seen from -z, where a counter-clockwise turn in
    // the plane runs clockwise, the way a front face runs.
    for (const float side : {-1.f, 1.f}) {
        const int base = int(positions.size());
        for (const Vec2 p : flat) add({p.x, p.y, side * half}, {0, 0, side}, p + Vec2(0.5f));
        for (size_t t = 0; t + 2 < fill.size(); t += 3) {
            const int a = base + fill[t], b = base + fill[t + 1], c = base + fill[t + 2];
            if (side < 0)
                triangles.insert(triangles.end(), {a, c, b});
            else
                triangles.insert(triangles.end(), {a, b, c});
        }
    }
    // The wall, a quad per outline edge, taken counter-clockwise.
    std::vector<Vec2> ring(outline.begin(), outline.end());
    if (SignedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    const size_t n = ring.size();
    auto edgeNormal = [&](size_t i) {
        const Vec2 d = ring[(i + 1) % n] - ring[i];
        const float len = glm::length(d);
        return len > 1e-9f ? Vec2(d.y, -d.x) / len : Vec2(0.f);
    };
    const float smooth = std::cos(glm::radians(50.f));
    auto cornerNormal = [&](size_t edge, size_t neighbour) {
        const Vec2 own = edgeNormal(edge), other = edgeNormal(neighbour);
        return glm::dot(own, other) >= smooth ? glm::normalize(own + other) : own;
    };
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec2 n0 = cornerNormal(i, (i + n - 1) % n), n1 = cornerNormal(i, j);
        const float next = along + glm::distance(ring[i], ring[j]);
        const int a = add({ring[i].x, ring[i].y, -half}, {n0.x, n0.y, 0}, {along, 0});
        const int b = add({ring[i].x, ring[i].y, half}, {n0.x, n0.y, 0}, {along, 1});
        const int c = add({ring[j].x, ring[j].y, half}, {n1.x, n1.y, 0}, {next, 1});
        const int d = add({ring[j].x, ring[j].y, -half}, {n1.x, n1.y, 0}, {next, 0});
        // Clockwise seen from outside: along the edge on the front rim, back on the rear one.
        triangles.insert(triangles.end(), {a, c, b, a, d, c});
        along = next;
    }
    return Shapes::FromArrays("Slab", positions, normals, uv, triangles);
}

}  // namespace tb::Slab

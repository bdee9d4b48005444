#pragma once
// The squeeze step: the job record that the worker threads run once per vertex
// in every pass of a frame, and the stages of that work.
//
// Sections:
//   CreateTransitionMatrix   the pressure space of a direction
//   SqueezerJob              the record, its set-up from the settings, Execute and its stages
//   SqueezerJob::InPlace     how Execute reaches neighbours and marks the next ring: in the vertices
//   FollowNeighbours         the follow of UpdateToVertex over any view of a vertex's neighbours
//
// Below, Lerp(a, b, t) is a + (b − a) × t with t first clamped to [0, 1], and
// Normalize(v) is v / |v| when |v| > 1e-5 and the zero vector otherwise.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/AtomicRef.h"
#include "softbody/Connection.h"
#include "softbody/SqueezerSettings.h"
#include "softbody/Touch.h"
#include "softbody/VertexData.h"

namespace tb {

// The rotation into the pressure space of `direction`: rows tangent, binormal and the
// normalised direction, so that applied to a point p it gives (tangent·p, binormal·p,
// direction·p) — across the view, then depth along it. Tangent and binormal are unit
// vectors perpendicular to the direction and to each other, picked by a fixed rule: the
// tangent comes from the coordinate axis least aligned with the direction (x before y
// before z on ties) and the binormal is direction × tangent; direction +z gives the
// identity. A zero direction counts as +z. The inverse is the transpose.
glm::mat4 CreateTransitionMatrix(glm::vec3 direction);

struct SqueezerJob {
    // The most passes one frame runs: the pressure pass 0 and wave passes 1 … 56.
    static constexpr int kMaxLoopIndex = 56;

    std::span<VertexData> vertexData;  // the simulation vertices (address and length)
    float radiusSqr;                   // squared press radius
    float moveRadiusSqr;               // squared drag radius
    float maxMoveDistance;             // largest allowed distance from rest
    float maxMoveDistanceSqr;          // its square
    float pressureSpeed;               // press rate per frame
    float maxPressureDeep;             // dent depth at the touch centre
    float pressureDeepAttenuation;     // depth lost from the centre to the press radius
    float returnSpeed;                 // return-to-rest rate per frame
    float toVertexSpeed;               // follow rate per frame
    float toVertexCurrentInitWeight;   // weight of keeping the rest offset against keeping the rest length
    float vertexStretchDamping;        // fraction removed from each follow contribution
    float moveSpeedMult;               // drag strength
    std::int32_t loopIndex;            // number of the current pass within the frame (0 = pressure pass)
    Touch touch0, touch1, touch2, touch3;
    glm::mat4 toPressureSpace;         // CreateTransitionMatrix(pressureDirection)
    glm::mat4 toObjectSpace;           // its transpose
    glm::vec3 pressureDirection;       // depth axis of the pressure space, in the toy's space
    std::uint8_t* updatePtr;           // the wave's more-work flag byte

    // The job of a freshly set-up toy: rates taken per frame of duration dt0, every
    // touch slot inactive, pass number, direction and matrices zero.
    static SqueezerJob FromSettings(const SqueezerSettings& settings, float dt0, std::span<VertexData> vertices,
                                    std::uint8_t* updatePtr);

    // Touch slot `id` (0 … 3); ids outside that range answer slot 0 — callers check first.
    Touch& Slot(int id);
    const Touch& Slot(int id) const;
    bool AnyTouchActive() const {
        return touch0.isActive || touch1.isActive || touch2.isActive || touch3.isActive;
    }

    // How Execute reaches the neighbours in a wave pass and what it reports: a policy
    // with Ring(connection) and Current(connection) — the neighbour's ring number and
    // position —, Marked(connection, ring) for a neighbour found outside the wave, and
    // Pressed(index) for a vertex pressed in pass 0. InPlace works on the vertices
    // themselves: ring numbers are read and stored atomically (other tasks mark them
    // during the pass) and nothing is reported.
    struct InPlace {
        static std::int32_t Ring(const Connection& c) {
            return AtomicRef<std::int32_t>(c.vertexPtr->loopIndex).load(std::memory_order_relaxed);
        }
        static glm::vec3 Current(const Connection& c) { return c.vertexPtr->current; }
        static void Marked(const Connection& c, std::int32_t ring) {
            AtomicRef<std::int32_t>(c.vertexPtr->loopIndex).store(ring, std::memory_order_relaxed);
        }
        static void Pressed(int) {}
    };

    // One vertex in one pass.
    void Execute(int index) const {
        InPlace marks;
        Execute(index, marks);
    }
    template <class Marks>
    void Execute(int index, Marks& marks) const;

    // Stages of Execute, each working on the task's private copy of the vertex.
    // Pressure pass: drag by every touch, sink under pressing ones; true when pressed.
    bool UpdatePressure(VertexData& vertex) const;
    void UpdateTouchPressure(const Touch& touch, VertexData& vertex, float& sumDeep, int& targetCount) const;
    void UpdateMaxDistance(VertexData& vertex) const;
    template <class Marks>
    void UpdateToVertex(VertexData& vertex, Marks& marks) const;
    void UpdateToVertex(VertexData& vertex) const {
        InPlace marks;
        UpdateToVertex(vertex, marks);
    }
    void UpdateToInit(VertexData& vertex) const;

    // The follow of UpdateToVertex for a vertex at `current` on ring loopIndex, over a
    // view of its neighbours in connection order: Count(), At(c) giving neighbour c, and
    // for a neighbour its Ring, Current, InitDistance and InitSqrDistance (those of the
    // connection), and Mark(neighbour, ring) for one found outside the wave.
    template <class Neighbours>
    glm::vec3 FollowNeighbours(glm::vec3 current, Neighbours neighbours) const {
        // Weight 1 leaves the stretch term out altogether (it counts zero times).
        return toVertexCurrentInitWeight == 1.f ? Follow<true>(current, neighbours) : Follow<false>(current, neighbours);
    }
    // UpdateToInit for a position.
    glm::vec3 ReturnToInit(glm::vec3 current, glm::vec3 init) const { return Lerp(current, init, returnSpeed); }

    // The rotation part of a pressure-space matrix applied to a point.
    static glm::vec3 Rotate(const glm::mat4& m, glm::vec3 p) {
        return glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z;
    }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * Clamp01(t); }
    static glm::vec3 Normalize(glm::vec3 v) {
        const float length = std::sqrt(glm::dot(v, v));
        return length > 1e-5f ? v / length : glm::vec3(0.f);
    }

    static float Clamp01(float t) { return t < 0.f ? 0.f : (t > 1.f ? 1.f : t); }

private:
    template <bool followOnly, class Neighbours>
    glm::vec3 Follow(glm::vec3 current, Neighbours& neighbours) const;
    // UpdateTouchPressure with the vertex already seen from the view (q); true when
    // the slot dragged it.
    bool TouchPressure(const Touch& touch, glm::vec3 q, VertexData& vertex, float& sumDeep, int& targetCount) const;
    void RaiseFlag() const {
        AtomicRef<std::uint8_t> flag(*updatePtr);
        // Looking first keeps the many tasks that raise it from fighting over its cache line.
        if (flag.load(std::memory_order_relaxed) == 0) flag.store(1, std::memory_order_relaxed);
    }
};

static_assert(std::is_trivially_copyable_v<SqueezerJob>);

// The stages live here so that the passes can keep the private copy in registers.
inline bool SqueezerJob::UpdatePressure(VertexData& vertex) const {
    vertex.loopIndex = 0;
    float sumDeep = 0.f;
    int targetCount = 0;
    // The vertex seen from the view changes only when a slot drags it, so it is worked
    // out again only then; the value is the same as working it out for every slot.
    glm::vec3 q = Rotate(toPressureSpace, vertex.current);
    for (const Touch* touch : {&touch0, &touch1, &touch2, &touch3}) {
        if (TouchPressure(*touch, q, vertex, sumDeep, targetCount)) q = Rotate(toPressureSpace, vertex.current);
    }
    if (vertex.loopIndex != 1) return false;
    vertex.current += pressureDirection * (sumDeep / float(targetCount));
    RaiseFlag();
    return true;
}

inline void SqueezerJob::UpdateTouchPressure(const Touch& touch, VertexData& vertex, float& sumDeep,
                                             int& targetCount) const {
    TouchPressure(touch, Rotate(toPressureSpace, vertex.current), vertex, sumDeep, targetCount);
}

inline bool SqueezerJob::TouchPressure(const Touch& touch, glm::vec3 q, VertexData& vertex, float& sumDeep,
                                       int& targetCount) const {
    if (!touch.isActive) return false;
    const float dx = q.x - touch.pressureCurrentPosition.x;
    const float dy = q.y - touch.pressureCurrentPosition.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > moveRadiusSqr) return false;

    // A drag radius of zero still reaches a vertex right under the finger; it lies
    // on the radius, so it is dragged with weight 0.
    const float w = moveRadiusSqr > 0.f ? 1.f - d2 / moveRadiusSqr : 0.f;
    const glm::vec3 m = touch.pressureDelta * touch.pressureMult * moveSpeedMult * w;
    vertex.current += Rotate(toObjectSpace, m);

    if (d2 > radiusSqr || touch.pressureMult <= 0.f) return true;
    const float depth = q.z - touch.pressureCurrentPosition.z;
    // Likewise a press radius of zero: the vertex under the finger lies on it.
    const float ratio = radiusSqr > 0.f ? d2 / radiusSqr : 1.f;
    const float target = touch.pressureMult * (maxPressureDeep - ratio * pressureDeepAttenuation);
    if (depth > target) return true;
    sumDeep += Lerp(0.f, target - depth, pressureSpeed);
    targetCount += 1;
    vertex.loopIndex = 1;
    return true;
}

inline void SqueezerJob::UpdateMaxDistance(VertexData& vertex) const {
    const glm::vec3 off = vertex.current - vertex.init;
    if (glm::dot(off, off) >= maxMoveDistanceSqr) vertex.current = vertex.init + Normalize(off) * maxMoveDistance;
}

inline void SqueezerJob::UpdateToInit(VertexData& vertex) const {
    vertex.current = ReturnToInit(vertex.current, vertex.init);
}

template <class Marks>
void SqueezerJob::Execute(int index, Marks& marks) const {
    // The stages change only the position and the ring number of their private copy,
    // so only those are stored back: the same record, without reading back a copy the
    // stages have just written piecewise.
    VertexData& stored = vertexData[std::size_t(index)];
    if (!AnyTouchActive()) {
        VertexData vertex = stored;
        UpdateToInit(vertex);
        stored.current = vertex.current;
        return;
    }
    if (loopIndex == 0) {
        VertexData vertex = stored;
        const bool pressed = UpdatePressure(vertex);
        UpdateMaxDistance(vertex);
        stored.current = vertex.current;
        stored.loopIndex = vertex.loopIndex;
        if (pressed) marks.Pressed(index);
        return;
    }
    // A wave pass: other tasks may be marking this vertex right now when it lies
    // outside the wave, so its ring number is read atomically before anything else.
    if (AtomicRef<std::int32_t>(stored.loopIndex).load(std::memory_order_relaxed) != loopIndex) return;
    VertexData vertex = stored;
    UpdateToVertex(vertex, marks);
    UpdateToInit(vertex);
    stored.current = vertex.current;
}

template <class Marks>
void SqueezerJob::UpdateToVertex(VertexData& vertex, Marks& marks) const {
    // The vertex's own connections, reached as the policy says.
    struct Connections {
        const Connection* first;
        std::int32_t count;
        Marks& marks;
        using Neighbour = const Connection*;
        std::int32_t Count() const { return count; }
        Neighbour At(std::int32_t c) const { return first + c; }
        std::int32_t Ring(Neighbour n) const { return marks.Ring(*n); }
        glm::vec3 Current(Neighbour n) const { return marks.Current(*n); }
        static glm::vec3 InitDistance(Neighbour n) { return n->initDistance; }
        static float InitSqrDistance(Neighbour n) { return n->initSqrDistance; }
        void Mark(Neighbour n, std::int32_t ring) { marks.Marked(*n, ring); }
    };
    vertex.current = FollowNeighbours(vertex.current, Connections{vertex.connectionsPtr, vertex.connectionCount, marks});
}

template <bool followOnly, class Neighbours>
inline glm::vec3 SqueezerJob::Follow(glm::vec3 current, Neighbours& neighbours) const {
    // Written out per coordinate (the same operations glm's vectors do) so that the
    // loop keeps everything in registers.
    const std::int32_t ring = loopIndex;
    const float w = toVertexCurrentInitWeight;
    const float keep = 1.f - vertexStretchDamping;
    const float cx = current.x, cy = current.y, cz = current.z;
    float sx = 0.f, sy = 0.f, sz = 0.f;
    int n = 0;
    const std::int32_t count = neighbours.Count();
    for (std::int32_t c = 0; c < count; ++c) {
        const auto neighbour = neighbours.At(c);
        const std::int32_t r = neighbours.Ring(neighbour);
        if (r >= ring) continue;
        if (r == 0) {
            // Every task that finds it outside the wave marks it with the same ring number.
            neighbours.Mark(neighbour, ring + 1);
            RaiseFlag();
            continue;
        }
        // An inner ring: nobody writes it during this pass.
        const glm::vec3 q = neighbours.Current(neighbour);
        const glm::vec3 d = neighbours.InitDistance(neighbour);
        // follow = q − initDistance − current
        const float fx = q.x - d.x - cx, fy = q.y - d.y - cy, fz = q.z - d.z - cz;
        if constexpr (followOnly) {
            sx += fx * keep;
            sy += fy * keep;
            sz += fz * keep;
        } else {
            const glm::vec3 f(q.x - cx, q.y - cy, q.z - cz);
            const float s = glm::dot(f, f);
            const glm::vec3 dir = Normalize(f);
            const float pull = s - neighbours.InitSqrDistance(neighbour);
            const float rest = 1.f - w;
            // (follow × W + stretch × (1 − W)) × keep, stretch = dir × pull
            sx += (fx * w + dir.x * pull * rest) * keep;
            sy += (fy * w + dir.y * pull * rest) * keep;
            sz += (fz * w + dir.z * pull * rest) * keep;
        }
        ++n;
    }
    if (n >= 1) current += Lerp(glm::vec3(0.f), glm::vec3(sx, sy, sz) / float(n), toVertexSpeed);
    return current;
}

}  // namespace tb

#pragma once
// One simulation vertex: a plain record of fixed size, one per cache entry, in
// cache order. The worker threads of the squeeze step read and write these
// through raw pointers, so the record holds nothing but plain values.
#include <cstdint>
#include <type_traits>

#include <glm/vec3.hpp>

namespace tb {

struct Connection;

struct VertexData {
    std::int32_t index;            // always 0; not read
    glm::vec3 init;                // rest position (the cache entry's position)
    glm::vec3 current;             // simulated position; starts at init
    Connection* connectionsPtr;    // this vertex's first connection in the connections array
    std::int32_t connectionCount;  // number of its connections (its neighbour list's length)
    // Ring number of the pressure wave: 0 = outside the wave, 1 = pressed, n >= 2 =
    // reached in wave pass n - 1. During a wave pass other vertices' tasks mark it, so
    // it is only read and written atomically there (AtomicRef).
    std::int32_t loopIndex;
};

// No padding: 48 bytes with 8-byte pointers (four records to every three 64-byte
// cache lines), 40 where pointers are 4 bytes (WebAssembly); the ring number is
// 4-byte aligned, as atomic access needs.
static_assert(sizeof(VertexData) == 3 * sizeof(std::int32_t) + 2 * sizeof(glm::vec3) + sizeof(Connection*) +
                                        (sizeof(Connection*) == 8 ? 4 : 0));
static_assert(sizeof(void*) != 8 || sizeof(VertexData) == 48);
static_assert(alignof(VertexData) == alignof(Connection*));
static_assert(std::is_trivially_copyable_v<VertexData>);
static_assert(std::is_standard_layout_v<VertexData>);

}  // namespace tb

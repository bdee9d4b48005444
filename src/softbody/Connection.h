#pragma once
// One edge of the simulation graph, seen from the vertex that owns it. A
// vertex's connections lie next to each other in the connections array, in the
// order of its neighbour list.
#include <type_traits>

#include <glm/vec3.hpp>

namespace tb {

struct VertexData;

struct Connection {
    VertexData* vertexPtr;   // the neighbour, inside the vertices array
    float initSqrDistance;   // squared rest distance between the two vertices
    glm::vec3 initDistance;  // rest offset from this vertex to the neighbour (neighbour init − own init)
};

// No padding: 24 bytes with 8-byte pointers, 20 where pointers are 4 bytes.
static_assert(sizeof(Connection) == sizeof(VertexData*) + sizeof(float) + sizeof(glm::vec3));
static_assert(std::is_trivially_copyable_v<Connection>);

}  // namespace tb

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

static_assert(sizeof(Connection) == 24);
static_assert(std::is_trivially_copyable_v<Connection>);

}  // namespace tb

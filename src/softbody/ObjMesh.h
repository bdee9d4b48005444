#pragma once
// A triangle mesh read from a Wavefront OBJ file, for the authoring tools. Mesh
// vertex i is the i-th `v` line; faces (`f`, corners as i, i/t, i//n or i/t/n,
// negative indices counting back from the latest `v`) become triangles, a polygon
// as a fan from its first corner. Every other kind of line is ignored.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include <glm/vec3.hpp>

#include "softbody/TextFileError.h"

namespace tb {

struct ObjMesh {
    std::vector<glm::vec3> positions;
    std::vector<std::int32_t> triangles;  // three mesh vertex indices each

    // Fails with the line number on a malformed `v` or `f` line or a face corner
    // outside the mesh.
    static bool Read(std::istream& in, ObjMesh& out, TextFileError& error);
};

}  // namespace tb

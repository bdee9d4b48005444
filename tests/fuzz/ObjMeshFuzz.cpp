// The OBJ mesh as vertex-cache-build takes it: read, made into a vertex cache,
// written and read back as squeeze-replay would. The reader promises triangles
// whose corners lie inside the mesh; the tools promise that a cache they build
// reads back the same.
#include <sstream>
#include <string>

#include "FuzzTarget.h"
#include "softbody/ObjMesh.h"
#include "softbody/VertexCacheBuilder.h"
#include "softbody/VertexCacheFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tb::fuzz::Require;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    tb::ObjMesh mesh;
    tb::TextFileError error;
    if (!tb::ObjMesh::Read(in, mesh, error)) {
        Require(error.line >= 1 && !error.message.empty(), "a refused mesh names its line");
        return 0;
    }
    Require(mesh.triangles.size() % 3 == 0, "triangles come in threes");
    for (std::int32_t corner : mesh.triangles) {
        Require(corner >= 0 && std::size_t(corner) < mesh.positions.size(), "corners lie inside the mesh");
    }
    if (mesh.positions.empty()) return 0;  // the tool refuses it

    tb::VertexCacheFile cache;
    cache.meshVertices = int(mesh.positions.size());
    cache.entries = tb::VertexCacheBuilder::Build(mesh.positions, mesh.triangles);
    std::stringstream written;
    cache.Write(written);
    tb::VertexCacheFile back;
    Require(tb::VertexCacheFile::Read(written, back, error), "a built cache reads back");
    Require(back.meshVertices == cache.meshVertices && back.entries == cache.entries,
            "a built cache reads back the same");
    return 0;
}

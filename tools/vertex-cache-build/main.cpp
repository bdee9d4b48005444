// vertex-cache-build --obj MESH.obj --out CACHE [--tolerance T]
//
// Merges the OBJ's vertices that lie within T (default 1e-6) of each other into one
// cache entry, links entries that share a triangle, and writes the cache's text form.
// Exit codes: 0 done, 1 a file could not be opened or written, 2 bad arguments, an OBJ
// with no vertices, or a malformed OBJ line (reported with its line number).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "softbody/ObjMesh.h"
#include "softbody/TextFields.h"
#include "softbody/VertexCacheBuilder.h"
#include "softbody/VertexCacheFile.h"

namespace {

int Usage(const std::string& problem) {
    std::cerr << "vertex-cache-build: " << problem << "\n"
              << "usage: vertex-cache-build --obj MESH.obj --out CACHE [--tolerance T]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string objPath;
    std::string outPath;
    float tolerance = tb::VertexCacheBuilder::kDefaultTolerance;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << "usage: vertex-cache-build --obj MESH.obj --out CACHE [--tolerance T]\n";
            return 0;
        }
        if (i + 1 >= argc) return Usage("missing the value of " + std::string(arg));
        const std::string_view value = argv[++i];
        if (arg == "--obj") {
            objPath = value;
        } else if (arg == "--out") {
            outPath = value;
        } else if (arg == "--tolerance") {
            if (!tb::TextFields::ParseFloat(value, tolerance) || tolerance < 0.f) {
                return Usage("--tolerance needs a distance, 0 or more");
            }
        } else {
            return Usage("unknown option " + std::string(arg));
        }
    }
    if (objPath.empty() || outPath.empty()) return Usage("--obj and --out are required");

    std::ifstream objFile(objPath);
    if (!objFile) {
        std::cerr << "vertex-cache-build: cannot open " << objPath << "\n";
        return 1;
    }
    tb::ObjMesh mesh;
    tb::TextFileError error;
    if (!tb::ObjMesh::Read(objFile, mesh, error)) {
        std::cerr << objPath << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }
    // An empty cache would only surface later, as the game's "Need to create cache" error.
    if (mesh.positions.empty()) {
        std::cerr << objPath << ": the mesh has no vertices (no `v` lines), so there is no cache to build\n";
        return 2;
    }

    tb::VertexCacheFile cache;
    cache.meshVertices = int(mesh.positions.size());
    cache.entries = tb::VertexCacheBuilder::Build(mesh.positions, mesh.triangles, tolerance);

    std::ostringstream text;
    text << "# vertex cache of " << objPath << ": " << cache.meshVertices << " mesh vertices, "
         << cache.entries.size() << " unique\n";
    cache.Write(text);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    if (!out) {
        std::cerr << "vertex-cache-build: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

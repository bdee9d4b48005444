// The vertex cache file as squeeze-replay takes it: read, then handed to a squeeze
// simulation that is set up and pressed for one frame. The reader promises that
// what it accepts is safe to simulate: every index inside the mesh or the cache,
// and no more mesh vertices than the file could name.
#include <sstream>
#include <string>

#include "FuzzTarget.h"
#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/VertexCacheFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tb::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tb::fuzz::Require;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    tb::VertexCacheFile cache;
    tb::TextFileError error;
    if (!tb::VertexCacheFile::Read(in, cache, error)) {
        Require(!error.message.empty(), "a refused cache says why");
        return 0;
    }
    for (const tb::VertexCache& entry : cache.entries) {
        Require(entry.index >= 0 && entry.index < cache.meshVertices, "mesh indexes lie inside the mesh");
        for (std::int32_t d : entry.duplicatedMeshIndexes) {
            Require(d >= 0 && d < cache.meshVertices, "duplicated mesh indexes lie inside the mesh");
        }
        for (std::int32_t n : entry.neighboursCacheIndexes) {
            Require(n >= 0 && std::size_t(n) < cache.entries.size(), "neighbours lie inside the cache");
        }
    }

    // What the tools write they read back the same; only a file padded with comments
    // can declare more mesh vertices than its written form has bytes.
    std::stringstream written;
    cache.Write(written);
    tb::VertexCacheFile back;
    if (tb::VertexCacheFile::Read(written, back, error)) {
        Require(back.meshVertices == cache.meshVertices && back.entries == cache.entries,
                "a written cache reads back the same");
    } else {
        Require(error.line == 1 && std::size_t(cache.meshVertices) > written.str().size(),
                "a written cache reads back, unless its mesh count outgrew its text");
    }

    static tb::JobSystem jobs(1);  // no threads: the same input always runs the same way
    tb::SqueezeSimulation simulation(cache.entries, cache.meshVertices, tb::SqueezerSettings{}, 1.f / 60.f, jobs);
    if (!cache.entries.empty()) simulation.StartTouch(0, cache.entries.front().position);
    simulation.UpdateVertecies();
    simulation.UpdateMesh();
    Require(simulation.VerticesPositions().size() == std::size_t(cache.meshVertices),
            "the simulation writes one position per mesh vertex");
    return 0;
}

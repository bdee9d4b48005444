// The squeeze touch script as squeeze-replay takes it: parsed, and when it asks
// for a few frames only, played on a small squishy ball. Whatever the parser
// accepts (any touch id, any finite point, any rate) must play without a fault.
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "FuzzTarget.h"
#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "softbody/IcoSphere.h"
#include "softbody/SqueezeScript.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/VertexCacheBuilder.h"

namespace {

// Frames cost time, not memory: a longer script teaches the fuzzer nothing new.
constexpr std::int64_t kMaxFrames = 16;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tb::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tb::fuzz::Require;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    tb::SqueezeScript script;
    tb::TextFileError error;
    if (!tb::SqueezeScript::Parse(in, script, error)) {
        Require(error.line >= 1 && !error.message.empty(), "a refused script names its line");
        return 0;
    }
    std::int64_t frames = 0;
    for (const auto& c : script.commands) {
        if (c.op == tb::SqueezeScript::Op::Frame) frames += c.count;
    }
    if (frames > kMaxFrames) return 0;

    static const tb::TriangleMesh ball = tb::IcoSphere(1, 0.5f);
    static const auto cache = tb::VertexCacheBuilder::Build(ball.positions, ball.triangles);
    static tb::JobSystem jobs(1);  // no threads: the same input always runs the same way
    tb::SqueezeSimulation simulation(cache, int(ball.positions.size()), tb::SqueezerSettings{}, script.dt0, jobs);
    std::ostream discard(nullptr);
    script.Run(simulation, discard);
    return 0;
}

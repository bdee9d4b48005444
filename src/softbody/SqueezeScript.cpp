/*
 * Turns a touch script into a list of commands and plays that list on a squeeze simulation.
 * Parsing checks each line's word count and values and stops at the first bad one, so playback
 * needs no checks of its own. The set-up duration travels apart from the commands: the caller
 * reads dt0 to build the simulation before calling Run.
 */
#include "softbody/SqueezeScript.h"

#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "softbody/SqueezeSimulation.h"
#include "softbody/TextFields.h"

namespace tb {
namespace {

using namespace TextFields;

// Reads three words from `first` on without a bounds check, so callers must test the word count
// beforehand.
bool ParsePoint(const std::vector<std::string_view>& words, std::size_t first, glm::vec3& p) {
    return ParseFloat(words[first], p.x) && ParseFloat(words[first + 1], p.y) && ParseFloat(words[first + 2], p.z);
}

// Touch ids beyond 32 bits are still just ids the simulation refuses.
bool ParseId(std::string_view word, std::int32_t& id) {
    std::int64_t v = 0;
    if (!ParseInt64(word, v)) {
        // from_chars refuses numbers past 64 bits; a run of digits is still an id.
        std::string_view digits = word;
        const bool negative = !digits.empty() && digits.front() == '-';
        if (negative || (!digits.empty() && digits.front() == '+')) digits.remove_prefix(1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        // Beyond 64 bits the value is lost, but its sign still picks the end of the 32-bit range,
        // which lies outside the valid slots.
        id = negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
        return true;
    }
    // Clamped rather than cut to 32 bits: 4294967296 would otherwise wrap to 0, a real touch slot,
    // instead of being refused when played.
    if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) v = std::numeric_limits<std::int32_t>::min();
    id = std::int32_t(v);
    return true;
}

}  // namespace

bool SqueezeScript::Parse(std::istream& in, SqueezeScript& out, TextFileError& error) {
    out = SqueezeScript{};
    bool framesSeen = false;
    std::string text;
    for (int lineNumber = 1; std::getline(in, text); ++lineNumber) {
        const std::string_view line = Trim(text);
        if (IsIgnorable(line)) continue;
        const auto words = Words(line);
        const std::string_view name = words[0];
        // Zeroed, so the fields a command doesn't use hold 0.
        Command c{};
        c.line = lineNumber;
        if (name == "dt") {
            if (words.size() != 2 || !ParseFloat(words[1], c.seconds) || c.seconds < 0.f) {
                return Fail(error, lineNumber, "expected `dt S` with S a duration in seconds, 0 or more");
            }
            if (framesSeen) return Fail(error, lineNumber, "`dt` sets the rates at set-up, so it must come before the first frame");
            c.op = Op::Dt;
            // A later `dt` overwrites an earlier one.
            out.dt0 = c.seconds;
        } else if (name == "direction") {
            if (words.size() != 4 || !ParsePoint(words, 1, c.point)) {
                return Fail(error, lineNumber, "expected `direction X Y Z`");
            }
            const float length = glm::length(c.point);
            // Written as a negated comparison so that NaN is refused too. Finite coordinates can
            // still overflow when squared, which the second test catches.
            if (!(length > 1e-5f) || !std::isfinite(length)) {
                return Fail(error, lineNumber, "the pressure direction needs a length");
            }
            c.op = Op::Direction;
            // For example, 0 0 2 has length 2 and is stored as 0 0 1.
            c.point /= length;
        } else if (name == "start" || name == "move") {
            if (words.size() != 5 || !ParseId(words[1], c.id) || !ParsePoint(words, 2, c.point)) {
                return Fail(error, lineNumber, "expected `" + std::string(name) + " ID X Y Z`");
            }
            c.op = name == "start" ? Op::Start : Op::Move;
        } else if (name == "stop") {
            if (words.size() != 2 || !ParseId(words[1], c.id)) return Fail(error, lineNumber, "expected `stop ID`");
            c.op = Op::Stop;
        } else if (name == "frame") {
            c.count = 1;
            if (words.size() > 2 || (words.size() == 2 && (!ParseInt32(words[1], c.count) || c.count < 0))) {
                return Fail(error, lineNumber, "expected `frame` or `frame K` with K a count of frames");
            }
            c.op = Op::Frame;
            // Set even by `frame 0`, which plays nothing but still rules out a later `dt`.
            framesSeen = true;
        } else {
            return Fail(error, lineNumber, "unknown command `" + std::string(name) + "`");
        }
        out.commands.push_back(c);
    }
    return true;
}

void SqueezeScript::Run(SqueezeSimulation& simulation, std::ostream& frames) const {
    long long frame = 0;
    for (const Command& c : commands) {
        switch (c.op) {
            case Op::Dt: break;  // taken at set-up
            // Replaces the pressure matrices without recomputing the slots, so only touches
            // started or moved afterwards are converted with the new direction.
            case Op::Direction: simulation.UpdatePressureDirection(c.point); break;
            case Op::Start: simulation.StartTouch(c.id, c.point); break;
            case Op::Move: simulation.UpdateTouch(c.id, c.point); break;
            case Op::Stop: simulation.StopTouch(c.id); break;
            case Op::Frame:
                // A count of 0 runs nothing. Numbering carries on across commands: `frame 2`
                // followed by `frame` writes frames 1, 2 and 3.
                for (std::int32_t k = 0; k < c.count; ++k) {
                    const int passes = simulation.UpdateVertecies();
                    // Must follow the passes, because it copies the positions they have just left
                    // into the mesh; called before them, the mesh would lag one frame behind.
                    simulation.UpdateMesh();
                    frames << "frame " << ++frame << " passes " << passes << '\n';
                }
                break;
        }
    }
    frames.flush();
}

}  // namespace tb

#pragma once
// A touch script for squeeze-replay: what a player's fingers do to a squishy toy,
// frame by frame, in the toy's local space. One command a line (blank lines and
// lines starting with # are ignored):
//
//   dt S            frame duration used for the per-frame rates at set-up (default 1/60);
//                   only before the first frame
//   direction X Y Z pressure direction (normalised; default 0 0 1)
//   start ID X Y Z  starts touch slot ID at the point
//   move ID X Y Z   moves an active slot to the point (an inactive one stays put)
//   stop ID         ends the slot
//   frame [K]       K frames (default 1): the passes, then the write-back
//
// Touch ids outside 0 … 3 are accepted here; running them gives the simulation's
// warnings and changes nothing.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include <glm/vec3.hpp>

#include "softbody/TextFileError.h"

namespace tb {

class SqueezeSimulation;

struct SqueezeScript {
    enum class Op { Dt, Direction, Start, Move, Stop, Frame };
    struct Command {
        Op op;
        int line;          // where it stands in the script
        std::int32_t id;   // start, move, stop
        glm::vec3 point;   // start, move; direction (normalised)
        float seconds;     // dt
        std::int32_t count;  // frame
    };

    std::vector<Command> commands;
    // The frame duration at set-up: the last `dt` before the first frame.
    float dt0 = 1.f / 60.f;

    // Reads a whole script; a malformed line fails with its number and nothing runs.
    static bool Parse(std::istream& in, SqueezeScript& out, TextFileError& error);

    // Plays the commands on a simulation set up with dt0, writing "frame F passes P"
    // to `frames` after each frame (F counted from 1).
    void Run(SqueezeSimulation& simulation, std::ostream& frames) const;
};

}  // namespace tb

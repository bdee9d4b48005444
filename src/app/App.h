#pragma once
// The game process: sets up the services from the command line, builds the
// world with its engine systems and scenes, and runs the frame loop until the
// game, a script or --quit-after ends it.
#include <memory>

#include "app/CommandLine.h"

namespace tb {

class App {
public:
    explicit App(Options options);
    ~App();
    // Runs the game; returns the process exit code.
    int Run();

private:
    struct Parts;
    Options options_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tb

#pragma once
// The game process: sets up the services from the command line, builds the
// world with its engine systems and scenes, and runs the frame loop until the
// game, a script or --quit-after ends it.
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "app/ScriptRunner.h"

namespace tb {

class App {
public:
    explicit App(Options options);
    ~App();
    // Runs the game; returns the process exit code.
    int Run();

    // A program that plays the game by itself in place of a script (the
    // layout check): made from the hooks a script gets, it runs first in
    // every frame. Nobody watches its frames: they are drawn only when a
    // screenshot asks for one.
    using DriverMaker = std::function<std::unique_ptr<EngineSystem>(ScriptHooks hooks)>;
    void UseDriver(DriverMaker make) { driverMaker_ = std::move(make); }

    // The demo's script: one child's whole loop, a screenshot per screen.
    static const char* DemoScript();

private:
    struct Parts;
    Options options_;
    std::unique_ptr<Parts> parts_;
    DriverMaker driverMaker_;
};

}  // namespace tb

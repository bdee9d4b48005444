// The game's test script as the script runner takes it (--script FILE). The
// parser promises a script that either holds commands or says, by line, why it
// holds none: a half-read script never runs.
#include <string>

#include "FuzzTarget.h"
#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tb::fuzz::Require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tb::Script script = tb::ParseScript(text);
    if (!script.error.empty()) {
        Require(script.error.rfind("line ", 0) == 0, "a refused script names its line");
        Require(script.commands.empty(), "a refused script runs nothing");
        return 0;
    }
    int previous = 0;
    for (const tb::ScriptCommand& c : script.commands) {
        Require(c.line > previous, "commands keep their lines' order");
        previous = c.line;
    }
    return 0;
}

/*
 * Turns the command line into an exit status: 2 with the error on stderr when parsing fails, 0
 * after printing the help, otherwise whatever the app's run returns.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tb::ParseResult parsed = tb::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "toybrew: %s\n(toybrew --help lists the options)\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(tb::Usage().c_str(), stdout);
        return 0;
    }
    tb::App app(parsed.options);
    return app.Run();
}

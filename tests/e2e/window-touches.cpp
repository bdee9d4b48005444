// window-touches: plays the game in its window while a touch screen, played
// by a file, sends SDL finger events to it, as a phone's screen would. Meant
// for SDL's offscreen video driver (SDL_VIDEODRIVER=offscreen).
//
//   window-touches TOUCHES -- TOYBREW_OPTIONS...
//
// TOUCHES holds one event a line, "SECONDS FINGER down|move|up X Y": wall
// seconds after the previous event (the first: after the game began reading
// the window's events, its first frame on screen), an
// SDL finger id, and the point from 0 to 1 across the window from its
// top-left corner. Blank lines and lines starting with # are skipped. The
// exit code is the game's, or 2 for a bad command line or TOUCHES file.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"

namespace {

struct Touch {
    double delay;
    SDL_FingerID finger;
    Uint32 type;
    float x, y;
};

bool ReadTouches(const char* path, std::vector<Touch>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Touch t{};
        std::string action;
        long long finger = 0;
        if (!(words >> t.delay >> finger >> action >> t.x >> t.y) || t.delay < 0 ||
            (action != "down" && action != "move" && action != "up")) {
            std::fprintf(stderr, "window-touches: %s line %d: expected SECONDS FINGER down|move|up X Y\n", path, n);
            return false;
        }
        t.finger = finger;
        t.type = action == "down" ? SDL_FINGERDOWN : action == "move" ? SDL_FINGERMOTION : SDL_FINGERUP;
        out.push_back(t);
    }
    return true;
}

// Waits for the game to read the window's events, then sends the touches at
// their times.
void Send(const std::vector<Touch>& touches) {
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(60);
    while (SDL_WasInit(SDL_INIT_EVENTS) == 0 && steady_clock::now() < giveUp) std::this_thread::sleep_for(milliseconds(10));
    // An event nobody handles, gone from the queue once the frame loop runs.
    SDL_Event marker{};
    marker.type = SDL_USEREVENT;
    SDL_PushEvent(&marker);
    while (SDL_PeepEvents(&marker, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT) > 0 && steady_clock::now() < giveUp)
        std::this_thread::sleep_for(milliseconds(10));
    for (const Touch& t : touches) {
        std::this_thread::sleep_for(duration<double>(t.delay));
        SDL_Event e{};
        e.type = t.type;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = t.finger;
        e.tfinger.x = t.x;
        e.tfinger.y = t.y;
        e.tfinger.pressure = t.type == SDL_FINGERUP ? 0.f : 1.f;
        if (SDL_PushEvent(&e) < 0) std::fprintf(stderr, "window-touches: a touch was not sent: %s\n", SDL_GetError());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::string(argv[2]) != "--") {
        std::fprintf(stderr, "usage: window-touches TOUCHES -- TOYBREW_OPTIONS...\n");
        return 2;
    }
    std::vector<Touch> touches;
    if (!ReadTouches(argv[1], touches)) return 2;
    tb::ParseResult parsed = tb::ParseCommandLine(std::vector<std::string>(argv + 3, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "window-touches: %s\n", parsed.error.c_str());
        return 2;
    }
    std::thread sender(Send, std::cref(touches));
    int code = tb::App(parsed.options).Run();
    sender.join();
    return code;
}

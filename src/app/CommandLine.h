#pragma once
// The game's command line:
//   toybrew [--headless] [--width W --height H] [--data-dir DIR] [--seed N]
//           [--fixed-dt S] [--script FILE] [--quit-after SECONDS] [--log FILE]
//           [--ads MODE] [--screenshot-at SECONDS FILE] [--scene NAME] [--consent] [--demo] [--help]
//           [--gles] [--draw-when-asked]
//           [--cross-promo LINK] [--installed-packages LIST]
//           [--audio-out FILE.wav] [--record FILE]
#include <optional>
#include <string>
#include <vector>

namespace tb {

struct ScheduledScreenshot {
    double seconds = 0;
    std::string file;
};

struct Options {
    bool headless = false;
    int width = 0;   // 0: the mode's default
    int height = 0;
    std::string dataDir;  // empty: the default data folder
    std::optional<unsigned> seed;
    std::optional<double> fixedDt;  // set by --fixed-dt; headless runs default to 1/60
    std::string script;
    std::optional<double> quitAfter;
    std::string logFile;
    std::string adsMode = "fill";
    std::vector<ScheduledScreenshot> screenshots;
    std::string scene;  // start here instead of build index 0 (tests, the engine showcase)
    bool demo = false;
    bool consent = false;  // the splash asks the player's age before the ads
    std::string crossPromo;         // the house ads' list link; empty: the ad network serves
    std::string installedPackages;  // comma-separated package ids the device "has"
    bool help = false;
    bool gles = false;  // draw with OpenGL ES 3.0, as a phone does, instead of desktop GL
    bool drawWhenAsked = false;  // draw only the frames a screenshot takes, as the demo does
    std::string audioOut;  // the mix as a WAV file on the game clock (the speakers stay quiet)
    std::string record;    // the window's touches, written as a script at the end of the run
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// Seeds the game's random numbers for this launch and answers the seed:
// --seed's, the demo's 1, or else one drawn from the system's entropy (the
// clock where there is none), so that launches differ. A drawn seed is logged
// as "Random seed: N", and --seed N plays that launch again.
unsigned SeedRandom(const Options& options);
// The text of --help.
std::string Usage();

}  // namespace tb

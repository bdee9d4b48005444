/*
 * Turns the program's arguments into checked Options and settles the random seed from them.
 * ParseCommandLine reads the arguments once from left to right, passes numbers through two strict
 * helpers that refuse trailing text, and stops at the first bad argument with a message in the
 * result. A caller must look at ok() before using the options, because a failed parse still
 * returns those read so far. SeedRandom comes after parsing, since its choice depends on --seed
 * and --demo.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/web/WebClient.h"

namespace tb {
namespace {

// The whole string has to be one finite number: "1.5" passes, while "1.5s" fails because stod uses
// only 3 of its 4 characters. "inf" and "nan" convert but fail the last test. In those cases out
// has already been written, so go by the return value.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    size_t used = 0;
    // stod throws when it finds no number or one that doesn't fit a double; a typing mistake must
    // end as a message, not as an exception.
    try {
        out = std::stod(s, &used);
    } catch (...) {
        return false;
    }
    return used == s.size() && std::isfinite(out);
}

template <class Int>
bool ParseInt(const std::string& s, Int& out) {
    // from_chars takes no leading blank or plus sign and, for an unsigned type, no minus, so
    // "--seed -1" is refused and doesn't wrap round to a huge seed. A number too large for Int
    // comes back as an error in ec.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// 32 bits from the system's entropy, so that the seed fits --seed; the
// clock's ticks where the system gives none.
unsigned DrawSeed() {
    // random_device may throw where the system has no entropy source, which leads to the clocks
    // below.
    try {
        std::random_device entropy;
        return unsigned(entropy());
    } catch (...) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                           std::chrono::system_clock::now().time_since_epoch().count();
        // Folds the upper 32 bits onto the lower ones, so that both halves of the ticks reach the
        // seed; the cast alone would drop the upper half.
        return unsigned(std::uint64_t(ticks) ^ (std::uint64_t(ticks) >> 32));
    }
}

}  // namespace

unsigned SeedRandom(const Options& options) {
    unsigned seed = 1;  // the demo's script taps the toy this seed makes
    // An explicit seed wins over the demo's: --demo --seed 7 gives 7, --demo alone gives 1.
    if (options.seed) {
        seed = *options.seed;
    } else if (!options.demo) {
        seed = DrawSeed();
        Log::Info("Random seed: " + std::to_string(seed));
    }
    Random::Seed(seed);
    return seed;
}

std::string Usage() {
    return "usage: toybrew [options]\n"
           "  --headless               no window: an offscreen context, no sound device\n"
           "  --width W --height H     window or offscreen size in pixels\n"
           "  --data-dir DIR           the data folder (default $XDG_DATA_HOME/toybrew)\n"
           "  --seed N                 seed of the random numbers\n"
           "  --fixed-dt S             every frame lasts S seconds (headless default 1/60)\n"
           "  --script FILE            run a script of taps, waits and checks (a headless\n"
           "                           game ends with it)\n"
           "  --quit-after SECONDS     quit after this much game time\n"
           "  --log FILE               also write the debug log to FILE\n"
           "  --ads MODE               simulated ad network: fill, no-fill, error, slow,\n"
           "                           or per kind, e.g. interstitial=no-fill,rewarded=slow\n"
           "  --screenshot-at S FILE   write a screenshot after S seconds of game time\n"
           "  --scene NAME             start in this scene (\"Showcase\": the engine at work)\n"
           "  --consent                ask the player's age before the ads start\n"
           "  --cross-promo LINK       house ads from the game list at this http(s) link\n"
           "                           in place of the ad network\n"
           "  --installed-packages LIST  comma-separated package ids taken as installed\n"
           "  --demo                   play by itself, write screenshots, and quit\n"
           "  --help                   this text\n"
           "  --gles                   draw with OpenGL ES 3.0 (a phone's GL) instead of desktop GL\n"
           "  --draw-when-asked        draw only the frames a screenshot takes, as the demo does\n"
           "  --audio-out FILE.wav     write what the speakers would play as a WAV file on\n"
           "                           the game clock, instead of playing it\n"
           "  --record FILE            write the touches made in the window as a script\n"
           "                           that replays them (headless: --script FILE)\n";
}

// A later option overwrites an earlier one of the same name, except --screenshot-at, which adds an
// entry each time. --help is only noted here, so a bad argument beside it still fails the parse.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A value that reads as an option is the next option, and this one's
        // value is missing: "--screenshot-at 1 --headless" must not name a
        // file "--headless" and run windowed. A file of that name is "./--x".
        auto value = [&](std::string& out) {
            // Only a double dash marks an option, so "-1" is taken as a value and left to the
            // range checks. Stepping i past the value keeps the loop from reading it as an option;
            // when the value is missing, i stays where it is.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) return false;
            out = args[++i];
            return true;
        };
        std::string v, v2;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--consent") {
            o.consent = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--draw-when-asked") {
            o.drawWhenAsked = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--width" || a == "--height") {
            int n = 0;
            // The tests run in this order so that n is compared only once it has been parsed. The
            // lower limit also keeps 0 free to mean "not given".
            if (!value(v) || !ParseInt(v, n) || n < 16 || n > 16384)
                return fail(a + " needs a whole number of pixels from 16 to 16384");
            (a == "--width" ? o.width : o.height) = n;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--seed") {
            unsigned n = 0;
            if (!value(v) || !ParseInt(v, n)) return fail("--seed needs a non-negative whole number");
            o.seed = n;
        } else if (a == "--fixed-dt") {
            double d = 0;
            if (!value(v) || !ParseDouble(v, d) || d <= 0 || d > 1) return fail("--fixed-dt needs seconds above 0, at most 1");
            o.fixedDt = d;
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
        } else if (a == "--quit-after") {
            double d = 0;
            if (!value(v) || !ParseDouble(v, d) || d < 0) return fail("--quit-after needs seconds, 0 or more");
            o.quitAfter = d;
        } else if (a == "--log") {
            if (!value(o.logFile) || o.logFile.empty()) return fail("--log needs a file");
        } else if (a == "--ads") {
            if (!value(o.adsMode) || o.adsMode.empty()) return fail("--ads needs a mode");
        } else if (a == "--cross-promo") {
            if (!value(o.crossPromo) || !IsFetchableUrl(o.crossPromo)) return fail("--cross-promo needs an http or https link");
        } else if (a == "--installed-packages") {
            // Unlike the file and folder options, this one accepts an empty string, which stands
            // for an empty list.
            if (!value(o.installedPackages)) return fail("--installed-packages needs a comma-separated list of package ids");
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
        } else if (a == "--screenshot-at") {
            double d = 0;
            // Each call to value moves on by one argument, so the seconds must be read before the
            // file: "--screenshot-at 2 a.png" gives v = "2" and v2 = "a.png".
            if (!value(v) || !ParseDouble(v, d) || d < 0 || !value(v2) || v2.empty())
                return fail("--screenshot-at needs seconds and a file");
            o.screenshots.push_back({d, v2});
        } else if (a == "--audio-out") {
            if (!value(o.audioOut) || o.audioOut.empty()) return fail("--audio-out needs a file");
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return fail("--record needs a file");
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // Can be checked only after the loop, because the two options may come in either order.
    if ((o.width == 0) != (o.height == 0)) return fail("--width and --height go together");
    return r;
}

}  // namespace tb

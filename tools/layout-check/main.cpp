// layout-check --width W --height H [--data-dir DIR] [--pictures] [--fixed-dt S]
//
// Plays the demo's screens headless at W x H, with the panels the demo does
// not open, and at each screen checks the interface tree (LayoutCheck.h): one
// line a fault, naming the screen, the element and the rule. Exits 0 when
// every screen holds, 1 when one does not, 2 on a bad command line.
// --pictures also writes each checked screen as SCREEN.png into the data
// folder's screenshots/ (a fresh folder is made and removed unless
// --data-dir names one).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/LayoutCheck.h"
#include "app/ScriptRunner.h"
#include "menus/UiManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"

namespace tb {
namespace {

// ---- What is checked ----
// The rules and the game's deliberate overlaps are GameLayoutRules(); a
// screen's own exceptions go in its Panel entry below.

// A panel, pop-up or toy the demo does not open: after the demo's screen
// `after`, `open` (the code step if any, then script lines) brings it up, it
// is checked as `screen`, and `close` puts the game back as the demo left it.
// `sceneObjects`: toys and sticks that must be seen whole there.
struct Panel {
    std::string after;
    std::string screen;
    std::string open;
    std::function<void()> openByCode;
    std::string close;
    std::vector<LayoutException> exceptions = {};
    std::vector<std::string> sceneObjects = {};
};

// Every stick of a stage, by its name and number (only the one picked is on).
std::vector<std::string> Sticks(const std::string& name) {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i) out.push_back(name + std::to_string(i));
    return out;
}

// To check one more panel, add a line here: the demo screen it opens over
// (the NAME of a demo screenshot demo-NN-NAME.png), the screen's name, the
// taps that open it and those that close it.
std::vector<Panel> ExtraPanels() {
    return {
        {"shop", "shop-rooms", "tap RoomsTab\nwait 0.5\n", nullptr, "tap PotsTab\nwait 0.5\n", {}},
        {"settings", "settings-off", "tap SoundBtn\ntap MusicBtn\ntap VibrationBtn\nwait 0.5\n", nullptr,
         "tap SoundBtn\ntap MusicBtn\ntap VibrationBtn\nwait 0.5\n", {}},
        {"shop", "earn-coins", "tap PotRainbow/Lock\nwait 0.4\ntap BuyBtn\nwait 2.5\n", nullptr,
         "tap EarnCoinsOk\nwait 0.7\n", {}},
        {"main-menu", "no-video", "", [] {
             UiManager* ui = UiManager::Instance.Get();
             if (ui && ui->NoVideoPanel) ui->OpenPanel(ui->NoVideoPanel.Get());
         },
         "wait 0.7\ntap NoVideoOk\nwait 0.7\n", {}},
        // The cauldron's countdown before its interstitial, which it shows and closes itself.
        {"main-menu", "ad-break", "wait 1.5\n", [] {
             UiManager* ui = UiManager::Instance.Get();
             if (ui && ui->loadingAdPanel) ui->loadingAdPanel->SetActive(true);
         },
         "wait-object TestAdClose 5\ntap TestAdClose\nwait 1\n", {}},
        {"play-cube", "play-settings", "tap PlaySettingsBtn\nwait 0.7\n", nullptr, "tap PlaySettingsClose\nwait 0.7\n", {}},
        // The stages the demo's toys do not show, with their sticks.
        {"play-tap", "play-lighting", "play-toy LightStar\nwait-scene toys 10\nwait 2.2\n", nullptr, "", {},
         Sticks("LightStick")},
        {"play-tap", "play-squishy", "play-toy SquishyBun\nwait-scene toys 10\nwait 2.2\n", nullptr,
         "play-toy Doggy\nwait-scene toys 10\nwait 2.2\n", {}, Sticks("SquishyStick")},
    };
}

// One stop of the tour: the script that leads to a screen, and whether the
// screen is checked when it is done.
struct Stop {
    std::string screen;  // empty: a way back, not checked
    std::string script;
    std::function<void()> openByCode;
    std::vector<LayoutException> exceptions;
    std::vector<std::string> sceneObjects;
};

// The demo's script cut at its screenshots: each demo-NN-NAME.png is the
// screen NAME; the panels above go in after their screen.
std::vector<Stop> Tour() {
    std::vector<Stop> stops;
    const std::vector<Panel> panels = ExtraPanels();
    std::istringstream lines(App::DemoScript());
    std::string line, script;
    while (std::getline(lines, line)) {
        const std::string shot = "screenshot demo-";
        if (line == "quit") continue;
        if (line.rfind(shot, 0) != 0) {
            script += line + "\n";
            continue;
        }
        std::string name = line.substr(shot.size());
        name = name.substr(name.find('-') + 1);
        name = name.substr(0, name.rfind(".png"));
        stops.push_back({name, script, nullptr, {}, {}});
        script.clear();
        for (const Panel& p : panels) {
            if (p.after != name) continue;
            stops.push_back({p.screen, p.open, p.openByCode, p.exceptions, p.sceneObjects});
            stops.push_back({"", p.close, nullptr, {}, {}});
        }
    }
    if (!script.empty()) stops.push_back({"", script, nullptr, {}, {}});
    return stops;
}

// ---- Playing the tour ----

struct Settings {
    bool pictures = false;
};

// Plays the stops one after another through the script runner and checks
// each screen in the input turn its script ends in: the world as its last
// frame left it, as a screenshot would show it.
class LayoutTour : public EngineSystem {
public:
    LayoutTour(std::vector<Stop> stops, ScriptHooks hooks, Settings settings)
        : stops_(std::move(stops)), hooks_(std::move(hooks)), settings_(settings) {}

    void OnInput(World& world) override {
        while (!over_) {
            if (!runner_) {
                if (next_ >= stops_.size()) return Finish();
                Start(stops_[next_]);
            }
            runner_->OnInput(world);
            if (!stopDone_) return;
            Check(world, stops_[next_]);
            runner_.reset();
            ++next_;
        }
    }

private:
    void Start(const Stop& stop) {
        if (stop.openByCode) stop.openByCode();
        Script script = ParseScript(stop.script);
        if (!script.error.empty()) {
            std::fprintf(stderr, "layout-check: the tour's script: %s\n", script.error.c_str());
            over_ = true;
            hooks_.quit(2);
            return;
        }
        ScriptHooks hooks = hooks_;
        stopDone_ = false;
        hooks.ended = [this] { stopDone_ = true; };
        hooks.quit = [this](int code) {
            over_ = true;
            hooks_.quit(code);
        };
        runner_ = std::make_unique<ScriptRunner>(std::move(script), std::move(hooks));
    }

    void Check(World& world, const Stop& stop) {
        if (stop.screen.empty()) return;
        ++screens_;
        LayoutRules rules = GameLayoutRules();
        rules.exceptions.insert(rules.exceptions.end(), stop.exceptions.begin(), stop.exceptions.end());
        std::vector<LayoutFault> faults = CheckLayout(world, rules);
        for (LayoutFault& f : CheckSceneObjectsOnScreen(stop.sceneObjects, rules.bannerStrips)) faults.push_back(std::move(f));
        for (const LayoutFault& f : faults) std::printf("%s\n", FormatFault(stop.screen, f).c_str());
        faults_ += int(faults.size());
        if (settings_.pictures) hooks_.screenshot(ScreenshotPath(stop.screen + ".png"));
    }

    void Finish() {
        over_ = true;
        std::printf("layout-check %dx%d: %d screens, %d faults\n", Screen::Width(), Screen::Height(), screens_, faults_);
        // No screen checked is no pass: the demo's screenshots name the screens.
        if (screens_ == 0) std::printf("layout-check: the demo named no screen to check\n");
        hooks_.quit(faults_ == 0 && screens_ > 0 ? 0 : 1);
    }

    std::vector<Stop> stops_;
    ScriptHooks hooks_;
    Settings settings_;
    std::unique_ptr<ScriptRunner> runner_;
    size_t next_ = 0;
    bool stopDone_ = false;
    bool over_ = false;
    int screens_ = 0, faults_ = 0;
};

int Usage(const char* why) {
    std::fprintf(stderr, "layout-check: %s\nusage: layout-check --width W --height H [--data-dir DIR] [--pictures] [--fixed-dt S]\n",
                 why);
    return 2;
}

}  // namespace
}  // namespace tb

int main(int argc, char** argv) {
    using namespace tb;
    std::vector<std::string> game = {"--headless", "--consent", "--seed", "1"};
    std::string dataDir;
    Settings settings;
    bool sized[2] = {false, false};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if ((a == "--width" || a == "--height" || a == "--fixed-dt") && hasValue) {
            game.push_back(a);
            game.push_back(argv[++i]);
            if (a == "--width") sized[0] = true;
            if (a == "--height") sized[1] = true;
        } else if (a == "--data-dir" && hasValue) {
            dataDir = argv[++i];
        } else if (a == "--pictures") {
            settings.pictures = true;
        } else {
            return Usage(("unknown or incomplete option '" + a + "'").c_str());
        }
    }
    if (!sized[0] || !sized[1]) return Usage("--width and --height are needed");
    const bool ownFolder = dataDir.empty();
    if (ownFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "layout-check-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return Usage("cannot make a data folder");
        dataDir = pattern;
    }
    game.push_back("--data-dir");
    game.push_back(dataDir);

    ParseResult parsed = ParseCommandLine(game);
    if (!parsed.ok()) return Usage(parsed.error.c_str());
    int code = 0;
    {
        App app(parsed.options);
        std::vector<Stop> stops = Tour();
        app.UseDriver([&stops, settings](ScriptHooks hooks) {
            return std::make_unique<LayoutTour>(std::move(stops), std::move(hooks), settings);
        });
        code = app.Run();
    }
    if (ownFolder && !settings.pictures) std::filesystem::remove_all(dataDir);
    else std::printf("Data folder: %s\n", dataDir.c_str());
    return code;
}

#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/ScriptRunner.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/services/DataFolder.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "scenes/GameScenes.h"

namespace tb {
namespace {

constexpr double kDefaultFixedDt = 1.0 / 60.0;

// The demo: what a child would do with the game as far as it is built.
constexpr const char* kDemoScript = R"(# the headless demo
wait 1
quit
)";

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

struct App::Parts {
    std::unique_ptr<SqlitePreferenceStore> prefs;
    std::unique_ptr<LinkOpener> links;
    std::unique_ptr<World> world;
    bool quit = false;
    int exitCode = 0;
};

App::App(Options options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

App::~App() {
    parts_->world.reset();
    PlayerPrefs::Use(nullptr);
    Application::UseLinkOpener(nullptr);
}

int App::Run() {
    Options& o = options_;
    Parts& p = *parts_;
    if (o.demo) o.headless = true;  // the demo plays by itself, with or without a display
    if (!o.headless) {
        Log::Warning("No window is available in this build yet: running headless");
        o.headless = true;
    }

    if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
        std::fprintf(stderr, "toybrew: cannot write the log file '%s'\n", o.logFile.c_str());
        return 2;
    }
    if (o.seed) Random::Seed(*o.seed);
    if (o.width) Screen::SetSize(o.width, o.height);

    std::string dataDir = o.dataDir.empty() ? DataFolder::DefaultPath() : o.dataDir;
    if (!DataFolder::SetPersistent(dataDir)) {
        std::fprintf(stderr, "toybrew: cannot use the data folder '%s'\n", dataDir.c_str());
        return 1;
    }
    p.prefs = std::make_unique<SqlitePreferenceStore>(DataFolder::Persistent().Path());
    PlayerPrefs::Use(p.prefs.get());
    if (o.headless)
        p.links = std::make_unique<RecordingLinkOpener>();
    else
        p.links = std::make_unique<DesktopLinkOpener>();
    Application::UseLinkOpener(p.links.get());

    p.world = std::make_unique<World>();
    World& world = *p.world;
    const double dt = o.fixedDt.value_or(kDefaultFixedDt);
    if (o.headless || o.fixedDt) world.SetFixedFrameTime(float(dt));

    auto quit = [&p](int code) {
        if (!p.quit) p.exitCode = code;
        p.quit = true;
    };

    std::string scriptText;
    if (o.demo) {
        scriptText = kDemoScript;
    } else if (!o.script.empty()) {
        auto text = ReadText(o.script);
        if (!text) {
            std::fprintf(stderr, "toybrew: cannot read the script '%s'\n", o.script.c_str());
            return 2;
        }
        scriptText = *text;
    }
    if (!scriptText.empty()) {
        Script script = ParseScript(scriptText);
        if (!script.error.empty()) {
            std::fprintf(stderr, "toybrew: %s: %s\n", o.demo ? "demo" : o.script.c_str(), script.error.c_str());
            return 2;
        }
        ScriptHooks hooks;
        hooks.quit = quit;
        world.AddSystem(std::make_unique<ScriptRunner>(std::move(script), std::move(hooks)));
    }
    world.AddSystem(std::make_unique<InputSystem>());

    RegisterGameScenes(world);
    if (!world.LoadSceneNow(0)) return 1;

    auto last = std::chrono::steady_clock::now();
    while (!p.quit) {
        float frame = float(dt);
        if (!world.fixedFrameTime()) {
            auto now = std::chrono::steady_clock::now();
            frame = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        world.Tick(frame);
        if (o.quitAfter && world.time().time + 1e-9 >= *o.quitAfter) quit(0);
    }
    if (o.demo && p.exitCode == 0) std::printf("Demo finished; data folder: %s\n", DataFolder::Persistent().Path().c_str());
    return p.exitCode;
}

}  // namespace tb

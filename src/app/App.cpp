#include "app/App.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/EngineSetup.h"
#include "app/ScriptRunner.h"
#include "menus/GallaryUnlock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavFileWriter.h"
#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPhase.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/services/Application.h"
#include "platform/services/DataFolder.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/SqlitePreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/web/PackageManager.h"
#include "platform/window/Display.h"
#include "platform/window/FrameLoop.h"
#include "platform/window/SyntheticEvents.h"
#include "platform/window/TouchRecorder.h"
#include "platform/window/WindowEvents.h"
#include "scenes/FlowScenes.h"
#include "scenes/GameScenes.h"
#include "scenes/ShowcaseScene.h"
#include "scenes/SoftLabScene.h"
#include "state/SceneList.h"

namespace tb {
namespace {

constexpr double kDefaultFixedDt = 1.0 / 60.0;
constexpr int kWindowWidth = 540, kWindowHeight = 1170;
// The demo's pictures go into the README: a phone's shape, small enough that
// a page of them stays light, large enough that every label reads.
constexpr int kDemoWidth = 360, kDemoHeight = 780;
// A window that stalls (dragged, minimised) must not turn into one huge frame.
constexpr float kLongestRealFrame = 0.1f;

// The demo: one child's whole loop, each step announced and each screen kept
// as a picture: the age gate, the cold-start ad, the menu with a look into the
// shop and the settings, a toy made in the cauldron (the seed makes the cube),
// the toy played and then one toy of each other kind, home, the toy found in
// the gallery and sold for a watched video. scripts/update-screenshots.sh
// copies its pictures into the README's docs/.
constexpr const char* kDemoScript = R"(# the headless demo
say Demo 1/12: launch, and the age gate over the splash answered
wait-scene Splash 1
wait 0.5
screenshot demo-01-age-gate.png
tap AgeSlider
wait 0.3
tap ConsentContinue
say Demo 2/12: the cold-start ad over the splash, closed
wait-object TestAdClose 8
wait 0.5
screenshot demo-02-test-ad.png
tap TestAdClose
wait 0.3
screenshot demo-03-splash.png
wait-scene Loading 10
wait 1.5
screenshot demo-04-loading.png
say Demo 3/12: the main menu, a look into the shop and the settings
wait-scene MainMenu 10
wait 1
screenshot demo-05-main-menu.png
tap ShopBtn
wait 0.6
screenshot demo-06-shop.png
tap ShopPanelClose
wait 0.7
tap SettingsBtn
wait 0.6
screenshot demo-07-settings.png
tap SettingsPanelClose
wait 0.7
say Demo 4/12: the cauldron: a stirring stick picked
tap PlayBtn
wait-scene Brewlorn 5
wait 1.5
screenshot demo-08-cauldron.png
tap Shelf0Btn0
wait 3.5
press PressArea
wait 3
screenshot demo-09-jug.png
wait 4
release
wait 5
say Demo 5/12: the cauldron: the first ingredients poured and stirred
screenshot demo-10-shelf-one.png
tap Shelf1Btn0
wait 3
hold PressArea 4
wait 8.5
hold PressArea 6.5
wait 11
tap Shelf2Btn0
wait 3
hold PressArea 4
wait 8.5
press PressArea
wait 2.5
screenshot demo-11-stirring.png
wait 4
release
wait 8
# the cauldron's ad break ends in an interstitial; close it
wait-object TestAdClose 5
tap TestAdClose
wait 1
say Demo 6/12: the cauldron: the last ingredients
tap Shelf3Btn0
wait 3
hold PressArea 4
wait 8.5
hold PressArea 6.5
wait 11
screenshot demo-12-shelf-last.png
tap Shelf4Btn0
wait 3
hold PressArea 4
wait 8.5
hold PressArea 6.5
wait 15.5
say Demo 7/12: the toy rises from the pot
screenshot demo-13-toy-rising.png
wait-scene toys 40
expect-file Cube.png
# and so does the loading screen on the way to play
wait-object TestAdClose 5
tap TestAdClose
wait 1
say Demo 8/12: the play scene: the new toy played
expect-active Cube
hold Cube 3.5
wait 4
screenshot demo-14-play-cube.png
say Demo 9/12: the play scene: a pop toy, a spinner, a tap toy
play-toy PopRound
wait-scene toys 10
wait 2.2
tap PopRound/SideA/Bubble0
wait 0.1
tap PopRound/SideA/Bubble2
wait 0.1
tap PopRound/SideA/Bubble5
wait 0.1
tap PopRound/SideA/Bubble7
wait 0.6
screenshot demo-15-play-pop.png
play-toy Spinner
wait-scene toys 10
wait 2.2
swipe Spinner 200 0 0.3
wait 0.5
screenshot demo-16-play-spinner.png
play-toy Doggy
wait-scene toys 10
wait 2.2
tap Doggy
wait 0.3
tap Doggy
wait 0.6
screenshot demo-17-play-tap.png
# A squishy toy being squeezed belongs here once the soft toys are in.
say Demo 10/12: home, and the new toy in the gallery
tap HomeBtn
wait-scene MainMenu 15
wait-object TestAdClose 5
tap TestAdClose
wait 1
tap GalleryBtn
wait 0.7
tap Cube.png
wait 0.3
screenshot demo-18-gallery.png
say Demo 11/12: the auction, and a test video for a better price
tap SellBtn
wait 2.5
screenshot demo-19-auction.png
tap SellVideoBtn
wait-object TestAdClose 2
wait 2
screenshot demo-20-rewarded-ad.png
wait 3.2
tap TestAdClose
wait 1
say Demo 12/12: sold
expect-no-file Cube.png
screenshot demo-21-sold.png
quit
)";

}  // namespace

const char* App::DemoScript() { return kDemoScript; }

namespace {

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Draws the world as it stands into the renderer's frame, with the shaders'
// clock at `time`: the frame loop's drawing, for a run that skips it.
void DrawFrameNow(World& world, RenderSystem& renderer, double time) {
    if (renderer.width() != Screen::Width() || renderer.height() != Screen::Height())
        renderer.SetFrameSize(Screen::Width(), Screen::Height());
    renderer.SetTime(float(time));
    renderer.BeginFrame();
    RenderPhase::RenderCameras(world);
    renderer.DrawOverlay();
    renderer.EndFrame();
}

// Set when frames are drawn only when asked: a screenshot then draws the
// world as it stands first, so it shows the frame of its moment.
World* drawOnScreenshot = nullptr;

// Writes the last drawn frame as a PNG file, whole or not at all.
// `beforeUpdate`: taken at the start of a frame (a script's screenshot), when
// the world is as the last frame left it; else at the end of one.
bool WriteScreenshot(const std::string& path, bool beforeUpdate) {
    RenderSystem* renderer = RenderSystem::Current();
    if (!renderer) return false;
    if (drawOnScreenshot) {
        const TimeState& t = drawOnScreenshot->time();
        DrawFrameNow(*drawOnScreenshot, *renderer, beforeUpdate ? t.time - t.deltaTime : t.time);
    }
    std::shared_ptr<Texture2D> frame = renderer->CaptureScreen();
    if (!frame) return false;
    std::vector<uint8_t> png = frame->EncodeToPNG({PngFilter::Up, 3, &JobSystem::Default()});
    size_t slash = path.find_last_of('/');
    DataFolder folder(slash == std::string::npos ? "." : path.substr(0, slash));
    return !png.empty() && folder.WriteAllBytes(slash == std::string::npos ? path : path.substr(slash + 1), png);
}

// Earlier versions left the demo's screenshots at the data folder's top,
// where the gallery would take them for toys.
void MoveOldDemoScreenshots() {
    const DataFolder& data = DataFolder::Persistent();
    std::optional<DataFolder> shots = data.Subfolder("screenshots");
    if (!shots) return;
    for (const char* name : {"demo-1-splash.png", "demo-2-loading.png", "demo-3-main-menu.png"})
        data.MoveTo(name, *shots);
}

// Writes the screenshots asked for with --screenshot-at once their time comes.
class ScheduledScreenshots : public EngineSystem {
public:
    explicit ScheduledScreenshots(std::vector<ScheduledScreenshot> shots) : shots_(std::move(shots)) {}
    void OnEndOfFrame(World& world) override {
        for (auto& s : shots_) {
            if (s.file.empty() || world.time().time + 1e-9 < s.seconds) continue;
            std::string path = ScreenshotPath(s.file);
            if (WriteScreenshot(path, false))
                std::printf("Screenshot: %s\n", path.c_str());
            else
                Log::Error("Screenshot could not be written: " + path);
            s.file.clear();
        }
    }

private:
    std::vector<ScheduledScreenshot> shots_;
};

// What the speakers would have played, into a WAV file whose time t is game
// time t: the frame that starts a sound at game time T is mixed after that
// frame, so the file opens with the first frame's time of silence.
class MixRecording {
public:
    ~MixRecording() { Finish(); }
    bool Start(const std::string& path, const World& world) {
        if (!file_.Open(path, AudioDevice::MixFrequency())) return false;
        AudioDevice::SetMixTap([this, &world](const float* stereo, int frames) {
            if (file_.FramesWritten() == 0)
                file_.WriteSilence(int64_t(std::llround(world.time().time * AudioDevice::MixFrequency())));
            file_.Write(stereo, frames);
        });
        return true;
    }
    void Finish() {
        if (!file_.IsOpen()) return;
        AudioDevice::SetMixTap(nullptr);
        if (file_.Close()) std::printf("Sound: %s\n", file_.Path().c_str());
    }

private:
    WavFileWriter file_;
};

}  // namespace

struct App::Parts {
    std::unique_ptr<SqlitePreferenceStore> prefs;
    std::unique_ptr<LinkOpener> links;
    std::unique_ptr<RenderSystem> renderer;
    std::unique_ptr<World> world;
    WindowEvents window;
    MixRecording soundFile;
    bool quit = false;
    int exitCode = 0;
};

App::App(Options options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

App::~App() {
    drawOnScreenshot = nullptr;
    parts_->world.reset();
    parts_->renderer.reset();
    PlayerPrefs::Use(nullptr);
    Application::UseLinkOpener(nullptr);
}

int App::Run() {
    Options& o = options_;
    Parts& p = *parts_;
    if (o.demo) o.headless = true;  // the demo plays by itself, with or without a display

    if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
        std::fprintf(stderr, "toybrew: cannot write the log file '%s'\n", o.logFile.c_str());
        return 2;
    }
    std::string adsError;
    std::optional<AdNetworkMode> adsMode = AdNetworkMode::Parse(o.adsMode, &adsError);
    if (!adsMode) {
        std::fprintf(stderr, "toybrew: --ads: %s\n", adsError.c_str());
        return 2;
    }
    SeedRandom(o);
    // A window nobody can see would wait for a player for ever; say so before
    // anything is written.
    if (!o.headless && !CanShowWindow()) {
        std::fprintf(stderr, "toybrew: no display: use --headless, or --demo\n");
        return 2;
    }

    // Headless, no player touches a window: nothing would be recorded.
    if (!o.record.empty() && o.headless) {
        std::fprintf(stderr, "toybrew: --record records the window's touches: leave out --headless and --demo\n");
        return 2;
    }

    // ---- Data folder and stored preferences ----
    // The demo makes a cube and sells it: in the player's own folder it would
    // take their cube with it, so by default it keeps a folder of its own.
    std::string dataDir = !o.dataDir.empty() ? o.dataDir
                          : o.demo           ? DataFolder::DefaultPath() + "-demo"
                                             : DataFolder::DefaultPath();
    if (!DataFolder::SetPersistent(dataDir)) {
        std::fprintf(stderr, "toybrew: cannot use the data folder '%s'\n", dataDir.c_str());
        // A folder named with --data-dir is a bad value; the default one
        // failing is the machine's trouble.
        return o.dataDir.empty() ? 1 : 2;
    }
    MoveOldDemoScreenshots();
    // The demo leaves what it played to be heard beside its pictures.
    if (o.demo && o.audioOut.empty())
        if (std::optional<DataFolder> shots = DataFolder::Persistent().Subfolder("screenshots"); shots && shots->CreateFolder())
            o.audioOut = ScreenshotPath("demo-soundtrack.wav");
    p.prefs = std::make_unique<SqlitePreferenceStore>(DataFolder::Persistent().Path());
    PlayerPrefs::Use(p.prefs.get());
    // A sale a killed run left half done is settled before anything lists the toys.
    GallaryUnlock::FinishPendingSale(DataFolder::Persistent());
    if (o.headless)
        p.links = std::make_unique<RecordingLinkOpener>();
    else
        p.links = std::make_unique<DesktopLinkOpener>();
    Application::UseLinkOpener(p.links.get());

    // ---- Graphics ----
    RenderSystemOptions ro;
    ro.headless = o.headless;
    ro.width = o.width ? o.width : (o.demo ? kDemoWidth : o.headless ? Screen::kDefaultWidth : kWindowWidth);
    ro.height = o.height ? o.height : (o.demo ? kDemoHeight : o.headless ? Screen::kDefaultHeight : kWindowHeight);
    if (o.headless) Screen::SetSize(ro.width, ro.height);  // a window sets it from its own size
    if (o.gles) ro.api = GlApi::OpenGLES30;
    p.renderer = RenderSystem::Create(ro);
    if (!p.renderer) return kExitCodeNoGraphics;
    // The drawing keeps the screen at the window's size from the first frame
    // on, but that frame's touches are read before it draws.
    if (!o.headless) Screen::SetSize(p.renderer->width(), p.renderer->height());

    // ---- The world, its engine and its scenes ----
    p.world = std::make_unique<World>();
    World& world = *p.world;
    const double dt = o.fixedDt.value_or(kDefaultFixedDt);
    const bool fixedClock = o.headless || o.fixedDt.has_value();
    if (fixedClock) world.SetFixedFrameTime(float(dt));

    auto quit = [&p](int code) {
        if (!p.quit) p.exitCode = code;
        p.quit = true;
    };
    // An empty script is still a script: a headless run of it ends at once.
    std::optional<std::string> scriptText;
    if (o.demo) {
        scriptText = kDemoScript;
    } else if (!o.script.empty()) {
        auto text = ReadText(o.script);
        if (!text) {
            std::fprintf(stderr, "toybrew: cannot read the script '%s'\n", o.script.c_str());
            return 2;
        }
        scriptText = std::move(text);
    }
    EngineSetup engine;
    if (scriptText || driverMaker_) {
        Script script = ParseScript(scriptText.value_or(""));
        if (!script.error.empty()) {
            std::fprintf(stderr, "toybrew: %s: %s\n", o.demo ? "demo" : o.script.c_str(), script.error.c_str());
            return 2;
        }
        ScriptHooks hooks;
        hooks.quit = quit;
        // Headless, nobody is left to play once the script is done (a script
        // that wants more frames waits for them); in a window the player
        // carries on from where it stopped.
        if (o.headless) hooks.ended = [quit] { quit(0); };
        hooks.locate = ScreenPointOf;
        if (!o.headless) {
            // A script playing in a window goes through SDL's event queue and
            // the window's own event path, as a player's fingers would; read
            // at once, so a tap is seen in the frame it was made.
            hooks.inject = [&p, quit](int fingerId, PointerAction action, Vec2 point) {
                RenderSystem& r = *p.renderer;
                void* window = r.context().NativeWindow();
                PushPointerEvent(window, r.width(), r.height(), fingerId, action, point);
                if (!p.window.Pump(window, r.width(), r.height())) quit(0);
            };
        }
        hooks.screenshot = [](const std::string& path) {
            bool ok = WriteScreenshot(path, true);
            if (ok) std::printf("Screenshot: %s\n", path.c_str());
            return ok;
        };
        engine.driver = driverMaker_ ? driverMaker_(std::move(hooks))
                                     : std::make_unique<ScriptRunner>(std::move(script), std::move(hooks));
    }
    engine.renderer = p.renderer.get();
    // Nobody watches the demo's frames, nor those of a run that asks for it
    // or of a driver playing it: drawing only the ones they keep takes them
    // from minutes to seconds.
    engine.drawOnlyWhenAsked = o.demo || o.drawWhenAsked || driverMaker_;
    drawOnScreenshot = engine.drawOnlyWhenAsked ? &world : nullptr;
    engine.audio = fixedClock || !o.audioOut.empty() ? AudioOutput::Silent : AudioOutput::Speakers;
    engine.ads = *adsMode;
    SetUpEngine(world, std::move(engine));
    if (!o.screenshots.empty())
        world.AddSystem(std::make_unique<ScheduledScreenshots>(o.screenshots));
    TouchRecorder* recorder = nullptr;
    if (!o.record.empty()) {
        auto made = std::make_unique<TouchRecorder>();
        if (!made->Open(o.record, p.renderer->width(), p.renderer->height())) {
            std::fprintf(stderr, "toybrew: cannot write the recording '%s'\n", o.record.c_str());
            return 2;
        }
        recorder = &world.AddSystem(std::move(made));
        p.window.RecordInto(recorder);
    }
    if (!o.audioOut.empty() && !p.soundFile.Start(o.audioOut, world)) {
        std::fprintf(stderr, "toybrew: cannot write the sound file '%s'\n", o.audioOut.c_str());
        return 2;
    }

    splashAsksConsent = o.consent || o.demo;  // the demo shows and answers the age gate
    splashCrossPromotionLink = o.crossPromo;
    PackageManager::Device().SetInstalledPackages(PackageManager::ParseList(o.installedPackages));
    RegisterGameScenes(world);
    RegisterShowcaseScene(world);
    RegisterSoftLabScene(world);
    if (!(o.scene.empty() ? world.LoadSceneNow(Scenes::Splash.buildIndex) : world.LoadSceneNow(o.scene))) {
        std::fprintf(stderr, "toybrew: no scene '%s'\n", o.scene.c_str());
        return 2;
    }

    // ---- The frame loop ----
    // The frames hold copies of this call's values, never references to them:
    // in a browser page this call is left before the first frame runs.
    auto frameOnce = [&p, &o, &world, quit, dt, fixedClock, last = std::chrono::steady_clock::now()]() mutable {
        if (p.quit) return false;
        if (!o.headless &&
            !p.window.Pump(p.renderer->context().NativeWindow(), p.renderer->width(), p.renderer->height()))
            quit(0);
        float frame = float(dt);
        if (!fixedClock) {
            auto now = std::chrono::steady_clock::now();
            frame = std::min(std::chrono::duration<float>(now - last).count(), kLongestRealFrame);
            last = now;
        }
        world.Tick(frame);
        if (o.quitAfter && world.time().time + 1e-9 >= *o.quitAfter) quit(0);
        return !p.quit;
    };
    auto finish = [&p, &o, recorder]() {
        p.soundFile.Finish();
        if (recorder) {
            p.window.RecordInto(nullptr);
            if (recorder->Finish()) std::printf("Recording: %s\n", recorder->Path().c_str());
        }
        if (o.demo && p.exitCode == 0)
            std::printf("Demo finished; the screenshots are in %s\n",
                        (DataFolder::Persistent().Path() + "/screenshots").c_str());
        return p.exitCode;
    };
    return RunFrameLoop(frameOnce, finish,
                        fixedClock && drawOnScreenshot ? FramePacing::AsManyAsFit : FramePacing::OnePerDisplayFrame);
}

}  // namespace tb

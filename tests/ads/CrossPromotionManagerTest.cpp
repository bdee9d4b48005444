/*
 * Runs the house-ads manager and its provider against a real HTTP server on this machine, with a
 * temporary folder holding the cached list and pictures. Game time moves by a fixed step per frame
 * while transfers take real time, so tests wait on conditions with RunUntil and count frames only
 * where game time matters. StartWorld swaps in a new world over the same server and folder, which
 * stands for a later run of the game. Results are read from the server's request record, the cache
 * files, the log and the manager's store id lists.
 */
#include "ads/CrossPromotionManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/CrossPromotionAdsProvider.h"
#include "ads/ParentGateSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Png.h"
#include "platform/services/Application.h"
#include "platform/services/DataFolder.h"
#include "platform/services/SerializedString.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/web/LocalHttpServer.h"
#include "platform/web/PackageManager.h"
#include "platform/web/WebClient.h"

namespace tb {
namespace {

using tb::testing::LocalHttpServer;
using tb::testing::TempFolder;
using Response = LocalHttpServer::Response;

// Game seconds per frame: 20 frames make one second.
constexpr float kDt = 0.05f;
constexpr const char* kFolder = "CrossPromotionData/GooglePlay/";

// A one-colour PNG as a response body. The string is built from a range, which keeps the zero
// bytes of a PNG; building it from a C string would stop at the first one.
std::string Picture(int width, int height, Color32 colour) {
    const std::vector<Color32> pixels(std::size_t(width) * std::size_t(height), colour);
    const auto png = Png::Encode(pixels, width, height);
    return std::string(png.begin(), png.end());
}

Response Ok(std::string body, const char* type = "application/json") {
    return {200, "OK", {{"Content-Type", type}}, std::move(body)};
}

// Counts how often the banner comes up: every rotation hides and shows it.
struct Appearances : Component {
    // Must point at a counter before the object is next enabled, because OnEnable writes through
    // it without a check.
    int* count = nullptr;
    void OnEnable() override { ++*count; }
};

class CrossPromotionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the errors these tests provoke off stderr; TearDown turns the echo back on for the
        // suites that follow in the same process.
        Log::SetEchoToStderr(false);
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a world that was never made.
        ASSERT_TRUE(server.running());
        DataFolder::SetPersistent(data.Path());
        Screen::SetSize(360, 780);
        PackageManager::Device().SetInstalledPackages({"com.maker.installed"});
        Application::UseLinkOpener(&links);
        // Entries 0 (the game), 1 (installed), 2 (a bad id) and 4 (no picture
        // there) are left out; 3 is shown. Both banners are shown.
        const auto entry = [this](const char* id, const char* path) {
            return std::string("{\"storeID\": \"") + id + "\", \"portraitImagePath\": \"" + server.Url(path) + "\"}";
        };
        // Left-out entries still count towards the index, so com.maker.bubbles is number 3 and its
        // cache file is Interstitial3.png, although it is the only interstitial shown. Banners are
        // numbered separately from 0.
        list = "{\"interstitialGamesList\": {\"interstitialDataList\": [" + entry("com.toybrew.game", "/own.png") + ", " +
               entry("com.maker.installed", "/installed.png") + ", " + entry("javascript:alert(1)", "/bad.png") + ", " +
               entry("com.maker.bubbles", "/bubbles.png") + ", " + entry("com.maker.gone", "/gone.png") +
               "]}, \"bannerGamesList\": {\"bannerRefreshTime\": 3, \"bannerDataList\": [" +
               entry("com.maker.slime", "/slime.png") + ", " + entry("com.maker.pops", "/pops.png") + "]}}";
        server.Route("/list.json", Ok(list));
        // "/gone.png" gets no route here; tests that depend on its answer set a 404 themselves.
        for (const char* path : {"/own.png", "/installed.png", "/bad.png", "/bubbles.png", "/slime.png", "/pops.png"})
            server.Route(path, Ok(Picture(8, 4, {200, 80, 120, 255}), "image/png"));
        StartWorld();
    }
    void TearDown() override {
        // The world goes first, while the link recorder and the server its components use still
        // exist.
        world.reset();
        // The listener's volume is shared by the whole process, so a test that stops while a
        // picture is up must not leave the next one silent.
        AudioListener::SetVolume(1);
        Application::UseLinkOpener(nullptr);
        PackageManager::Device().SetInstalledPackages({});
        Log::SetEchoToStderr(true);
    }

    void StartWorld() {
        // Without this, the assignment below would build the new world while the old one was still
        // alive, and two managers would overlap.
        world.reset();
        world = std::make_unique<World>();
        world->SetFixedFrameTime(kDt);
        WebClient::Install(*world);
        GameObject& o = world->CreateObject("AdsManager");
        manager = &o.AddComponent<CrossPromotionManager>();
        // Nothing is requested before Initialize is called, so a test can still change the account
        // name or the server's routes after this.
        manager->_plistLink = server.Url("/list.json");
        manager->_accountName = "GooglePlay";
        provider = &o.AddComponent<CrossPromotionAdsProvider>();
    }

    void Tick() {
        world->Tick(kDt);
        // Gives the server and transfer threads real time to work. Game time runs far ahead of
        // them: 20 frames are one game second but may take little more than 6 ms of sleep.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // Runs frames until `done` holds (transfers are real: at most 20 s of wall time).
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < giveUp) Tick();
        // Asked once more after the loop, so a condition met by the last frame counts. A `done`
        // that also records things must therefore stand an extra call.
        return done();
    }
    // True once both kinds have settled, which does not mean that every picture came: entries may
    // have been skipped, and a damaged cached picture may still be on its way. Tests that need a
    // particular picture check the store id list as well.
    bool Loaded() {
        return RunUntil([this] {
            return manager->IsCrossPromotionInterstitialIsLoaded() && manager->IsCrossPromotionBannerIsLoaded();
        });
    }
    void Seconds(float s) {
        // Adding a half rounds to the nearest frame, so 0.15 s gives 3 frames even if the division
        // lands just under 3.
        for (int i = 0; i < int(s / kDt + 0.5f); ++i) Tick();
    }
    // The last part of the path is the account name given in StartWorld.
    DataFolder Cache() const { return DataFolder(data / "CrossPromotionData/GooglePlay"); }

    // Members are destroyed last to first, so the world would go before the recorder, folder and
    // server even if TearDown had not reset it.
    LocalHttpServer server;
    TempFolder data;
    RecordingLinkOpener links;
    std::string list;
    std::unique_ptr<World> world;
    // Both components belong to the world. StartWorld replaces these pointers, so a copy taken
    // before it must not be used afterwards.
    CrossPromotionManager* manager = nullptr;
    CrossPromotionAdsProvider* provider = nullptr;
};

TEST_F(CrossPromotionManagerTest, FirstRunDownloadsTheListAndPicturesNamedByEntryIndex) {
    LogCapture log;
    provider->Initialize();
    EXPECT_TRUE(provider->IsAdProviderInitialized());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CrossPromotion Initialized..."));
    server.Route("/gone.png", {404, "Not Found", {}, "no"});
    ASSERT_TRUE(Loaded());

    EXPECT_EQ(manager->interstitialStoreID, std::vector<std::string>{"com.maker.bubbles"});
    EXPECT_EQ(manager->bannerStoreID, (std::vector<std::string>{"com.maker.slime", "com.maker.pops"}));
    const DataFolder cache = Cache();
    // The exact list also proves that the skipped entries left no files behind.
    EXPECT_EQ(cache.List("*"), (std::vector<std::string>{"Banner0.png", "Banner1.png", "CommonLink.save", "Interstitial3.png"}));
    // The list is stored in a wrapped form, so it is compared after decoding and not byte for
    // byte.
    const auto saved = SerializedString::Read(*cache.ReadAllBytes("CommonLink.save"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, list);
    // Left-out games are never asked for; the missing picture is asked for once.
    const auto asked = server.Requests();
    for (const char* path : {"/own.png", "/installed.png", "/bad.png"})
        EXPECT_EQ(std::count(asked.begin(), asked.end(), path), 0) << path;
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/gone.png"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CrossPromotion: Entry 2 skipped: \"javascript:alert(1)\" is not a package id"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CrossPromotion: Entry 4 skipped: the server answered HTTP 404"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Image 3 Loaded Successfully."));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CrossPromotion: All Interstitial AD Images Loaded From Server!"));

    // A later run reads the cache and asks for nothing but the picture that
    // has no file (it might be there now).
    StartWorld();
    // From here on the captured lines can come only from the second run.
    log.Clear();
    const auto before = server.Requests().size();
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    // With pictures in the cache, Loaded() does not wait for the missing one, so its request is
    // awaited separately. The 10 s after it, 200 frames, would show a repeated request.
    ASSERT_TRUE(RunUntil([&] { return server.Requests().size() > before; }));
    Seconds(10);
    EXPECT_EQ(server.Requests().size(), before + 1);
    EXPECT_EQ(server.Requests().back(), "/gone.png");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CrossPromotion: File Found! Loading from file"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CrossPromotion: All Banner AD Images Loaded From Local!"));
    EXPECT_EQ(manager->bannerStoreID, (std::vector<std::string>{"com.maker.slime", "com.maker.pops"}));
}

struct Damage {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* what;
    std::function<void(const DataFolder&)> damage;
    // The path that must be requested exactly once after the damage.
    const char* askedAgain;
    const char* logged;
};

class CrossPromotionCacheTest : public CrossPromotionManagerTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CrossPromotionCacheTest, ADamagedCacheLeadsToOneDownload) {
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    // The first world still exists here but gets no more frames, so nothing repairs the files
    // before the new manager reads them.
    GetParam().damage(Cache());
    StartWorld();
    // The server's record runs on across both worlds; the first run's share is cut off below, so
    // only requests made after the damage are counted.
    const auto before = server.Requests();
    LogCapture log;
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    // A picture fetched again joins the others once it has come.
    ASSERT_TRUE(RunUntil([this] { return manager->interstitialStoreID.size() == 1; }));
    auto asked = server.Requests();
    asked.erase(asked.begin(), asked.begin() + std::ptrdiff_t(before.size()));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), GetParam().askedAgain), 1);
    // Only a new list brings the other pictures again.
    if (std::string(GetParam().askedAgain) != "/list.json") {
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/slime.png"), 0);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/list.json"), 0);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().logged));
    EXPECT_EQ(manager->interstitialStoreID, std::vector<std::string>{"com.maker.bubbles"});
    EXPECT_EQ(manager->bannerStoreID.size(), 2u);
    EXPECT_TRUE(Cache().Exists("Interstitial3.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Cache, CrossPromotionCacheTest,
    ::testing::Values(
        Damage{"CutList", [](const DataFolder& f) {
                   // Half of the file keeps a good beginning, so the manager has to notice a save
                   // that is present but cut short.
                   auto b = *f.ReadAllBytes("CommonLink.save");
                   b.resize(b.size() / 2);
                   f.WriteAllBytes("CommonLink.save", b);
               },
               "/list.json", "CrossPromotion: <color=Red>Error while opening CommonLink.plist file locally!</color>"},
        Damage{"MissingPicture", [](const DataFolder& f) { f.Delete("Interstitial3.png"); }, "/bubbles.png",
               "CrossPromotion: Exception : Interstitial3.png is missing; downloading it again"},
        Damage{"PictureNotAPng", [](const DataFolder& f) { f.WriteAllText("Interstitial3.png", "not a picture"); },
               "/bubbles.png",
               "CrossPromotion: Exception : Interstitial3.png: the picture is not a PNG; downloading it again"}),
    [](const auto& info) { return std::string(info.param.what); });

// A later run with no server: the entry the first run left out (its picture
// answered 404) has no file, and must not keep the stored pictures from showing
// nor send the game back to the server for ever.
TEST_F(CrossPromotionManagerTest, OfflineTheStoredPicturesShowAndAnEntryWithoutOneHoldsNothingBack) {
    server.Route("/gone.png", {404, "Not Found", {}, "no"});
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    // The point of the test rests on this: the cached list names entry 4, but the cache has no
    // file for it.
    ASSERT_FALSE(Cache().Exists("Interstitial4.png"));
    // The server is gone: every link of the cached list leads nowhere.
    std::string offline = list;
    const std::string here = "127.0.0.1:" + std::to_string(server.port());
    const std::string nowhere = "127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort());
    // The search goes on after the inserted text, because the new address may contain the old one:
    // port 51234 begins with 5123, and starting over at the same place would never end.
    for (auto at = offline.find(here); at != std::string::npos; at = offline.find(here, at + nowhere.size()))
        offline.replace(at, here.size(), nowhere);
    // Written in the form the manager saves, so the changed list is read from the cache as a good
    // one.
    ASSERT_TRUE(Cache().WriteAllBytes("CommonLink.save", SerializedString::Write(offline)));

    StartWorld();
    LogCapture log;
    provider->Initialize();
    // Twenty frames must be enough for the stored pictures, whatever has become of the request for
    // the missing one.
    Seconds(1);
    EXPECT_TRUE(provider->CheckInterstitialIsAvailable());
    EXPECT_EQ(manager->interstitialStoreID, std::vector<std::string>{"com.maker.bubbles"});
    EXPECT_EQ(manager->bannerStoreID, (std::vector<std::string>{"com.maker.slime", "com.maker.pops"}));
    ASSERT_TRUE(provider->ShowInterstitialAd({}, {}, {}));
    manager->OnCrossPromotionInterstitialADClosed();
    // Long past every back-off: the missing picture was asked for once.
    ASSERT_TRUE(RunUntil([&] { return log.Contains(LogLevel::Warning, "CrossPromotion: Unable to load Interstitial image from server!"); }));
    Seconds(40);
    const auto& lines = log.Lines();
    // Tries are counted by their log line, since requests to the unused port never reach the
    // server's record.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text == "CrossPromotion: Reading Interstitial AD Image from Server..."; }),
              1);
    EXPECT_EQ(manager->interstitialStoreID.size(), 1u);
}

TEST_F(CrossPromotionManagerTest, FailedDownloadsAreTriedAgainAfterTwoThenFourSeconds) {
    server.Route("/list.json", {503, "Busy", {}, ""});
    LogCapture log;
    provider->Initialize();
    // The back-off runs from a failed answer to the next ask, both on the
    // game's clock. The server's own record of a request is not used for it:
    // on a busy machine an answer takes real milliseconds, and the frames
    // here run as fast as they can meanwhile.
    std::vector<float> failed, asked;
    // 503, then a body that is not the list (no better), then the list.
    const std::vector<Response> next = {Ok("<html>busy</html>"), Ok(list)};
    // How many list requests have had the following answer put in place. The first request gets
    // the 503 above; once it is recorded the route becomes next[0], the HTML page, and after the
    // second it becomes next[1], the real list.
    std::size_t served = 0;
    ASSERT_TRUE(RunUntil([&] {
        const auto requests = server.Requests();
        const auto lists = std::size_t(std::count(requests.begin(), requests.end(), "/list.json"));
        for (; served < lists; ++served)
            if (served < next.size()) server.Route("/list.json", next[served]);
        const float now = world->time().time;
        // The log count exceeds the number of stored times just when a new line has appeared, so
        // each failure and each ask is stamped in the frame where it is first seen.
        if (std::size_t(log.Count(LogLevel::Warning, "CrossPromotion: Unable to Load Cross promotion! Check your URL!")) > failed.size())
            failed.push_back(now);
        if (std::size_t(log.Count(LogLevel::Info, "CrossPromotion: Loading Data from server...")) > asked.size())
            asked.push_back(now);
        return manager->IsCrossPromotionInterstitialIsLoaded();
    }));
    ASSERT_EQ(asked.size(), 3u);
    ASSERT_EQ(failed.size(), 2u);
    // A failure stamped at 1.00 s should be followed by an ask near 3.00 s. The tolerance of one
    // and a half frames, 0.075 s, allows for stamps being taken only once a frame.
    EXPECT_NEAR(asked[1] - failed[0], 2.f, 1.5f * kDt);
    EXPECT_NEAR(asked[2] - failed[1], 4.f, 1.5f * kDt);
    // The save may be absent, but if it exists it must hold the real list and not the HTML page.
    // The && keeps a missing file from being read.
    EXPECT_FALSE(Cache().Exists("CommonLink.save") &&
                 SerializedString::Read(*Cache().ReadAllBytes("CommonLink.save")) != list);
}

struct BadPicture {
    const char* what;
    Response answer;
    const char* reason;  // the start of the skip's reason
};

class CrossPromotionBadPictureTest : public CrossPromotionManagerTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(CrossPromotionBadPictureTest, IsLeftOutAfterOneTry) {
    // Replaces the good picture from SetUp; nothing has asked for it yet.
    server.Route("/bubbles.png", GetParam().answer);
    LogCapture log;
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(manager->interstitialStoreID.empty());
    EXPECT_FALSE(Cache().Exists("Interstitial3.png"));
    const auto asked = server.Requests();
    // A refused or unusable picture is final for this run, whereas a 503 is tried again, as the
    // busy-picture test shows.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/bubbles.png"), 1);
    // Only the beginning is compared, so a case can name just the fixed part of its reason, such
    // as "GET ".
    const std::string prefix = std::string("CrossPromotion: Entry 3 skipped: ") + GetParam().reason;
    EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const LogLine& l) {
        return l.level == LogLevel::Warning && l.text.starts_with(prefix);
    })) << prefix;
}

// TooWide is a complete PNG one pixel over the limit, so its size alone must rule it out. CutPng
// keeps 40 bytes: the 8-byte signature and the 25-byte header chunk take 33, so the size can still
// be read, but the next chunk breaks off after 7 bytes and decoding fails.
INSTANTIATE_TEST_SUITE_P(
    Answers, CrossPromotionBadPictureTest,
    ::testing::Values(
        BadPicture{"Forbidden", {403, "Forbidden", {}, ""}, "the server answered HTTP 403"},
        BadPicture{"NotAPicture", Ok("<html>a toy</html>", "image/png"), "GET "},
        BadPicture{"Jpeg", Ok(std::string("\xFF\xD8\xFF\xE0 not really", 14), "image/jpeg"), "the picture is not a PNG"},
        BadPicture{"TooWide", Ok(Picture(4097, 1, {1, 2, 3, 255}), "image/png"),
                   "the picture is 4097 x 1 pixels, over 4096 a side"},
        BadPicture{"CutPng", Ok(Picture(8, 4, {1, 2, 3, 255}).substr(0, 40), "image/png"), "the PNG does not decode"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CrossPromotionManagerTest, ABusyPictureIsTriedAgainAfterTwoSeconds) {
    // Only the first request gets the 503; the second gets the picture routed in SetUp.
    server.AnswerFirst("/bubbles.png", 1, {503, "Busy", {}, ""});
    provider->Initialize();
    std::vector<float> at;
    ASSERT_TRUE(RunUntil([&] {
        const auto asked = server.Requests();
        // Stores the game time at which each new request is first seen.
        if (std::size_t(std::count(asked.begin(), asked.end(), "/bubbles.png")) > at.size()) at.push_back(world->time().time);
        return manager->IsCrossPromotionInterstitialIsLoaded();
    }));
    ASSERT_EQ(at.size(), 2u);
    // Only a lower bound holds here: the wait starts at the failed answer, and the frames that
    // pass between the request and that answer are part of the difference too.
    EXPECT_GE(at[1] - at[0], 2.f);
    EXPECT_EQ(manager->interstitialStoreID, std::vector<std::string>{"com.maker.bubbles"});
}

TEST_F(CrossPromotionManagerTest, APressOnThePictureOpensItsStorePageAndLiftsTheQuiet) {
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    // Two sources at different levels show that the quiet is made on the listener and leaves each
    // source's own volume alone.
    auto& music = world->CreateObject("Music").AddComponent<AudioSource>();
    auto& brew = world->CreateObject("Brew").AddComponent<AudioSource>();
    music.SetVolume(0.1f);
    brew.SetVolume(0.7f);
    std::vector<std::string> completed;
    ASSERT_TRUE(provider->ShowInterstitialAd([&](const std::string& t) { completed.push_back(t); }, {}, {}));
    EXPECT_TRUE(manager->IsInterstitialOnShow());
    EXPECT_EQ(AudioListener::volume(), 0.f);  // nothing is heard while the picture is up
    EXPECT_FALSE(provider->ShowInterstitialAd({}, {}, {}));  // one at a time

    manager->OnCrossPromotionInterstitialADClicked();
    // A grown-up says yes first; until then the picture stays up, quiet.
    EXPECT_TRUE(links.Links().empty());
    EXPECT_TRUE(manager->IsInterstitialOnShow());
    EXPECT_EQ(AudioListener::volume(), 0.f);
    testing::HoldParentGate(*world, ParentGate::kHoldSeconds + 0.1f, kDt);
    // The held gate has already closed the picture, so this call must not report completion again;
    // `completed` below has a single entry.
    manager->OnCrossPromotionInterstitialADClosed();  // a second press at once finds nothing up
    EXPECT_EQ(links.Links(), std::vector<std::string>{"market://details?id=com.maker.bubbles"});
    EXPECT_EQ(AudioListener::volume(), 1.f);
    EXPECT_FLOAT_EQ(music.volume(), 0.1f);
    EXPECT_FLOAT_EQ(brew.volume(), 0.7f);
    EXPECT_EQ(completed, std::vector<std::string>{"Cross-promotion Interstitial"});
    EXPECT_FALSE(manager->IsInterstitialOnShow());
}

// The picture shown on the loading screen, whose tune plays at 1, and closed
// in the menu, which has put its music on the same surviving channel at 0.1:
// the menu's level is what plays afterwards, not the loading screen's.
TEST_F(CrossPromotionManagerTest, AfterThePictureEverySourcePlaysAtTheLevelItsSceneSetsNow) {
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    auto& background = world->CreateObject("Background").AddComponent<AudioSource>();
    auto& ambience = world->CreateObject("Ambience").AddComponent<AudioSource>();
    background.SetVolume(1);  // the loading tune
    ambience.SetVolume(0.6f);
    // Goes through both ways of ending the picture, since each has to lift the quiet.
    for (bool byPress : {false, true}) {
        SCOPED_TRACE(byPress ? "pressed" : "closed");
        ASSERT_TRUE(provider->ShowInterstitialAd({}, {}, {}));
        background.SetVolume(0.1f);  // the menu's music, started under the picture
        auto& later = world->CreateObject("Later").AddComponent<AudioSource>();  // a scene's own, new source
        later.SetVolume(0.4f);
        EXPECT_EQ(AudioListener::volume(), 0.f);
        Tick();
        if (byPress) {
            manager->OnCrossPromotionInterstitialADClicked();
            // A press alone does not end the picture; it goes, and the sound returns, once the
            // gate has been held.
            testing::HoldParentGate(*world, ParentGate::kHoldSeconds + 0.1f, kDt);
        } else
            manager->OnCrossPromotionInterstitialADClosed();
        EXPECT_FLOAT_EQ(background.volume(), 0.1f);
        EXPECT_FLOAT_EQ(ambience.volume(), 0.6f);
        EXPECT_FLOAT_EQ(later.volume(), 0.4f);
        EXPECT_EQ(AudioListener::volume(), 1.f);
        // Back to the loading level and without the extra source, so the second round starts as
        // the first did.
        background.SetVolume(1);
        Destroy(later.gameObject());
        Tick();
    }
    // A manager that goes while its picture is up does not leave the game silent.
    ASSERT_TRUE(provider->ShowInterstitialAd({}, {}, {}));
    // Destroys the manager with its picture still up. The listener's volume outlives the world, so
    // the manager has to restore it on its way out.
    world.reset();
    EXPECT_EQ(AudioListener::volume(), 1.f);
}

TEST_F(CrossPromotionManagerTest, AKindWithEveryEntryLeftOutShowsNothing) {
    // The entries are the game itself, an id with a space and an empty id. None is usable, and the
    // list has no banner part.
    server.Route("/list.json", Ok(R"({"interstitialGamesList": {"interstitialDataList": [{"storeID": "com.toybrew.game"},
        {"storeID": "a b"}, {"storeID": ""}]}})"));
    provider->Initialize();
    // Waits for the interstitials alone, because this list says nothing about banners. Loaded must
    // become true even with nothing to show, or callers would wait for ever.
    ASSERT_TRUE(RunUntil([this] { return manager->IsCrossPromotionInterstitialIsLoaded(); }));
    EXPECT_FALSE(provider->CheckInterstitialIsAvailable());
    EXPECT_FALSE(provider->ShowInterstitialAd({}, {}, {}));
    // Asks the manager directly too, so the refusal does not depend on the provider's own check.
    EXPECT_FALSE(manager->ShowCrossPromotionInterstitialAD({}, {}, {}));
    EXPECT_FALSE(manager->IsInterstitialOnShow());
    EXPECT_EQ(Cache().List("Interstitial*"), std::vector<std::string>{});
}

struct Rotation {
    const char* what;
    // The value written into the list; `period` is the number of seconds between banners that must
    // follow from it, so 0 has to give 10.
    int refreshTime;
    float period;
};

class CrossPromotionBannerTest : public CrossPromotionManagerTest, public ::testing::WithParamInterface<Rotation> {};

TEST_P(CrossPromotionBannerTest, RotatesOncePerPeriodHoweverOftenAskedFor) {
    std::string changed = list;
    // 22 is the length of the text searched for: 19 for the quoted name, then the colon, the space
    // and the digit. The two must change together.
    changed.replace(changed.find("\"bannerRefreshTime\": 3"), 22,
                    "\"bannerRefreshTime\": " + std::to_string(GetParam().refreshTime));
    server.Route("/list.json", Ok(changed));
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    int shown = 0;
    Image* banner = manager->_bannerADGameObject.Get();
    ASSERT_TRUE(banner);
    banner->gameObject().AddComponent<Appearances>().count = &shown;
    // Zeroed after the component is attached, so only appearances from here on are counted.
    shown = 0;
    provider->ShowBannerAd({}, {}, {});
    provider->ShowHideBanner();  // asked again: one rotation still
    Seconds(0.15f);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(banner->gameObject().activeSelf());
    // With a period of 3 s, the banner comes up at once and again after about 3 s and 6 s, which
    // makes 3. A second rotation started by the repeated request would push the count higher.
    Seconds(GetParam().period * 2);
    EXPECT_EQ(shown, 3);
    provider->HideBanner();
    // Two more periods with the count still at 3 show that hiding stops the rotation and not just
    // the banner on screen.
    Seconds(GetParam().period * 2);
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(banner->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Periods, CrossPromotionBannerTest,
                         ::testing::Values(Rotation{"FromTheList", 3, 3.f}, Rotation{"ZeroMeansTenSeconds", 0, 10.f}),
                         [](const auto& info) { return std::string(info.param.what); });

// The banner's store page, like the picture's, waits for a grown-up.
TEST_F(CrossPromotionManagerTest, APressOnTheBannerOpensItsStorePageOnceAGrownUpHasHeldTheGate) {
    provider->Initialize();
    ASSERT_TRUE(Loaded());
    provider->ShowBannerAd({}, {}, {});
    // Three frames let the banner come up, so that there is a current index to read.
    Seconds(0.15f);
    // The banner may turn to another game during the hold; the one pressed opens.
    const std::string pressed = manager->bannerStoreID[size_t(manager->_currentBannerADIndex)];
    manager->OnCrossPromotionBannerClicked();
    EXPECT_TRUE(links.Links().empty());
    EXPECT_TRUE(ParentGate::IsOpen());
    testing::HoldParentGate(*world, ParentGate::kHoldSeconds + 0.1f, kDt);
    EXPECT_EQ(links.Links(), std::vector<std::string>{"market://details?id=" + pressed});
}

TEST_F(CrossPromotionManagerTest, AnAccountThatIsNotAFolderNameLeavesTheChannelIdle) {
    // Joined to the cache path, this name would climb out of CrossPromotionData and land beside
    // it. It is set before Initialize, which is where it must be refused.
    manager->_accountName = "../GooglePlay";
    LogCapture log;
    provider->Initialize();
    // Twenty frames in which a request would have gone out if the channel had started.
    Seconds(1);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "CrossPromotion: the account name \"../GooglePlay\" is not a plain folder name; cross "
                             "promotion stays idle"));
    // Not even the parent folder may appear, so the name must be checked before anything is
    // created on disk.
    EXPECT_FALSE(DataFolder(data.Path()).Subfolder("CrossPromotionData")->FolderExists());
}

}  // namespace
}  // namespace tb

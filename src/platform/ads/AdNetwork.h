#pragma once
// The ad network as the game's ads provider sees it. No real network can be
// reached from here, so this one is simulated: it fills, fails or dawdles as
// its mode says (AdNetworkMode.h has the --ads grammar), and shows its own
// "Test ad" panels. It behaves like the real thing where the game can tell:
// every answer and event is raised later, on the main thread, in the frame
// loop (at the start of a frame), after a latency counted on the game clock;
// nothing ever calls back from inside the call that asked. A world without a
// network drops requests with a warning and never answers.
//
// Sections: set-up; behaviour; the screen (overlay seam and presses); record.
//
//   AdNetwork::Install(world, *AdNetworkMode::Parse("interstitial=no-fill"));
//   AdNetwork::Current()->Initialize([](const InitializationStatus* s) { ... });
//   InterstitialAd::Load(id, AdRequest{}, [](std::shared_ptr<InterstitialAd> ad,
//                                          std::optional<AdError> error) { ... });
//
// The ad kinds are BannerView, InterstitialAd, RewardedAd and AppOpenAd.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdNetworkMode.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/World.h"

namespace tb {

class BannerView;
class FullScreenAd;

// Seconds of game time the network takes.
struct AdNetworkTimings {
    double initialise = 0.3;         // Initialize until its answer
    double load = 0.5;               // a fill or no-fill answer
    double error = 0.2;              // an error answer
    double slow = 6.0;               // a slow answer (and init=slow)
    double show = 0.1;               // Show until opened, impression and paid (or a failure to show)
    double rewardCountdown = 5.0;    // a rewarded ad's countdown to its reward
    double fullScreenExpiry = 3600;  // an interstitial or rewarded ad stays showable this long
    double appOpenExpiry = 4 * 3600;
};

// One load the network was asked for.
struct AdLoadRecord {
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;
    AdBehaviour behaviour = AdBehaviour::Fill;
    double time = 0;
    bool operator==(const AdLoadRecord&) const = default;
};

class AdNetwork : public EngineSystem {
public:
    using InitCallback = std::function<void(const InitializationStatus* status)>;

    AdNetwork(World& world, AdNetworkMode mode = {}, AdNetworkTimings timings = {});
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Adds a network to the world and returns it; a world that has one keeps it.
    static AdNetwork& Install(World& world, AdNetworkMode mode = {}, AdNetworkTimings timings = {});
    // The current world's network, or nullptr.
    static AdNetwork* Current();

    // ---- Set-up ----
    // Starts the network. The answer comes after the init latency: a status,
    // or nullptr when initialisation failed (init=error). Loads work whether
    // or not it was called, as they do on a device.
    void Initialize(InitCallback onDone);
    bool initialized() const { return initialized_; }
    // Kept for the provider's set-up; a desktop has no background to pause in,
    // and events are raised in the frame loop either way.
    void SetAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
    bool appPauseOnBackground() const { return pauseOnBackground_; }
    void SetRaiseAdEventsOnMainThread(bool onMainThread) { eventsOnMainThread_ = onMainThread; }
    bool raiseAdEventsOnMainThread() const { return eventsOnMainThread_; }
    void SetRequestConfiguration(RequestConfiguration configuration) { configuration_ = std::move(configuration); }
    const RequestConfiguration& requestConfiguration() const { return configuration_; }

    // ---- Behaviour ----
    // Applies to loads asked for from now on.
    void SetMode(AdNetworkMode mode) { mode_ = std::move(mode); }
    const AdNetworkMode& mode() const { return mode_; }
    void SetTimings(AdNetworkTimings timings) { timings_ = timings; }
    const AdNetworkTimings& timings() const { return timings_; }

    // ---- The screen ----
    // Whether a full-screen test ad covers the game (from Show until it is
    // closed); input belongs to the ad meanwhile.
    bool coveringScreen() const { return showing_.has_value(); }
    // The same for the current world's network; false without one.
    static bool IsAdCoveringScreen();
    // What is on the screen now.
    AdScreen Screen() const;
    // Tells `overlay` of every change of the picture, starting with the
    // current one. Not owned: clear it (nullptr) before it goes.
    void SetOverlay(AdOverlay* overlay);
    // A press on a part named in AdOverlayNames: kCloseButton closes the
    // full-screen ad, kAdButton clicks it, kBanner clicks the newest banner
    // on show. False when that part is not on the screen.
    bool PressButton(std::string_view name);
    // Closes the full-screen ad: it reports closed in the next frame; a
    // rewarded ad closed before its countdown ran out grants nothing.
    bool CloseFullScreenAd();
    // A click on the full-screen ad; it reports clicked.
    bool ClickFullScreenAd();
    // A click on a banner on show: it reports clicked, then its landing page
    // opening and closing.
    bool ClickBanner(int bannerId);

    // ---- Record ----
    // Every load asked for, in order.
    const std::vector<AdLoadRecord>& Loads() const { return loads_; }
    // Answers and events still to come.
    int pendingEventCount() const { return int(pending_.size()); }

    void OnInput(World& world) override;

private:
    friend class BannerView;
    friend class FullScreenAd;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class AppOpenAd;

    // A liveness handle: ads keep it and find their network through it while
    // the network lives.
    using Handle = std::weak_ptr<AdNetwork*>;
    static AdNetwork* From(const Handle& handle);
    Handle handle() const { return self_; }

    struct Event {
        double due;
        std::uint64_t order;
        std::function<void()> fire;
    };
    // The outcome of a load, handed to the kind that asked.
    struct LoadAnswer {
        AdKind kind;
        std::string adUnitId;
        AdBehaviour behaviour;
        std::optional<AdError> error;  // set: the load failed
        ResponseInfo response;
        double expiresAt;
        Handle network;
    };
    using LoadCallback = std::function<void(const LoadAnswer&)>;
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(Reward)> onReward;
        double rewardAt = 0;
        bool rewarded = false;
        bool rewardGranted = false;
    };

    // What a test ad of this kind reports as paid.
    static AdValue PaidValue(AdKind kind);
    double Now() const;
    void Post(double latency, std::function<void()> fire);
    // Asks the current network for one load; `answer` runs in the frame loop
    // after the latency. Without a network: a warning, and no answer ever.
    static void RequestLoad(AdKind kind, const std::string& adUnitId, LoadCallback answer);
    void Load(AdKind kind, const std::string& adUnitId, LoadCallback answer);
    void Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward);
    void Forget(const FullScreenAd& ad);
    void AddBanner(const std::shared_ptr<BannerView>& banner);
    void NotifyIfChanged();
    void RunCountdown();

    World& world_;
    std::shared_ptr<AdNetwork*> self_;
    AdNetworkMode mode_;
    AdNetworkTimings timings_;
    RequestConfiguration configuration_;
    bool initialized_ = false;
    bool pauseOnBackground_ = false;
    bool eventsOnMainThread_ = false;
    std::vector<Event> pending_;
    std::uint64_t nextOrder_ = 0;
    int nextResponse_ = 1;
    int nextBannerId_ = 1;
    std::optional<Showing> showing_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    AdOverlay* overlay_ = nullptr;
    AdScreen lastScreen_;
    std::vector<AdLoadRecord> loads_;
};

}  // namespace tb

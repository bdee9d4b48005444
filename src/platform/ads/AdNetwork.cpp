/*
 * Plays the part of an ad network with test ads, driven by the world's clock. Loads, set-up
 * answers and ad events are queued by Post, and OnInput fires the due ones once a frame, so
 * callers get their callbacks later and not inside their own call. At most one full-screen ad is
 * up at a time, held in showing_, which the countdown, the buttons and the screen snapshot all
 * read. Each change of that snapshot is passed to the overlay, whose presses come back through
 * PressButton.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

// A wait is due when the clock has reached it within this much (as routines).
constexpr double kTimeEpsilon = 1e-6;

constexpr std::string_view kAdapterName = "TestAdapter";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// self_ is a shared pointer to this object's address. Ads and banners hold handles to it, which
// lock only while the network exists.
AdNetwork::AdNetwork(World& world, AdNetworkMode mode, AdNetworkTimings timings)
    : world_(world), self_(std::make_shared<AdNetwork*>(this)), mode_(std::move(mode)), timings_(timings) {}

AdNetwork::~AdNetwork() {
    // Ads that outlive the network find it gone from here on.
    self_.reset();
}

AdNetwork& AdNetwork::Install(World& world, AdNetworkMode mode, AdNetworkTimings timings) {
    // A network already installed is returned as it is, and the mode and timings passed in are
    // then ignored.
    if (AdNetwork* existing = world.GetSystem<AdNetwork>()) return *existing;
    return world.AddSystem(std::make_unique<AdNetwork>(world, std::move(mode), timings));
}

AdNetwork* AdNetwork::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<AdNetwork>() : nullptr;
}

AdNetwork* AdNetwork::From(const Handle& handle) {
    // Once the destructor has reset self_, the lock fails and the caller gets null instead of a
    // dangling pointer.
    const auto alive = handle.lock();
    return alive ? *alive : nullptr;
}

bool AdNetwork::IsAdCoveringScreen() {
    const AdNetwork* network = Current();
    return network && network->coveringScreen();
}

AdValue AdNetwork::PaidValue(AdKind kind) {
    // Millionths of a dollar per test ad: banner, interstitial, rewarded, app-open.
    constexpr std::int64_t kMicros[kAdKindCount] = {250, 4000, 9000, 3000};
    // The table is indexed by the kind's value, so its order must match the enum. An
    // interstitial's 4000 is 0.004 dollars.
    return {AdValue::Precision::Estimated, kMicros[std::size_t(kind)], "USD"};
}

double AdNetwork::Now() const { return world_.time().time; }

void AdNetwork::Post(double latency, std::function<void()> fire) {
    // The running order number settles ties between events due at the same moment, and a negative
    // latency counts as 0.
    pending_.push_back({Now() + std::max(0.0, latency), nextOrder_++, std::move(fire)});
}

// ---- Set-up ----

void AdNetwork::Initialize(InitCallback onDone) {
    // Read now and captured, so the answer follows the mode at the time of the request. Error is
    // the one behaviour that fails set-up; the others end up initialised.
    const AdBehaviour behaviour = mode_.init;
    const double latency = behaviour == AdBehaviour::Slow ? timings_.slow : timings_.initialise;
    Post(latency, [this, behaviour, latency, onDone = std::move(onDone)] {
        if (behaviour == AdBehaviour::Error) {
            // Failure is reported as a null status, and initialized_ is not set.
            if (onDone) onDone(nullptr);
            return;
        }
        initialized_ = true;
        InitializationStatus status;
        status.adapters[std::string(kAdapterName)] = {AdapterStatus::State::Ready, "Test ads", latency};
        if (onDone) onDone(&status);
    });
}

// ---- Loads ----

void AdNetwork::RequestLoad(AdKind kind, const std::string& adUnitId, LoadCallback answer) {
    if (AdNetwork* network = Current()) {
        network->Load(kind, adUnitId, std::move(answer));
        return;
    }
    // The answer is dropped here, so a caller must not wait for it.
    Log::Warning("AdNetwork: no ad network is running; the " + std::string(ToString(kind)) + " load for " +
                 Quoted(adUnitId) + " gets no answer");
}

void AdNetwork::Load(AdKind kind, const std::string& adUnitId, LoadCallback answer) {
    const AdBehaviour behaviour = mode_.For(kind, adUnitId);
    // Each request is recorded as it comes in, before its outcome is known, so failing loads are
    // in the list too.
    loads_.push_back({kind, adUnitId, behaviour, Now()});
    LoadAnswer a{kind, adUnitId, behaviour, std::nullopt, {}, 0, handle()};
    double latency = timings_.load;
    // An empty id is tested first and fails whatever the mode says. ShowError matches none of
    // these branches, so such a load succeeds and the failure comes in Show.
    if (adUnitId.empty()) {
        a.error = AdError{AdErrorCode::InvalidRequest, "Invalid ad unit id."};
        latency = timings_.error;
    } else if (behaviour == AdBehaviour::NoFill) {
        a.error = AdError{AdErrorCode::NoFill, "No fill."};
    } else if (behaviour == AdBehaviour::Error) {
        a.error = AdError{AdErrorCode::Network, "Network error."};
        latency = timings_.error;
    } else if (behaviour == AdBehaviour::Slow) {
        latency = timings_.slow;
    }
    Post(latency, [this, a = std::move(a), answer = std::move(answer)]() mutable {
        if (!a.error) {
            // The response number and the expiry are set when the answer fires, not when the load
            // was asked for. Asked for at 10 s with a latency of 1 s, an ad's lifetime counts from
            // 11 s.
            a.response = {"test-" + std::string(ToString(a.kind)) + "-" + std::to_string(nextResponse_++),
                          std::string(kAdapterName)};
            a.expiresAt = Now() + (a.kind == AdKind::AppOpen ? timings_.appOpenExpiry : timings_.fullScreenExpiry);
        }
        if (answer) answer(a);
    });
}

// ---- Full-screen ads ----

void AdNetwork::Show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward) {
    // Just a warning: the events below skip destroyed ads, so no callback could report this
    // refusal.
    if (ad->destroyed_) {
        Log::Warning("AdNetwork: a destroyed " + std::string(ToString(ad->kind_)) + " ad cannot be shown");
        return;
    }
    std::optional<AdError> refused;
    // The first matching reason wins. Showing the ad that is already up gives AnotherAdShowing,
    // since this test comes before the one on shown_.
    if (showing_) {
        refused = AdError{AdErrorCode::AnotherAdShowing, "Another ad is already showing."};
    } else if (ad->shown_) {
        refused = AdError{AdErrorCode::AlreadyShown, "The ad has already been shown."};
    } else if (Now() >= ad->expiresAt_ - kTimeEpsilon) {
        refused = AdError{AdErrorCode::Expired, "The ad has expired."};
    } else if (ad->behaviour_ == AdBehaviour::ShowError) {
        refused = AdError{AdErrorCode::Internal, "The test ad could not be shown."};
    }
    // The queued event shares ownership of the ad, so the ad exists when it fires, and destroyed_
    // is tested at that moment because the ad may have been destroyed while waiting.
    const auto event = [this, ad](double latency, auto fire) {
        Post(latency, [ad, fire] {
            if (!ad->destroyed_) fire(*ad);
        });
    };
    if (refused) {
        event(timings_.show, [e = *refused](FullScreenAd& a) {
            if (a.onAdFullScreenContentFailed) a.onAdFullScreenContentFailed(e);
        });
        return;
    }

    // Marked at once and not when the opened event fires, so the ad counts as used from this call
    // on.
    ad->shown_ = true;
    Showing showing{ad, std::move(onReward)};
    showing.rewarded = ad->kind_ == AdKind::Rewarded;
    // The countdown starts with the call to Show, not with the opened event that follows
    // timings_.show later.
    showing.rewardAt = Now() + timings_.rewardCountdown;
    showing_ = std::move(showing);
    // Opened, impression and paid share one latency, so they are due together and fire in the
    // order they are posted here.
    event(timings_.show, [](FullScreenAd& a) {
        if (a.onAdFullScreenContentOpened) a.onAdFullScreenContentOpened();
    });
    event(timings_.show, [](FullScreenAd& a) {
        if (a.onAdImpressionRecorded) a.onAdImpressionRecorded();
    });
    event(timings_.show, [](FullScreenAd& a) {
        if (a.onAdPaid) a.onAdPaid(PaidValue(a.kind()));
    });
    // The overlay learns of the ad now, ahead of the opened callback.
    NotifyIfChanged();
}

void AdNetwork::Forget(const FullScreenAd& ad) {
    // Compared by address, so forgetting an ad that is not on screen changes nothing. No closed
    // event is posted on this path.
    if (showing_ && showing_->ad.get() == &ad) {
        showing_.reset();
        NotifyIfChanged();
    }
}

bool AdNetwork::CloseFullScreenAd() {
    if (!showing_) return false;
    // The ad is taken out before showing_ is reset, so the closed event can still reach it. A
    // rewarded ad closed before its countdown ends gives no reward, because RunCountdown then
    // finds nothing showing.
    std::shared_ptr<FullScreenAd> ad = std::move(showing_->ad);
    showing_.reset();
    Post(0, [ad] {
        if (!ad->destroyed_ && ad->onAdFullScreenContentClosed) ad->onAdFullScreenContentClosed();
    });
    NotifyIfChanged();
    return true;
}

bool AdNetwork::ClickFullScreenAd() {
    if (!showing_) return false;
    // A click leaves the ad on screen; only the clicked event is queued.
    Post(0, [ad = showing_->ad] {
        if (!ad->destroyed_ && ad->onAdClicked) ad->onAdClicked();
    });
    return true;
}

void AdNetwork::RunCountdown() {
    if (!showing_ || !showing_->rewarded || showing_->rewardGranted) return;
    if (Now() < showing_->rewardAt - kTimeEpsilon) return;
    // Set before the callback runs, so the reward is given once per showing.
    showing_->rewardGranted = true;
    // Copies are taken because the callback may close the ad, which resets showing_ while it would
    // still be in use.
    const std::shared_ptr<FullScreenAd> ad = showing_->ad;
    const std::function<void(Reward)> onReward = showing_->onReward;
    if (!ad->destroyed_ && onReward) onReward(RewardedAd::TestReward());
}

// ---- Banners ----

void AdNetwork::AddBanner(const std::shared_ptr<BannerView>& banner) {
    // The network assigns the id that ClickBanner and the screen snapshot use. The list holds weak
    // pointers, so being in it does not keep a banner alive.
    banner->id_ = nextBannerId_++;
    banner->network_ = handle();
    banners_.push_back(banner);
}

bool AdNetwork::ClickBanner(int bannerId) {
    for (const auto& weak : banners_) {
        const std::shared_ptr<BannerView> banner = weak.lock();
        // Skips banners that are gone, have another id or are off screen; if none is left, the
        // click returns false.
        if (!banner || banner->id_ != bannerId || !banner->onScreen()) continue;
        // Holds the banner weakly, so a queued event does not keep it alive and is dropped if the
        // banner has gone.
        const auto event = [this, w = std::weak_ptr<BannerView>(banner)](double latency, auto fire) {
            Post(latency, [w, fire] {
                if (auto b = w.lock(); b && !b->destroyed_) fire(*b);
            });
        };
        event(0, [](BannerView& b) {
            if (b.onAdClicked) b.onAdClicked();
        });
        event(0, [](BannerView& b) {
            if (b.onAdFullScreenContentOpened) b.onAdFullScreenContentOpened();
        });
        // The landing page opens and the player comes straight back.
        event(timings_.show, [](BannerView& b) {
            if (b.onAdFullScreenContentClosed) b.onAdFullScreenContentClosed();
        });
        return true;
    }
    return false;
}

// ---- The screen ----

AdScreen AdNetwork::Screen() const {
    AdScreen screen;
    if (showing_) {
        const FullScreenAd& ad = *showing_->ad;
        screen.fullScreen = true;
        screen.kind = ad.kind_;
        screen.adUnitId = ad.adUnitId_;
        screen.rewarded = showing_->rewarded;
        screen.rewardGranted = showing_->rewardGranted;
        // Rounds up, so with 1.8 s to go the screen shows 2. The epsilon brings it to 0 at the
        // same moment RunCountdown grants the reward.
        if (showing_->rewarded && !showing_->rewardGranted)
            screen.secondsLeft = std::max(0, int(std::ceil(showing_->rewardAt - Now() - kTimeEpsilon)));
    }
    for (const auto& weak : banners_)
        if (const auto banner = weak.lock(); banner && banner->onScreen())
            screen.banners.push_back(
                {banner->id_, banner->adUnitId_, banner->size_, banner->position_, banner->x_, banner->y_});
    return screen;
}

void AdNetwork::SetOverlay(AdOverlay* overlay) {
    overlay_ = overlay;
    // A new overlay is told the whole current state at once, since later calls come only on a
    // change. Null detaches the overlay.
    lastScreen_ = Screen();
    if (overlay_) overlay_->OnAdScreenChanged(lastScreen_);
}

void AdNetwork::NotifyIfChanged() {
    AdScreen screen = Screen();
    if (screen == lastScreen_) return;
    // Stored before the overlay is told, so a nested call from its handler compares with the new
    // state.
    lastScreen_ = std::move(screen);
    if (overlay_) {
        const AdScreen told = lastScreen_;  // the overlay may press a button meanwhile
        overlay_->OnAdScreenChanged(told);
    }
}

bool AdNetwork::PressButton(std::string_view name) {
    if (name == AdOverlayNames::kCloseButton) return CloseFullScreenAd();
    if (name == AdOverlayNames::kAdButton) return ClickFullScreenAd();
    if (name == AdOverlayNames::kBanner) {
        const AdScreen screen = Screen();
        // Under a full-screen ad no banner can be pressed.
        if (screen.fullScreen || screen.banners.empty()) return false;
        // With several banners on screen, the press goes to the one added last.
        return ClickBanner(screen.banners.back().id);
    }
    return false;
}

// ---- The frame ----

void AdNetwork::OnInput(World&) {
    // Banners whose owners have let go are removed from the list here, once a frame.
    banners_.erase(std::remove_if(banners_.begin(), banners_.end(), [](const auto& w) { return w.expired(); }),
                   banners_.end());
    if (!pending_.empty()) {
        // Only what was asked for before this frame fires in it, earliest first.
        const double now = Now();
        // Splits the queue into due events first and the rest after, within the same epsilon used
        // for the other waits.
        auto later = std::stable_partition(pending_.begin(), pending_.end(),
                                           [&](const Event& e) { return e.due <= now + kTimeEpsilon; });
        // Due events move to a list of their own because a callback may call Post and grow
        // pending_. Such an event, even with latency 0, waits for the next frame.
        std::vector<Event> due(std::make_move_iterator(pending_.begin()), std::make_move_iterator(later));
        pending_.erase(pending_.begin(), later);
        std::sort(due.begin(), due.end(),
                  [](const Event& a, const Event& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        for (Event& e : due) e.fire();
    }
    // Runs after the events, so an ad taken down by one of them this frame gets no reward.
    RunCountdown();
    // Catches changes that made no call of their own, such as a banner added or a countdown second
    // gone by.
    NotifyIfChanged();
}

}  // namespace tb

/*
 * Runs a banner's life from creation through loading, showing and hiding to destruction. Work that
 * finishes later holds only a weak reference, so a pending answer or event does not keep a banner
 * alive. Changes made by Show, Hide, Destroy and the destructor are passed to the network, which
 * compares the picture. After Destroy the object may still be referenced, but it ignores further
 * calls and raises no more events.
 */
#include "platform/ads/BannerView.h"

#include "platform/core/Log.h"

namespace tb {

BannerView::BannerView(Key, std::string adUnitId, AdSize size, AdPosition position, int x, int y)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), x_(x), y_(y) {}

std::shared_ptr<BannerView> BannerView::Make(std::string adUnitId, AdSize size, AdPosition position, int x, int y) {
    auto banner = std::make_shared<BannerView>(Key{}, std::move(adUnitId), size, position, x, y);
    if (AdNetwork* network = AdNetwork::Current()) {
        network->AddBanner(banner);
    } else {
        Log::Warning("AdNetwork: no ad network is running; the banner for \"" + banner->adUnitId_ +
                     "\" stays empty");
    }
    return banner;
}

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
    return Make(std::move(adUnitId), size, position, 0, 0);
}

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, int x, int y) {
    return Make(std::move(adUnitId), size, AdPosition::Custom, x, y);
}

BannerView::~BannerView() {
    // Gone from the screen with the last reference.
    if (AdNetwork* network = AdNetwork::From(network_)) network->NotifyIfChanged();
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) {
        Log::Warning("AdNetwork: a destroyed banner cannot load");
        return;
    }
    AdNetwork* network = AdNetwork::From(network_);
    if (!network) {
        Log::Warning("AdNetwork: no ad network is running; the banner for \"" + adUnitId_ + "\" gets no answer");
        return;
    }
    // Numbers each request so only the newest is answered: after two quick calls the counter is 2,
    // and the answer carrying 1 is dropped.
    const int generation = ++loadGeneration_;
    network->Load(AdKind::Banner, adUnitId_,
                  [weak = weak_from_this(), generation](const AdNetwork::LoadAnswer& answer) {
                      const std::shared_ptr<BannerView> self = weak.lock();
                      // A destroyed banner, or one that asked again since, takes no answer.
                      if (!self || self->destroyed_ || generation != self->loadGeneration_) return;
                      if (answer.error) {
                          // A failure leaves the loaded state alone, so an ad from an earlier load
                          // stays in place.
                          if (self->onBannerAdLoadFailed) self->onBannerAdLoadFailed(*answer.error);
                          return;
                      }
                      self->loaded_ = true;
                      self->response_ = answer.response;
                      // Set before the handler runs, so a Show called from inside it can already
                      // record the impression; the call below then finds nothing due.
                      self->impressionDue_ = true;
                      if (self->onBannerAdLoaded) self->onBannerAdLoaded();
                      self->RecordImpressionIfDue();
                  });
}

void BannerView::RecordImpressionIfDue() {
    AdNetwork* network = AdNetwork::From(network_);
    // While the banner is off screen the impression stays due, and a later Show picks it up.
    if (!network || !impressionDue_ || !onScreen()) return;
    // Cleared before posting, so each successful load yields at most one impression and one paid
    // event, however often the banner is hidden and shown.
    impressionDue_ = false;
    const double latency = network->timings().show;
    // Liveness and the handler are checked when the event fires, so a handler set in the meantime
    // is still called.
    network->Post(latency, [weak = weak_from_this()] {
        if (auto self = weak.lock(); self && !self->destroyed_ && self->onAdImpressionRecorded)
            self->onAdImpressionRecorded();
    });
    network->Post(latency, [weak = weak_from_this()] {
        if (auto self = weak.lock(); self && !self->destroyed_ && self->onAdPaid)
            self->onAdPaid(AdNetwork::PaidValue(AdKind::Banner));
    });
}

void BannerView::Show() {
    if (destroyed_) return;
    visible_ = true;
    // Covers a banner whose ad arrived while it was hidden.
    RecordImpressionIfDue();
    if (AdNetwork* network = AdNetwork::From(network_)) network->NotifyIfChanged();
}

void BannerView::Hide() {
    if (destroyed_) return;
    visible_ = false;
    if (AdNetwork* network = AdNetwork::From(network_)) network->NotifyIfChanged();
}

void BannerView::Destroy() {
    if (destroyed_) return;
    // Set before notifying, so the network sees the banner as already gone.
    destroyed_ = true;
    if (AdNetwork* network = AdNetwork::From(network_)) network->NotifyIfChanged();
}

}  // namespace tb

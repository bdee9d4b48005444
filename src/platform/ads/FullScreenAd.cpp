/*
 * Turns a filled load answer into an ad for one show, reaching its network through a handle that
 * is looked up afresh at each use, because the network may be gone before the ad is.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/core/Log.h"

namespace tb {

FullScreenAd::FullScreenAd(const AdNetwork::LoadAnswer& answer)
    : kind_(answer.kind),
      adUnitId_(answer.adUnitId),
      behaviour_(answer.behaviour),
      response_(answer.response),
      expiresAt_(answer.expiresAt),
      network_(answer.network) {}

bool FullScreenAd::CanShowAd() const {
    const AdNetwork* network = AdNetwork::From(network_);
    // The margin makes an ad that expires at 100 count as expired from 99.999999 on.
    return network && !shown_ && !destroyed_ && network->Now() < expiresAt_ - 1e-6;
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    // Set before Forget, so a second Destroy, even one made during that call, returns at once.
    destroyed_ = true;
    if (AdNetwork* network = AdNetwork::From(network_)) network->Forget(*this);
}

void FullScreenAd::ShowOnScreen(std::function<void(Reward)> onReward) {
    AdNetwork* network = AdNetwork::From(network_);
    if (!network) {
        Log::Warning("AdNetwork: the network of this " + std::string(ToString(kind_)) + " ad is gone; not shown");
        return;
    }
    network->Show(shared_from_this(), std::move(onReward));
}

}  // namespace tb

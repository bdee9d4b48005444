#pragma once
// A full-screen ad shown between two moments of play.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/FullScreenAd.h"

namespace tb {

class InterstitialAd : public FullScreenAd {
public:
    // Gets the ad, or the error; never both (a network could send neither).
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;

    // Asks the current network for an interstitial; the answer comes in the
    // frame loop after the mode's latency.
    static void Load(std::string adUnitId, const AdRequest& request, LoadCallback onLoaded);

    // Puts it over the game until it is closed; see FullScreenAd for the events.
    void Show();

private:
    friend class AdNetwork;
    explicit InterstitialAd(const AdNetwork::LoadAnswer& answer) : FullScreenAd(answer) {}
};

}  // namespace tb

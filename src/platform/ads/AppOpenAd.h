#pragma once
// A full-screen ad shown when the game is opened or comes back to the front.
// It stays showable longer than the other kinds (AdNetworkTimings).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/FullScreenAd.h"

namespace tb {

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

    // Asks for an app-open ad made for `orientation`.
    static void Load(std::string adUnitId, AdOrientation orientation, const AdRequest& request,
                     LoadCallback onLoaded);

    void Show();
    AdOrientation orientation() const { return orientation_; }

private:
    friend class AdNetwork;
    AppOpenAd(const AdNetwork::LoadAnswer& answer, AdOrientation orientation)
        : FullScreenAd(answer), orientation_(orientation) {}

    AdOrientation orientation_;
};

}  // namespace tb

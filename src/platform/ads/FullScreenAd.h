#pragma once
// What interstitial, rewarded and app-open ads share: an ad that was loaded
// for an ad unit id, can be shown once over the whole game, and reports what
// happens to it through its events. Every event runs on the main thread in
// the frame loop; a destroyed ad reports nothing more.
//
// Events of one show, in order: opened, impression, paid (a short latency
// after Show), clicked (for every click on the ad), closed (the frame after
// the close button). A show that cannot happen reports failed instead.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdTypes.h"

namespace tb {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdKind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    const ResponseInfo& GetResponseInfo() const { return response_; }

    // Whether Show would put it on the screen: not shown before, not
    // destroyed, not expired, and its network still running. (Another ad on
    // the screen makes the show fail all the same.)
    bool CanShowAd() const;
    // Takes it off the screen if it is up and stops all its events.
    void Destroy();
    bool destroyed() const { return destroyed_; }
    bool shown() const { return shown_; }

    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

protected:
    // A filled load's answer makes the ad.
    explicit FullScreenAd(const AdNetwork::LoadAnswer& answer);
    // Puts the ad on the screen (or reports why not); `onReward` is a
    // rewarded ad's reward callback.
    void ShowOnScreen(std::function<void(Reward)> onReward);

private:
    friend class AdNetwork;

    AdKind kind_;
    std::string adUnitId_;
    AdBehaviour behaviour_;
    ResponseInfo response_;
    double expiresAt_;
    AdNetwork::Handle network_;
    bool shown_ = false;
    bool destroyed_ = false;
};

}  // namespace tb

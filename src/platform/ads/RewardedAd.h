#pragma once
// A full-screen ad that grants a reward when watched to the end: its panel
// counts down, the reward callback runs when the countdown runs out, and
// closing it before then grants nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/FullScreenAd.h"

namespace tb {

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error)>;

    // What every test ad grants.
    static Reward TestReward() { return {"Reward", 1}; }

    static void Load(std::string adUnitId, const AdRequest& request, LoadCallback onLoaded);

    // Shows it; `onUserEarnedReward` runs once, in the frame the countdown
    // runs out, if the ad is still up then.
    void Show(std::function<void(Reward)> onUserEarnedReward);
    Reward GetRewardItem() const { return TestReward(); }

private:
    friend class AdNetwork;
    explicit RewardedAd(const AdNetwork::LoadAnswer& answer) : FullScreenAd(answer) {}
};

}  // namespace tb

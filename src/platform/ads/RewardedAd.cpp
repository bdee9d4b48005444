/*
 * Wraps a filled rewarded load in an ad for the caller, passes a failed one on as an error, and
 * hands the reward callback to the show path of the base class.
 */
#include "platform/ads/RewardedAd.h"

namespace tb {

void RewardedAd::Load(std::string adUnitId, const AdRequest&, LoadCallback onLoaded) {
    AdNetwork::RequestLoad(AdKind::Rewarded, adUnitId,
                           [onLoaded = std::move(onLoaded)](const AdNetwork::LoadAnswer& answer) {
                               // With no callback there is nobody to own the ad, so none is made.
                               if (!onLoaded) return;
                               if (answer.error) {
                                   onLoaded(nullptr, answer.error);
                               } else {
                                   onLoaded(std::shared_ptr<RewardedAd>(new RewardedAd(answer)), std::nullopt);
                               }
                           });
}

void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) { ShowOnScreen(std::move(onUserEarnedReward)); }

}  // namespace tb

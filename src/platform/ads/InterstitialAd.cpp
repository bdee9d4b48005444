/*
 * Turns the network's load answer into either a new ad or an error for the caller's callback, and
 * shows the ad with an empty reward callback.
 */
#include "platform/ads/InterstitialAd.h"

namespace tb {

void InterstitialAd::Load(std::string adUnitId, const AdRequest&, LoadCallback onLoaded) {
    AdNetwork::RequestLoad(AdKind::Interstitial, adUnitId,
                           [onLoaded = std::move(onLoaded)](const AdNetwork::LoadAnswer& answer) {
                               if (!onLoaded) return;
                               if (answer.error) {
                                   onLoaded(nullptr, answer.error);
                               } else {
                                   // The private constructor is out of make_shared's reach; the
                                   // shared ownership set up here is what shared_from_this in
                                   // ShowOnScreen relies on.
                                   onLoaded(std::shared_ptr<InterstitialAd>(new InterstitialAd(answer)), std::nullopt);
                               }
                           });
}

void InterstitialAd::Show() { ShowOnScreen({}); }

}  // namespace tb

/*
 * Loads app-open ads through the current network and shows them by way of the full-screen base
 * class.
 */
#include "platform/ads/AppOpenAd.h"

namespace tb {

void AppOpenAd::Load(std::string adUnitId, AdOrientation orientation, const AdRequest&, LoadCallback onLoaded) {
    AdNetwork::RequestLoad(AdKind::AppOpen, adUnitId,
                           [orientation, onLoaded = std::move(onLoaded)](const AdNetwork::LoadAnswer& answer) {
                               // With no callback nobody could own the ad, so none is made.
                               if (!onLoaded) return;
                               if (answer.error) {
                                   onLoaded(nullptr, answer.error);
                               } else {
                                   // Uses new because the constructor is private and make_shared
                                   // could not reach it.
                                   onLoaded(std::shared_ptr<AppOpenAd>(new AppOpenAd(answer, orientation)),
                                            std::nullopt);
                               }
                           });
}

void AppOpenAd::Show() { ShowOnScreen({}); }

}  // namespace tb

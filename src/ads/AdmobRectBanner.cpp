/*
 * Ties a rectangular banner to the time its component is enabled: OnEnable creates and loads a
 * view at the chosen place, and OnDisable destroys it. Each enable therefore makes a new request,
 * with the id read from the facade at that moment.
 */
#include "ads/AdmobRectBanner.h"

#include "ads/AdsManager.h"
#include "ads/AdMobAdsProvider.h"
#include "platform/ads/BannerView.h"
#include "platform/core/Log.h"

namespace tb {

// Custom takes both place and size from the component's fields; the named positions share one
// fixed size.
void AdmobRectBanner::OnEnable() {
    using P = RectBannerPosition;
    switch (rectBannerPosition) {
        case P::Top: LoadBanner(AdPosition::Top); break;
        case P::Bottom: LoadBanner(AdPosition::Bottom); break;
        case P::TopLeft: LoadBanner(AdPosition::TopLeft); break;
        case P::TopRight: LoadBanner(AdPosition::TopRight); break;
        case P::BottomLeft: LoadBanner(AdPosition::BottomLeft); break;
        case P::BottomRight: LoadBanner(AdPosition::BottomRight); break;
        case P::Center: LoadBanner(AdPosition::Center); break;
        case P::Custom: LoadCustomPositionBanner(customBannerPosition); break;
        default: Log::Error("AdmobRectBanner : banner position out of range."); break;
    }
}

void AdmobRectBanner::OnDisable() {
    if (_rectBanner) _rectBanner->Destroy();
    // Cleared so that the next enable does not destroy the same view twice.
    _rectBanner.reset();
}

namespace {
std::string RectBannerId() {
    AdsManager* facade = AdsManager::Instance.Get();
    return facade ? facade->admobRectBannerID : std::string();
}
}  // namespace

void AdmobRectBanner::LoadBanner(AdPosition adPosition) {
    if (_rectBanner) _rectBanner->Destroy();
    _rectBanner = BannerView::Create(RectBannerId(), AdSize{250, 250}, adPosition);
    // The load may finish after this component is gone, so the handler holds a Ref and tests it
    // before the call.
    Ref<AdmobRectBanner> self(this);
    _rectBanner->onBannerAdLoaded = [self] {
        if (self) self->OnBannerAdLoaded();
    };
    _rectBanner->LoadAd(AdMobAdsProvider::CreateAdRequest());
}

void AdmobRectBanner::LoadCustomPositionBanner(Vec2 customPosition) {
    if (_rectBanner) _rectBanner->Destroy();
    // The casts cut off fractions: a width of 320.9 becomes 320. The position below is treated the
    // same way.
    const AdSize size{int(customBannerSize.x), int(customBannerSize.y)};
    _rectBanner = BannerView::Create(RectBannerId(), size, int(customPosition.x), int(customPosition.y));
    Ref<AdmobRectBanner> self(this);
    _rectBanner->onBannerAdLoaded = [self] {
        if (self) self->OnBannerAdLoaded();
    };
    _rectBanner->LoadAd(AdMobAdsProvider::CreateAdRequest());
}

void AdmobRectBanner::OnBannerAdLoaded() { Log::Info("Rect Banner Loaded!"); }

}  // namespace tb

/*
 * Answers the whole provider interface with one shared helper that logs an error and gives false.
 * No ad is loaded and no state is kept, so calls may come in any order.
 */
#include "ads/AdmobMediationAdsProvider.h"

#include "platform/core/Log.h"

namespace tb {
namespace {
// Returns bool so that the show and check methods can pass it straight on; the void ones drop it.
// The callbacks given to the show methods are never run, so a caller must go by the false result.
bool NotImplemented() {
    Log::Error("Not implemented.");
    return false;
}
}  // namespace

void AdmobMediationAdsProvider::Initialize() { NotImplemented(); }
bool AdmobMediationAdsProvider::ShowBannerAd(AdCallback, AdCallback, AdCallback) { return NotImplemented(); }
bool AdmobMediationAdsProvider::ShowInterstitialAd(AdCallback, AdCallback, AdCallback) { return NotImplemented(); }
bool AdmobMediationAdsProvider::ShowRewardedAd(AdCallback, AdCallback, AdCallback) { return NotImplemented(); }
void AdmobMediationAdsProvider::LoadBannerAD() { NotImplemented(); }
void AdmobMediationAdsProvider::LoadInterstitialAD() { NotImplemented(); }
void AdmobMediationAdsProvider::LoadRewardedAD() { NotImplemented(); }
void AdmobMediationAdsProvider::LoadAppOpenAD() { NotImplemented(); }
bool AdmobMediationAdsProvider::CheckRewardIsAvailable() { return NotImplemented(); }
bool AdmobMediationAdsProvider::CheckInterstitialIsAvailable() { return NotImplemented(); }
bool AdmobMediationAdsProvider::CheckBannerIsAvailable() { return NotImplemented(); }
void AdmobMediationAdsProvider::HideBanner() { NotImplemented(); }
void AdmobMediationAdsProvider::ShowHideBanner() { NotImplemented(); }
void AdmobMediationAdsProvider::DestroyBanner() { NotImplemented(); }

}  // namespace tb

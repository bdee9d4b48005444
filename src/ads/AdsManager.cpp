#include "ads/AdsManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {

void AdsManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Destroy(gameObject());  // the first facade and its provider keep serving
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() { _adsProvider.reset(); }

bool AdsManager::AccountChosen() const {
    if (accountName != Account::None) return true;
    Log::Error("No Account Selected!");
    return false;
}

void AdsManager::ShowInterstitial(AdCallback onComplete, AdCallback onSkipped, AdCallback onFailed,
                                  const std::string& /*ironSourcePlacementID*/) {
    if (!AccountChosen() || !_adsProvider) return;
    _adsProvider->ShowInterstitialAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
}

void AdsManager::SetProvider(std::unique_ptr<IAdsProvider> provider) { _adsProvider = std::move(provider); }

}  // namespace tb

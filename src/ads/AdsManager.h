#pragma once
// The one object through which the game shows ads: it forwards each request
// to its provider once an ad account has been chosen. It lives on a surviving
// object of the splash scene.
#include <memory>
#include <string>

#include "ads/IAdsProvider.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class AdsManager : public Component {
public:
    enum class Account { GooglePlay = 0, AppStore = 1, Amazon = 2, None = 3 };

    static inline Ref<AdsManager> Instance;
    Account accountName = Account::None;

    void Awake() override;
    void OnDestroy() override;

    // The provider's interstitial. Without an account: the error "No Account
    // Selected!" and nothing; without a provider yet: nothing.
    void ShowInterstitial(AdCallback onComplete = {}, AdCallback onSkipped = {}, AdCallback onFailed = {},
                          const std::string& ironSourcePlacementID = {});

    // Hands the facade its provider (owned from then on).
    void SetProvider(std::unique_ptr<IAdsProvider> provider);
    IAdsProvider* provider() const { return _adsProvider.get(); }

private:
    bool AccountChosen() const;
    std::unique_ptr<IAdsProvider> _adsProvider;
};

}  // namespace tb

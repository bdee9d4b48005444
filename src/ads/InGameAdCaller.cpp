#include "ads/InGameAdCaller.h"

#include <string>

#include "ads/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace tb {

void InGameAdCaller::OnEnable() {
    Counter = 3;
    // A count left running from an earlier opening would close this one early.
    if (loader_) StopRoutine(loader_);
    loader_ = StartAsync(Loader());
}

Routine InGameAdCaller::Loader() {
    while (true) {
        co_await Seconds(1);
        if (Text* label = Count.Get()) label->text = std::to_string(Counter - 1);
        if (--Counter > 0) continue;
        loader_ = 0;
        if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
        gameObject().SetActive(false);
        co_return;
    }
}

}  // namespace tb

#include "ads/InGameAdCaller.h"

#include <string>

#include "ads/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace tb {

void InGameAdCaller::OnEnable() {
    if (running_) StopRoutine(running_);
    Counter = 3;
    // The first second shows no number: the count reads "2", "1", "0", and a
    // panel opened again must not show the last run's "0".
    if (Text* label = Count.Get()) label->text.clear();
    running_ = StartAsync(Loader());
}

Routine InGameAdCaller::Loader() {
    for (;;) {
        co_await Seconds(1);
        if (Text* label = Count.Get()) label->text = std::to_string(Counter - 1);
        --Counter;
        if (Counter <= 0) {
            running_ = 0;
            if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
            gameObject().SetActive(false);
            co_return;
        }
    }
}

}  // namespace tb

#include "menus/Biding.h"

#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "menus/GallaryUnlock.h"
#include "menus/UiManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/CoinBalance.h"

namespace tb {
namespace {

constexpr float kAuctionSeconds = 2;
constexpr int kPriceSpan = 200;  // prices lie from maxReward - 200 up
constexpr int kStepLimit = 20;   // the count moves in steps of 0 to 19

// A rewarded video whose reward runs `grant` once, and never after the
// auction is gone.
void ShowRewarded(Biding& auction, void (Biding::*grant)(const std::string&)) {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads || !ads->CheckRewardIsAvailable()) {
        if (UiManager* ui = UiManager::Instance.Get()) ui->NovideoPopUp();
        return;
    }
    Ref<Biding> self(auction);
    auto granted = std::make_shared<bool>(false);
    ads->ShowRewardAd([self, granted, grant](const std::string& s) {
        if (*granted || !self) return;
        *granted = true;
        (self.Get()->*grant)(s);
    });
}

}  // namespace

void Biding::SetButton(bool pressable) {
    if (Button* b = gameObject().GetComponent<Button>()) b->interactable = pressable;
}

void Biding::ShowNumber(int n) {
    if (Text* t = text.Get()) t->text = std::to_string(n);
}

void Biding::OnEnable() {
    done = true;
    if (text) StartBiding();
}

void Biding::StartBiding() {
    SetButton(false);
    // Every opening counts from 0, whatever the last clock left behind.
    j = 0;
    // A maxReward of 200 or less has no range of prices above 0.
    const int low = maxReward - kPriceSpan;
    rewardPrice = maxReward > low + 1 ? Random::Range(low, maxReward) : low;
    Ref<Biding> self(this);
    Transform& t = transform();
    Tweens::MoveZ(t, 0.f, kAuctionSeconds)
        .OnUpdate([self] {
            if (self) self->valuechange();
        })
        .OnComplete([self] {
            if (self) self->valueComplete();
        });
}

void Biding::valuechange() {
    if (done) ShowNumber(j);
    if (j + kStepLimit >= rewardPrice) {
        valueComplete();
        return;
    }
    j += Random::Range(0, kStepLimit);
}

void Biding::valueComplete() {
    if (!done) return;
    done = false;
    ShowNumber(rewardPrice);
    SetButton(true);
    j = 0;
}

void Biding::videoAd() {
    Log::Info("simpleReward");
    ShowRewarded(*this, &Biding::reward);
}

void Biding::sellvideoAd() {
    Log::Info("SellingReward");
    ShowRewarded(*this, &Biding::sellreward);
}

void Biding::reward(const std::string& /*s*/) {
    CoinBalance::Add(rewardPrice);
    if (UiManager* ui = UiManager::Instance.Get()) ui->ClosePanel(thisPanel.Get());
    else if (GameObject* panel = thisPanel.Get()) panel->SetActive(false);
}

void Biding::sellreward(const std::string& /*s*/) {
    GallaryUnlock* gallery = GallaryUnlock::Instance.Get();
    // The sale pays: nothing is paid without a picked toy to sell.
    if (gallery) gallery->SellToy(rewardPrice);
    if (gallery && UiManager::Instance) UiManager::Instance->ClosePanel(gallery->SellPanel.Get());
}

}  // namespace tb

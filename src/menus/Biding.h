#pragma once
// An auction on a panel's video button: each time the panel opens, a bid
// counts up from 0 in random steps for up to 2 seconds and stops on a price
// from maxReward - 200 to maxReward - 1; only then can the video button be
// pressed. Watching the rewarded video to the end pays the price (the
// earn-coins panel) or sells the picked toy for it (the sell panel). A video
// not watched to the end pays nothing; the price stays for a retry until the
// panel opens again.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class GameObject;
class Text;

class Biding : public Component {
public:
    int maxReward = 300;
    int rewardPrice = 0;
    int j = 0;
    bool done = false;
    Ref<Text> text;
    Ref<GameObject> thisPanel;

    void OnEnable() override;
    void StartBiding();
    // One step of the count, every frame of the clock.
    void valuechange();
    void valueComplete();
    // The earn-coins panel's and the sell panel's video buttons.
    void videoAd();
    void sellvideoAd();
    // What a watched video pays.
    void reward(const std::string& s);
    void sellreward(const std::string& s);

private:
    void SetButton(bool pressable);
    void ShowNumber(int n);
};

}  // namespace tb

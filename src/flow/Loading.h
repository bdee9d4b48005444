#pragma once
// The loading screen between the big scenes: a bar that fills at a fixed pace,
// asks once for an interstitial at half fill (not on the first pass after
// launch), and then loads the scene named in the sound manager's SceneName.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace tb {

class Loading : public Component {
public:
    Ref<GameObject> fillImage;    // the bar's image, filled horizontally
    float blendInComValue = 1;    // the fill at which the bar is full
    float blendInSpeed = 3;       // seconds the bar takes to get there
    float FillValue = 0;          // the current fill, driven by the tween
    bool oneTimeAdShow = false;   // this screen's ad has been asked for

    void Start() override;
    // The surviving menu layer is hidden while the loading screen shows.
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fill();
    void OnFillUpdate();
    void OnFillComplete();
};

}  // namespace tb

#pragma once
// Draws the simulated ad network's ads over the game: a full-screen "Test ad"
// panel with a close button (and a rewarded ad's countdown), and banner strips
// at their edges. While a full-screen ad is up, presses reach only the panel.
#include "platform/ads/AdOverlay.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class GameObject;
class World;
class Text;

class TestAdOverlay : public Component, public AdOverlay {
public:
    // The banner strips' height in canvas units of the reference layout.
    static constexpr float kBannerHeight = 150.f;

    // Builds the overlay on a surviving object and tells the network about it.
    static TestAdOverlay& Install(World& world);

    void OnAdScreenChanged(const AdScreen& screen) override;
    void OnDestroy() override;

private:
    void Build(World& world);
    Ref<GameObject> panel_;
    Ref<Text> countdown_;
    Ref<GameObject> topBanner_, bottomBanner_;
    int block_ = 0;
};

}  // namespace tb

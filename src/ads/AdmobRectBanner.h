#pragma once
// A rectangular banner shown while this component is enabled, at a named
// place on the screen or at a given point. No scene places one today.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class BannerView;
enum class AdPosition;

class AdmobRectBanner : public Component {
public:
    enum class RectBannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6, Custom = 7 };

    RectBannerPosition rectBannerPosition = RectBannerPosition::Bottom;
    Vec2 customBannerPosition{0.f};
    Vec2 customBannerSize{320.f, 250.f};

    void OnEnable() override;
    void OnDisable() override;
    // A 250 x 250 banner at that place, in place of the one held.
    void LoadBanner(AdPosition adPosition);
    // A banner of customBannerSize with its corner at the point (truncated to whole pixels).
    void LoadCustomPositionBanner(Vec2 customPosition);
    void OnBannerAdLoaded();
    bool showing() const { return bool(_rectBanner); }

private:
    std::shared_ptr<BannerView> _rectBanner;
};

}  // namespace tb

#pragma once
// The views a native ad would fill. No native ad is ever loaded; the holder
// is kept so a scene can lay one out.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class AdMobAdsProvider;
class Image;
class Text;

class AdmobNativeAD : public Component {
public:
    Ref<Image> adIcon;
    Ref<Image> adChoices;
    Ref<Text> adHeadline;
    Ref<Text> adCallToAction;
    Ref<Text> adAdvertiser;
    Ref<AdMobAdsProvider> _adsProvider;
};

}  // namespace tb

/*
 * Builds the splash and the loading screen out of the SceneKit pieces. Both begin with a canvas
 * and the same backdrop, and later children are laid over it. The splash also creates the sound,
 * analytics and haptics objects and an ads component, whose settings come partly from
 * splashAsksConsent and splashCrossPromotionLink, so these two must be set before the scene is
 * built. The loading screen makes an empty bar and hands it to a Loading component.
 */
#include "scenes/FlowScenes.h"

#include "ads/AdsManager.h"
#include "analytics/FirebaseAnalyticsManager.h"
#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "flow/Loading.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ConsentDialogue.h"
#include "scenes/SceneKit.h"
#include "scenes/SoundManagerPrefab.h"

namespace tb {
namespace {

using namespace SceneKit;
namespace P = SceneKit::Palette;

// A sky with a few soap bubbles, behind every flow screen.
GameObject& Backdrop(World& world, GameObject& canvas) {
    GameObject& back = MakeBox(world, canvas, "Background", P::kSky, {0.5f, 0.5f}, {0, 0}, {0, 0}, false).gameObject();
    // The box starts with no size of its own; stretching it to the canvas makes it cover the
    // screen.
    back.GetComponent<RectTransform>()->Stretch();
    struct Bubble {
        Vec2 anchor, offset;
        float size;
        Color color;
    };
    // The anchors are fractions of the backdrop, so the bubbles keep their relative places on any
    // screen shape, while their sizes stay fixed.
    const Bubble bubbles[] = {{{0.15f, 0.85f}, {0, 0}, 160, {1, 1, 1, 0.45f}},  {{0.85f, 0.78f}, {0, 0}, 220, {1, 0.9f, 1, 0.4f}},
                              {{0.25f, 0.15f}, {0, 0}, 120, {1, 1, 1, 0.35f}},  {{0.78f, 0.22f}, {0, 0}, 180, {0.9f, 1, 1, 0.4f}},
                              {{0.55f, 0.92f}, {0, 0}, 90, {1, 1, 1, 0.5f}},    {{0.08f, 0.45f}, {0, 0}, 70, {1, 1, 1, 0.4f}}};
    int i = 0;
    for (const Bubble& b : bubbles) MakeDisc(world, back, "Bubble " + std::to_string(i++), b.color, b.anchor, b.offset, b.size);
    return back;
}

// The title picture: a cauldron with a brew and the game's name above it.
void TitlePicture(World& world, GameObject& canvas) {
    GameObject& title = MakeRect(world, canvas, "Title", {0.5f, 0.5f}, {0, 80}, {900, 1200}).gameObject();
    MakeLabel(world, title, "Name", "Toy Brew", 170, P::kBerry, {0.5f, 1.f}, {0, -120}, {1000, 220}, TextAnchor::MiddleCenter,
          true);
    MakeLabel(world, title, "Tagline", "make a toy, play with it!", 54, P::kInk, {0.5f, 1.f}, {0, -260}, {1000, 80});
    MakeBox(world, title, "Pot", P::kGrape, {0.5f, 0.f}, {0, 330}, {560, 420});
    MakeBox(world, title, "Brew", P::kMint, {0.5f, 0.f}, {0, 520}, {620, 90});
    const Color brewBubbles[] = {P::kSun, P::kBerry, P::kWhite, P::kMint};
    // The remainders vary the row without a table: x runs -180, -60, 60, 180, the height
    // alternates 600 and 640, and the sizes are 70, 80, 90 and 70 again.
    for (int i = 0; i < 4; ++i)
        MakeDisc(world, title, "Brew bubble " + std::to_string(i), brewBubbles[i], {0.5f, 0.f},
             {-180.f + 120.f * i, 600.f + 40.f * (i % 2)}, 70.f + 10.f * (i % 3));
    MakeBox(world, title, "Stick", P::kSun, {0.5f, 0.f}, {150, 650}, {40, 300});
}

}  // namespace

void BuildSplash(World& world) {
    BuildSoundManager(world);
    world.CreateObject("FirebaseAnalytics").AddComponent<FirebaseAnalyticsManager>();
    world.CreateObject("Haptics").AddComponent<vibratoins>();
    GameObject& canvas = MakeCanvas(world, "Canvas");
    Backdrop(world, canvas);
    TitlePicture(world, canvas);
    // The ads facade leaves the splash itself, after its splash time.
    auto& ads = world.CreateObject("AdsManager").AddComponent<AdsManager>();
    ads.accountName = AdsManager::Account::GooglePlay;
    ads.splashSceneSwitch = AdsManager::SplashSceneSwitcher::Enable;
    ads.splashSceneSwitchTime = 6;
    ads.admobAdPlacement = AdsManager::AdmobAdPlacements::AllPlacements;
    ads.gameBanner = AdsManager::GameBanner::AutoInitialize;
    ads.bannerPlacement = AdsManager::BannerPlacement::Bottom;
    // The flag is read once, while the scene is built; changing it later does not affect this
    // splash. The dialogue prefab below is handed over in both cases.
    ads.userConsent = splashAsksConsent ? AdsManager::UserConsent::ShowConsent : AdsManager::UserConsent::None;
    ads.consentDialogue = ConsentDialoguePrefab();
    ads.admobBannerID = "toybrew-test/banner";
    ads.admobRectBannerID = "toybrew-test/rect-banner";
    ads.admobInterstitialID = "toybrew-test/interstitial";
    ads.admobRewardedID = "toybrew-test/rewarded";
    ads.admobNativeID = "toybrew-test/native";
    ads.admobAppOpenID = {"toybrew-test/app-open-1", "toybrew-test/app-open-2"};
    ads.privacyPolicyLink = "https://toybrew.example/privacy";
    ads.termOfUseLink = "https://toybrew.example/terms";
    ads.crossPromotionLink = splashCrossPromotionLink;
}

void BuildLoading(World& world) {
    GameObject& canvas = MakeCanvas(world, "Canvas");
    Backdrop(world, canvas);
    MakeLabel(world, canvas, "Label", "Brewing...", 90, P::kInk, {0.5f, 0.5f}, {0, 160}, {900, 140},
          TextAnchor::MiddleCenter, true);
    MakeBox(world, canvas, "BarBack", P::kWhite, {0.5f, 0.5f}, {0, 0}, {820, 90});
    // At 800 by 70 on a back of 820 by 90, the bar leaves a white border of 10 units all round.
    Image& bar = MakeBox(world, canvas, "Bar", P::kBerry, {0.5f, 0.5f}, {0, 0}, {800, 70});
    // As a filled image the bar is uncovered by its fill amount, from 0 to 1, and keeps its
    // rectangle, so progress needs no resizing. It starts at 0, which shows just the white back.
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0);
    auto& loading = world.CreateObject("Loading").AddComponent<Loading>();
    loading.fillImage = bar.gameObject();
    loading.blendInComValue = 1;
    loading.blendInSpeed = 3;
}

}  // namespace tb

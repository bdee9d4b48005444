/*
 * Mirrors the ad network's reported screen state in interface objects that are built once, hidden,
 * and then only switched on and off. Install builds them before handing the overlay to the
 * network, so a report finds the panel and strips in place. Control runs in a loop: a press goes
 * to the network by button name, and what is shown changes only when OnAdScreenChanged is called.
 * No button hides anything itself.
 */
#include "app/TestAdOverlay.h"

#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"

namespace tb {
namespace {

using namespace SceneKit;
namespace P = SceneKit::Palette;

// Above every canvas of the game.
constexpr int kOverlaySortingOrder = 1000;

}  // namespace

TestAdOverlay& TestAdOverlay::Install(World& world) {
    GameObject& canvas = MakeCanvas(world, "TestAdOverlay", kOverlaySortingOrder);
    world.DontDestroyOnLoad(canvas);
    auto& overlay = canvas.AddComponent<TestAdOverlay>();
    overlay.Build(world);
    if (AdNetwork* network = AdNetwork::Current()) network->SetOverlay(&overlay);
    return overlay;
}

void TestAdOverlay::Build(World& world) {
    GameObject& canvas = gameObject();
    // The handler keeps a view, not a copy, of the name, so pass only text that outlives the
    // button, such as the AdOverlayNames constants. The network is looked up at press time; with
    // none, the press does nothing.
    auto press = [](std::string_view name) {
        return [name] {
            if (AdNetwork* network = AdNetwork::Current()) network->PressButton(name);
        };
    };

    Image& shade = MakeBox(world, canvas, std::string(AdOverlayNames::kPanel), Color(0.1f, 0.08f, 0.2f, 0.92f),
                           {0.5f, 0.5f}, {0, 0}, {0, 0}, false);
    shade.gameObject().GetComponent<RectTransform>()->Stretch();
    GameObject& panel = shade.gameObject();
    Button& ad = MakeButton(world, panel, std::string(AdOverlayNames::kAdButton), "", P::kCream, {0.5f, 0.5f}, {0, 40},
                            {860, 1100});
    ad.onClick.AddListener(press(AdOverlayNames::kAdButton));
    MakeLabel(world, ad.gameObject(), "TestAdTitle", std::string(AdOverlayNames::kTitle), 110, P::kGrape,
              {0.5f, 0.5f}, {0, 200}, {800, 160}, TextAnchor::MiddleCenter, true);
    MakeLabel(world, ad.gameObject(), "TestAdNote", "This is where an ad would play.", 48, P::kInk, {0.5f, 0.5f},
              {0, 40}, {760, 120});
    countdown_ = MakeLabel(world, ad.gameObject(), std::string(AdOverlayNames::kCountdown), "", 64, P::kBerry,
                           {0.5f, 0.5f}, {0, -150}, {760, 100}, TextAnchor::MiddleCenter, true);
    Button& close = MakeButton(world, panel, std::string(AdOverlayNames::kCloseButton), "X", P::kBerry, {1.f, 1.f},
                               {-110, -110}, {140, 140}, 72);
    close.onClick.AddListener(press(AdOverlayNames::kCloseButton));
    panel_ = panel;
    // Starting hidden makes the first full-screen report count as a change, which is what blocks
    // input.
    panel.SetActive(false);

    // Both strips press the same name, kBanner, so the network can't tell from it which strip was
    // hit.
    auto banner = [&](const char* name, Vec2 anchor, float y) {
        Button& b = MakeButton(world, canvas, name, "Test banner", P::kSun, anchor, {0, y}, {1080, kBannerHeight}, 44);
        b.onClick.AddListener(press(AdOverlayNames::kBanner));
        b.gameObject().SetActive(false);
        return Ref<GameObject>(b.gameObject());
    };
    // Half the height in from the edge: 75 units for a strip of 150.
    topBanner_ = banner("TestBannerTop", {0.5f, 1.f}, -kBannerHeight / 2);
    bottomBanner_ = banner("TestBanner", {0.5f, 0.f}, kBannerHeight / 2);
}

void TestAdOverlay::OnAdScreenChanged(const AdScreen& screen) {
    if (GameObject* panel = panel_.Get()) {
        // Read before SetActive, so input is blocked once per showing. A countdown going from 5 to
        // 4 finds the panel already up and leaves block_, needed for the unblock, alone.
        bool wasUp = panel->activeSelf();
        panel->SetActive(screen.fullScreen);
        EventSystem* events = EventSystem::current();
        if (screen.fullScreen && !wasUp && events) block_ = events->BlockInput(panel);
        if (!screen.fullScreen && wasUp && events) events->UnblockInput(block_);
    }
    if (Text* countdown = countdown_.Get()) {
        // Clearing keeps a rewarded ad's last text off a later plain ad. A granted reward wins
        // over secondsLeft.
        if (!screen.rewarded)
            countdown->text.clear();
        else if (screen.rewardGranted)
            countdown->text = "Reward earned!";
        else
            countdown->text = "Reward in " + std::to_string(screen.secondsLeft) + " s";
    }
    bool top = false, bottom = false;
    for (const AdScreenBanner& b : screen.banners) {
        // Every other position falls to the bottom strip. Banners at Top and TopLeft share one
        // strip, and an empty list hides both.
        bool atTop = b.position == AdPosition::Top || b.position == AdPosition::TopLeft ||
                     b.position == AdPosition::TopRight;
        (atTop ? top : bottom) = true;
    }
    if (GameObject* b = topBanner_.Get()) b->SetActive(top);
    if (GameObject* b = bottomBanner_.Get()) b->SetActive(bottom);
}

void TestAdOverlay::OnDestroy() {
    // The network was given this component's address, which must not outlive it.
    if (AdNetwork* network = AdNetwork::Current()) network->SetOverlay(nullptr);
}

}  // namespace tb

#pragma once
// What the simulated ad network puts on the screen, for the user-interface
// layer to draw, and the names of the parts a player (or the script runner)
// can tap.
//
// A full-screen test ad is a panel over the whole game titled "Test ad" with
// a close button; a rewarded one also shows its countdown. While it is up,
// AdNetwork::IsAdCoveringScreen() is true and pointer input belongs to the
// ad: the interface's dispatch should offer a press to the overlay's buttons
// and stop there, so no game component sees it. Banners are strips at their
// positions that do not cover the game.
//
// The overlay draws what AdNetwork::Screen() says and hands presses back
// with AdNetwork::PressButton(name), naming its objects by the names below
// so `tap TestAdClose` in a script works like any other button.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace tb {

namespace AdOverlayNames {
inline constexpr std::string_view kPanel = "TestAd";             // the full-screen panel
inline constexpr std::string_view kTitle = "Test ad";            // its title text
inline constexpr std::string_view kCloseButton = "TestAdClose";  // closes the full-screen ad
inline constexpr std::string_view kAdButton = "TestAdClick";     // the ad itself (a click)
inline constexpr std::string_view kCountdown = "TestAdCountdown";  // a rewarded ad's seconds left
inline constexpr std::string_view kBanner = "TestBanner";        // a banner strip (a click)
}  // namespace AdOverlayNames

// One banner on show.
struct AdScreenBanner {
    int id = 0;  // for AdNetwork::ClickBanner
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    int x = 0, y = 0;  // AdPosition::Custom only
    bool operator==(const AdScreenBanner&) const = default;
};

// The whole picture at one moment.
struct AdScreen {
    bool fullScreen = false;  // a full-screen test ad covers the game
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;
    bool rewarded = false;
    int secondsLeft = 0;        // rewarded: whole seconds until the reward, rounded up
    bool rewardGranted = false;
    std::vector<AdScreenBanner> banners;  // loaded, visible banners, oldest first
    bool operator==(const AdScreen&) const = default;
};

// Told about every change of the picture (shown, countdown second, reward,
// closed, banners), on the main thread.
class AdOverlay {
public:
    virtual ~AdOverlay() = default;
    virtual void OnAdScreenChanged(const AdScreen& screen) = 0;
};

}  // namespace tb

/*
 * Checks the text grammar of AdNetworkMode: comma-separated rules, each a bare behaviour or a
 * target=behaviour pair. Two parameterised suites feed tables of texts to Parse; one expects a
 * mode equal to a hand-built value, the other expects nullopt and an exact error message. A last
 * test asks a parsed mode, through For, which rule applies to a given ad unit.
 */
#include "platform/ads/AdNetworkMode.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

using B = AdBehaviour;

struct ModeCase {
    std::string text;
    AdNetworkMode expected;
};

class AdNetworkModeParseTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AdNetworkModeParseTest, ReadsTheGrammar) {
    std::string error;
    const auto mode = AdNetworkMode::Parse(GetParam().text, &error);
    // This has to be an ASSERT, because the lines below dereference mode; on failure it prints the
    // reason Parse gave.
    ASSERT_TRUE(mode) << error;
    EXPECT_EQ(*mode, GetParam().expected) << mode->ToString();
    // What it writes reads back the same.
    EXPECT_EQ(AdNetworkMode::Parse(mode->ToString()), mode);
}

// A bare behaviour replaces the rule of every kind, so its place matters: "error,banner=fill"
// keeps the banner exception, "banner=error,no-fill" loses it. In the last row app-open=fill
// restates the default, so the expected mode holds just the unit rule.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdNetworkModeParseTest,
    ::testing::Values(
        ModeCase{"fill", AdNetworkMode{}}, ModeCase{"no-fill", AdNetworkMode::All(B::NoFill)},
        ModeCase{"error", AdNetworkMode::All(B::Error)}, ModeCase{"slow", AdNetworkMode::All(B::Slow)},
        ModeCase{"show-error", AdNetworkMode::All(B::ShowError)},
        ModeCase{"interstitial=no-fill,rewarded=slow",
                 AdNetworkMode{}.Set(AdKind::Interstitial, B::NoFill).Set(AdKind::Rewarded, B::Slow)},
        ModeCase{" error , banner = fill ", AdNetworkMode::All(B::Error).Set(AdKind::Banner, B::Fill)},
        ModeCase{"banner=error,no-fill", AdNetworkMode::All(B::NoFill)},  // the later rule wins
        ModeCase{"app-open=show-error", AdNetworkMode{}.Set(AdKind::AppOpen, B::ShowError)},
        ModeCase{"init=error", [] {
                     // init is a field of the mode and not an ad kind, so it is assigned directly,
                     // in a lambda run on the spot.
                     AdNetworkMode m;
                     m.init = B::Error;
                     return m;
                 }()},
        ModeCase{"no-fill,init=slow", [] {
                     AdNetworkMode m = AdNetworkMode::All(B::NoFill);
                     m.init = B::Slow;
                     return m;
                 }()},
        ModeCase{"app-open=fill,unit:ca-app-pub-1/open-a=no-fill",
                 AdNetworkMode{}.SetUnit("ca-app-pub-1/open-a", B::NoFill)}));

struct BadModeCase {
    std::string text;
    std::string error;
};

class AdNetworkModeRejectTest : public ::testing::TestWithParam<BadModeCase> {};

TEST_P(AdNetworkModeRejectTest, SaysWhatIsWrong) {
    std::string error;
    EXPECT_EQ(AdNetworkMode::Parse(GetParam().text, &error), std::nullopt);
    EXPECT_EQ(error, GetParam().error);
}

// Matching is case-sensitive, a trailing comma leaves an empty rule behind it, and no-fill, valid
// for ads, is refused for init.
INSTANTIATE_TEST_SUITE_P(
    BadModes, AdNetworkModeRejectTest,
    ::testing::Values(
        BadModeCase{"", "the ad mode is empty"},
        BadModeCase{"fill,,no-fill", "an ad mode rule is empty"},
        BadModeCase{"fill,", "an ad mode rule is empty"},
        BadModeCase{"nofill", "unknown ad behaviour \"nofill\" (fill, no-fill, error, slow or show-error)"},
        BadModeCase{"Fill", "unknown ad behaviour \"Fill\" (fill, no-fill, error, slow or show-error)"},
        BadModeCase{"interstital=no-fill",
                    "unknown ad kind \"interstital\" (banner, interstitial, rewarded, app-open, init or unit:ID)"},
        BadModeCase{"=fill", "unknown ad kind \"\" (banner, interstitial, rewarded, app-open, init or unit:ID)"},
        BadModeCase{"init=no-fill", "init can be fill, slow or error, not no-fill"},
        BadModeCase{"unit:=error", "\"unit:\" needs an ad unit id"}));

// The unit rule comes first in the text, so if the later rule simply won, tier-a would get NoFill.
// tier-b falls back to the rule of its kind, and a kind without a rule falls back to Fill.
TEST(AdNetworkModeTest, AnAdUnitRuleWinsOverItsKindInAnyOrder) {
    const auto mode = AdNetworkMode::Parse("unit:tier-a=error,app-open=no-fill");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->For(AdKind::AppOpen, "tier-a"), B::Error);
    EXPECT_EQ(mode->For(AdKind::AppOpen, "tier-b"), B::NoFill);
    EXPECT_EQ(mode->For(AdKind::Interstitial, "tier-b"), B::Fill);
}

}  // namespace
}  // namespace tb

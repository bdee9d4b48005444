/*
 * Checks how command-line words become options and how those options seed the random generators.
 * Parsing gives back a result holding either options or an error text, so tests look at ok()
 * before they read the options. The launch tests go one step further: they pass options to
 * SeedRandom() and compare the first numbers drawn afterwards. The generators are global, so that
 * fixture seeds them back to the default when a test ends.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace tb {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    auto r = ParseCommandLine({"--headless", "--width", "540", "--height", "1170", "--data-dir", "/tmp/x", "--seed",
                               "7", "--fixed-dt", "0.02", "--script", "s.txt", "--quit-after", "3", "--log", "l.txt",
                               "--ads", "no-fill", "--screenshot-at", "1.5", "a.png", "--demo", "--consent",
                               "--draw-when-asked"});
    // Stops here on a refusal: the optional values dereferenced below may be unset if parsing
    // failed.
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless && o.demo && o.consent && o.drawWhenAsked);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 1170);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 7u);
    EXPECT_DOUBLE_EQ(*o.fixedDt, 0.02);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_DOUBLE_EQ(*o.quitAfter, 3);
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.adsMode, "no-fill");
    // --screenshot-at takes two values, a time and a file, and adds an entry to a list, so its
    // size is checked before the first entry is read.
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
}

// Each parameter is a whole command line, given to the parser as it stands.
class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, IsRefusedWithAReason) {
    auto r = ParseCommandLine(GetParam());
    EXPECT_FALSE(r.ok());
    // A refusal must carry a message, since that text is all a user has to go on.
    EXPECT_FALSE(r.error.empty());
}

// Width without height is refused, as the two belong together. A seed of -1 must not wrap round to
// 4294967295, and "nan" needs its own care because it compares false with everything, so a plain
// "not above zero means bad" and "zero or less means bad" differ on it. A bare word without dashes
// is no option.
INSTANTIATE_TEST_SUITE_P(Cases, BadCommandLine,
                         ::testing::Values(std::vector<std::string>{"--bogus"},
                                           std::vector<std::string>{"--width", "abc", "--height", "10"},
                                           std::vector<std::string>{"--width", "540"},
                                           std::vector<std::string>{"--seed", "-1"},
                                           std::vector<std::string>{"--fixed-dt", "0"},
                                           std::vector<std::string>{"--fixed-dt", "nan"},
                                           std::vector<std::string>{"--quit-after"},
                                           std::vector<std::string>{"--screenshot-at", "1"},
                                           std::vector<std::string>{"headless"}));

// An option where a value belongs is the next option, never the value: the
// command line is refused as if the value were left out, and nothing after
// it (a --headless, say) is swallowed.
class OptionInPlaceOfAValue : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(OptionInPlaceOfAValue, IsAMissingValue) {
    // Ends right where a value is due, so the word added next stands in that value's place.
    const std::vector<std::string> cut = GetParam();
    std::vector<std::string> args = cut;
    args.push_back("--headless");
    auto r = ParseCommandLine(args);
    EXPECT_FALSE(r.ok()) << "took --headless as the value";
    // The same message with and without the extra word shows that the parser reported the missing
    // value, not a complaint about --headless.
    EXPECT_EQ(r.error, ParseCommandLine(cut).error);
}

// The options whose values are free text: a number option refuses "--headless" anyway.
INSTANTIATE_TEST_SUITE_P(TextValues, OptionInPlaceOfAValue,
                         ::testing::Values(std::vector<std::string>{"--data-dir"},
                                           std::vector<std::string>{"--script"},
                                           std::vector<std::string>{"--log"},
                                           std::vector<std::string>{"--ads"},
                                           std::vector<std::string>{"--scene"},
                                           std::vector<std::string>{"--audio-out"},
                                           std::vector<std::string>{"--record"},
                                           std::vector<std::string>{"--screenshot-at", "1"}));

TEST(CommandLine, AValueThatOnlyLooksLikeAnOptionIsKept) {
    // The file name starts with "./", not with dashes, so it counts as a value; the last word is
    // the real flag and must still be read.
    auto r = ParseCommandLine({"--screenshot-at", "1", "./--headless", "--headless"});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.options.screenshots.size(), 1u);
    EXPECT_EQ(r.options.screenshots[0].file, "./--headless");
    EXPECT_TRUE(r.options.headless);
}

TEST(CommandLine, TakesTheHouseAdsListOnlyAsAWebLink) {
    auto r = ParseCommandLine({"--cross-promo", "http://127.0.0.1:8080/list.json", "--installed-packages", "com.a.b, com.c.d"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.crossPromo, "http://127.0.0.1:8080/list.json");
    // Kept as one string just as typed, with the space after the comma; parsing does not split the
    // list.
    EXPECT_EQ(r.options.installedPackages, "com.a.b, com.c.d");
    // Links of another scheme are refused, and so is an http link with a space in its host.
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "", "http://a b/list.json"}) {
        auto bad = ParseCommandLine({"--cross-promo", link});
        EXPECT_FALSE(bad.ok()) << link;
    }
    EXPECT_FALSE(ParseCommandLine({"--installed-packages"}).ok());
}

// The first draws of a launch: the cauldron's toy comes from the choices'
// stream, coins and prices from the game's own generator.
std::pair<int, int> FirstDraws() { return {Random::Choices().Range(0, 1 << 30), Random::Range(0, 1 << 30)}; }

class LaunchSeed : public ::testing::Test {
protected:
    // Without this, tests run later in the same process would draw from whatever seed the last
    // launch left behind.
    void TearDown() override { Random::Seed(RandomGenerator::kDefaultSeed); }
    LogCapture log;
};

TEST_F(LaunchSeed, WithoutSeedEachLaunchDrawsItsOwnAndLogsItOnOneLineForAReplay) {
    // Neither a seed nor demo mode is set, which is the case where SeedRandom() picks a number
    // itself.
    const Options plain;
    std::vector<unsigned> seeds;
    std::vector<std::pair<int, int>> draws;
    for (int launch = 0; launch < 3; ++launch) {
        seeds.push_back(SeedRandom(plain));
        draws.push_back(FirstDraws());
    }
    EXPECT_NE(seeds[0], seeds[1]);
    EXPECT_NE(seeds[1], seeds[2]);
    EXPECT_NE(draws[0], draws[1]);
    EXPECT_NE(draws[1], draws[2]);
    // One line for each launch and nothing else; the loop below then looks for each seed's own
    // line.
    ASSERT_EQ(log.Lines().size(), 3u);
    for (int launch = 0; launch < 3; ++launch)
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Random seed: " + std::to_string(seeds[size_t(launch)])));

    // The logged number given back as --seed plays that launch again.
    auto replay = ParseCommandLine({"--seed", std::to_string(seeds[1])});
    ASSERT_TRUE(replay.ok()) << replay.error;
    // Drops the three earlier lines, so the check for an empty log at the end speaks of the replay
    // alone.
    log.Clear();
    EXPECT_EQ(SeedRandom(replay.options), seeds[1]);
    // FirstDraws() takes one number from each generator, so a match means both were restored, not
    // just one.
    EXPECT_EQ(FirstDraws(), draws[1]);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LaunchSeed, SeedAndDemoKeepTheirsEveryTime) {
    struct Case {
        std::vector<std::string> args;
        unsigned seed;
    };
    // 4294967295 is the largest 32-bit unsigned value and would not fit a signed int. Demo mode
    // alone means seed 1, but an explicit seed wins over it, as the last case shows with 9.
    for (const Case& c : {Case{{"--seed", "7"}, 7}, Case{{"--seed", "4294967295"}, 4294967295u}, Case{{"--demo"}, 1},
                          Case{{"--demo", "--seed", "9"}, 9}}) {
        SCOPED_TRACE(c.args.back());
        auto r = ParseCommandLine(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(SeedRandom(r.options), c.seed);
        const auto first = FirstDraws();
        // The draws above have moved both generators on, so equal numbers now mean that seeding
        // rewound them to the start.
        SeedRandom(r.options);
        EXPECT_EQ(FirstDraws(), first);
        // Seeding directly with the same number gives the same draws, so SeedRandom() mixes
        // nothing else into the seed.
        Random::Seed(c.seed);
        EXPECT_EQ(FirstDraws(), first);
    }
    // A seed that was given is not logged, whether it came from --seed or from demo mode.
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tb

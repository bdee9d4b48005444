// The script runner's commands for the play scene.
#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "platform/core/Input.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "state/GameManager.h"

namespace tb {
namespace {

struct ParseCase {
    const char* text;
    bool ok;
};

class PlayScriptParse : public ::testing::TestWithParam<ParseCase> {};

// An empty error is the parser's sign of success, so that is what ok is compared with.
TEST_P(PlayScriptParse, AcceptsTheWellFormedAndRefusesTheRest) {
    Script s = ParseScript(GetParam().text);
    EXPECT_EQ(s.error.empty(), GetParam().ok) << GetParam().text << ": " << s.error;
}

// play-toy takes at most one name, so two are refused. Swipe offsets may be negative but must be
// finite, and a drag time of -1 or inf is refused. A range needs both ends in rising order: -5..-1
// passes, while 9..3, 3.. and 3...9 don't; a single number such as 7 is accepted too.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlayScriptParse,
    ::testing::Values(ParseCase{"play-toy\n", true}, ParseCase{"play-toy Doggy.png\n", true},
                      ParseCase{"play-toy a b\n", false}, ParseCase{"drag LightStick0 LightStar 0.5\n", true},
                      ParseCase{"drag A B\n", false}, ParseCase{"drag A B inf\n", false},
                      ParseCase{"drag A B -1\n", false}, ParseCase{"swipe Spinner 200 -10 0.3\n", true},
                      ParseCase{"swipe Spinner right 0 0.3\n", false}, ParseCase{"swipe Spinner nan 0 0.3\n", false},
                      ParseCase{"touch 2 down PopRound/SideA/Bubble3\n", true}, ParseCase{"touch 2 press Cube\n", false},
                      ParseCase{"touch -1 up Cube\n", false}, ParseCase{"touch 1 down 10 20\n", true},
                      ParseCase{"expect-active Robot/Head\n", true}, ParseCase{"expect-inactive\n", false},
                      ParseCase{"expect-pref Coin 3..9\n", true}, ParseCase{"expect-pref Coin -5..-1\n", true},
                      ParseCase{"expect-pref Coin 9..3\n", false}, ParseCase{"expect-pref Coin 3..\n", false},
                      ParseCase{"expect-pref Coin 3...9\n", false}, ParseCase{"expect-pref Coin 7\n", true}));

// Input, PlayerPrefs and GameManager keep static state, so SetUp and TearDown both reset them;
// otherwise a held finger or a toy's name could leak from one test into the next.
class PlayScriptRunTest : public ::testing::Test {
protected:
    World world;
    MemoryPreferenceStore prefs;
    std::optional<int> exitCode;
    std::vector<std::string> scenes;
    void SetUp() override {
        Input::Reset();
        PlayerPrefs::Use(&prefs);
        GameManager::ResetForLaunch();
        world.SetFixedFrameTime(1.f / 60.f);
        world.RegisterScene(0, "Only", [](World& w) {
            w.CreateObject("Shown");
            GameObject& hidden = w.CreateObject("Hidden", &w.CreateObject("Stage").transform());
            // Toy's own active flag stays on; it is inactive only because its parent is switched
            // off below.
            w.CreateObject("Toy", &hidden.transform());
            hidden.SetActive(false);
        });
        // Empty, but it gives play-toy a scene to load and wait-scene a name to wait for.
        world.RegisterScene(4, "toys", [](World&) {});
        world.LoadSceneNow(0);
    }
    void TearDown() override {
        Input::Reset();
        PlayerPrefs::Use(nullptr);
        GameManager::ResetForLaunch();
    }
    // Parses the text, adds a runner for it and ticks until the script quits or maxFrames pass;
    // 300 frames are 5 s. A failed ASSERT in here leaves only Run, not the test, so a script that
    // doesn't parse leaves exitCode as it was.
    void Run(const std::string& text, int maxFrames = 300) {
        Script s = ParseScript(text);
        ASSERT_TRUE(s.error.empty()) << s.error;
        ScriptHooks hooks;
        // World x and y serve directly as the screen point, with no camera between, so a test can
        // predict where a touch lands.
        hooks.locate = [](GameObject& o) { return std::optional<Vec2>(Vec2(o.transform().position())); };
        hooks.quit = [this](int code) { exitCode = code; };
        world.AddSystem(std::make_unique<ScriptRunner>(std::move(s), std::move(hooks)));
        world.AddSystem(std::make_unique<InputSystem>());
        for (int i = 0; i < maxFrames && !exitCode; ++i) world.Tick(1.f / 60.f);
    }
};

TEST_F(PlayScriptRunTest, ExpectActiveAndInactiveFindHiddenObjectsAndFailOnMissingOnes) {
    // An object that exists but is off passes expect-inactive, while one that doesn't exist fails
    // both commands, as the Nowhere cases below show.
    Run("expect-active Shown\nexpect-inactive Hidden\nexpect-inactive Stage/Hidden/Toy\nquit\n");
    EXPECT_EQ(exitCode, 0);
    for (const char* bad : {"expect-active Hidden\n", "expect-inactive Shown\n", "expect-active Nowhere\n",
                            "expect-inactive Nowhere\n"}) {
        // A code left from the round before would stop Run before its first tick, and a stale 1
        // would then pass for this round's failure.
        exitCode.reset();
        world.LoadSceneNow(0);
        Run(std::string(bad) + "quit\n");
        EXPECT_EQ(exitCode, 1) << bad;
    }
}

TEST_F(PlayScriptRunTest, ExpectPrefRangeHoldsBothEnds) {
    prefs.SetInt("Coin", 9);
    // With 9 stored, the first range tests the upper end and the second the lower; a key that was
    // not written reads as 0.
    Run("expect-pref Coin 3..9\nexpect-pref Coin 9..12\nexpect-pref Missing 0..0\nquit\n");
    EXPECT_EQ(exitCode, 0);
    exitCode.reset();
    Run("expect-pref Coin 10..12\nquit\n");
    EXPECT_EQ(exitCode, 1);
}

TEST_F(PlayScriptRunTest, PlayToyNamesTheToyAndLoadsThePlaySceneWithoutTheMenu) {
    Run("play-toy Doggy.png\nwait-scene toys 1\nquit\n");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(GameManager::ObjName, std::optional<std::string>("Doggy.png"));
    exitCode.reset();
    // The name from the first run is still set here, so finding none afterwards shows that a bare
    // play-toy clears it.
    Run("play-toy\nwait 0.1\nquit\n");
    EXPECT_FALSE(GameManager::ObjName.has_value());
}

// Writes down where finger 0 is each frame.
struct FingerTrace : Component {
    std::vector<Vec2> points;
    int downs = 0, ups = 0;
    // Points are taken only while the finger is held, so the first is where it went down and the
    // last is where it was just before it lifted.
    void Update() override {
        downs += Input::GetMouseButtonDown(0);
        ups += Input::GetMouseButtonUp(0);
        if (Input::GetMouseButton(0)) points.push_back(Input::mousePosition());
    }
};

TEST_F(PlayScriptRunTest, SwipeMovesFingerZeroInEqualStepsAndLiftsItAtTheEnd) {
    GameObject* shown = GameObject::Find("Shown");
    shown->transform().SetPosition({100, 200, 0});
    auto& trace = shown->AddComponent<FingerTrace>();
    // The offset is relative to the object: (100, 200) plus (60, -30) ends at (160, 170). The wait
    // leaves frames in which the lift can be seen.
    Run("swipe Shown 60 -30 0.1\nwait 0.1\nquit\n");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(trace.downs, 1);
    EXPECT_EQ(trace.ups, 1);
    // Four points are the fewest that give one comparison below, of the move from 1 to 2 with the
    // move from 2 to 3. The move away from point 0 isn't compared.
    ASSERT_GE(trace.points.size(), 4u);
    EXPECT_EQ(trace.points.front(), Vec2(100, 200));
    EXPECT_EQ(trace.points.back(), Vec2(160, 170));
    const Vec2 step = trace.points[2] - trace.points[1];
    for (size_t i = 2; i + 1 < trace.points.size(); ++i)
        EXPECT_NEAR(glm::distance(trace.points[i + 1] - trace.points[i], step), 0.f, 1e-3f) << i;
}

}  // namespace
}  // namespace tb

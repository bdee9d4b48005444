/*
 * Checks the text scripts that drive a squeeze simulation: parsing the text, running the commands,
 * and the line written out for each frame. Parsed turns text into a script, which the tests run on
 * a pair or a short chain of vertices before they look at positions, touch slots, log lines or
 * frame text. Malformed scripts form a table that expects the number of the offending line. The
 * last tests check that settings can be set by name and what their defaults are.
 */
#include "softbody/SqueezeScript.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "SqueezeShapes.h"
#include "platform/core/Log.h"
#include "softbody/SqueezeSimulation.h"

namespace tb {
namespace {

// A parse failure is recorded with the reader's line and message, but the script is returned all
// the same, so the calling test runs on with whatever was read.
SqueezeScript Parsed(const std::string& text) {
    std::istringstream in(text);
    SqueezeScript script;
    TextFileError error;
    EXPECT_TRUE(SqueezeScript::Parse(in, script, error)) << error.line << ": " << error.message;
    return script;
}

class SqueezeScriptTest : public ::testing::Test {
protected:
    // The echo switch belongs to the log and not to this fixture, so TearDown has to turn it on
    // again for the tests that follow.
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }
    JobSystem jobs{2};
};

// Two vertices a unit apart, the first pressed from the front, with rates chosen so
// that every step is exact in binary: the numbers below are worked by hand.
TEST_F(SqueezeScriptTest, PressedPairMovesAsWorkedByHand) {
    const SqueezeScript script = Parsed("dt 0.125\nstart 0 0 0 0\nframe\n");
    ASSERT_EQ(script.dt0, 0.125f);
    VertexCache a;
    a.index = 0;
    // Entry a also writes mesh vertex 2, so pos[2] must equal pos[0]. Mesh vertex 3 belongs to no
    // entry and stays at zero.
    a.duplicatedMeshIndexes = {2};
    a.neighboursCacheIndexes = {1};
    VertexCache b;
    b.position = glm::vec3(1, 0, 0);
    b.index = 1;
    b.neighboursCacheIndexes = {0};
    SqueezerSettings settings;
    settings.pressureDeep = 0.5f;
    settings.vertexStretchDamping = 0.5f;
    SqueezeSimulation sim({a, b}, 4, settings, script.dt0, jobs);
    std::ostringstream frames;
    script.Run(sim, frames);
    EXPECT_EQ(frames.str(), "frame 1 passes 3\n");
    // Pass 0: a sinks by 0.5 × (5 × 0.125) = 0.3125. Pass 1: a marks b and drifts
    // back by 1/8. Pass 2: b follows a's offset, halved by the damping and the follow
    // rate 4 × 0.125, then drifts back by 1/8.
    const auto pos = sim.VerticesPositions();
    // 0.3125 × 7/8 = 0.2734375; a is not drifted a second time in pass 2.
    EXPECT_EQ(pos[0], glm::vec3(0, 0, 0.2734375f));
    // 0.2734375 × 0.5 × 0.5 = 0.068359375, and × 7/8 gives 0.059814453125.
    EXPECT_EQ(pos[1], glm::vec3(1, 0, 0.059814453125f));
    EXPECT_EQ(pos[2], pos[0]);
    EXPECT_EQ(pos[3], glm::vec3(0.f));
}

TEST_F(SqueezeScriptTest, FramesAreNumberedAcrossCommands) {
    SqueezeSimulation sim(test::Chain(3, 0.5f), 3, SqueezerSettings{}, 1.f / 60.f, jobs);
    std::ostringstream frames;
    // A bare frame means one and frame 0 runs nothing and uses up no number, so 2 + 1 + 0 + 1
    // gives four lines. Frame 3 takes three passes: the middle vertex is pressed, it marks both
    // ends, and they mark nobody.
    Parsed("frame 2\nstart 1 0.5 0 0\nframe\nframe 0\nstop 1\nframe 1\n").Run(sim, frames);
    EXPECT_EQ(frames.str(), "frame 1 passes 1\nframe 2 passes 1\nframe 3 passes 3\nframe 4 passes 1\n");
}

TEST_F(SqueezeScriptTest, CommandsReachTheTouchSlotsAndDirection) {
    SqueezeSimulation sim(test::Chain(3, 0.5f), 3, SqueezerSettings{}, 1.f / 60.f, jobs);
    std::ostringstream frames;
    LogCapture log;
    // The move of slot 2 names a valid slot that was not started, so it changes nothing and logs
    // nothing; only ids 4, 7 and -1 add a line each.
    Parsed("direction 0 0 -2\nstart 3 0.1 0.2 0.3\nmove 3 0.1 0.2 0.4\nmove 2 1 1 1\nstart 0 0 0 0\nstop 0\n"
           "start 4 0 0 0\nmove 7 0 0 0\nstop -1\n")
        .Run(sim, frames);
    // The direction is brought to unit length: 0 0 -2 arrives as 0 0 -1.
    EXPECT_EQ(sim.Job().pressureDirection, glm::vec3(0, 0, -1));
    const Touch t = sim.GetTouchFromJob(3);
    EXPECT_TRUE(t.isActive);
    EXPECT_EQ(t.localInitPosition, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(t.localCurrentPosition, glm::vec3(0.1f, 0.2f, 0.4f));
    EXPECT_FALSE(sim.GetTouchFromJob(2).isActive);
    EXPECT_FALSE(sim.GetTouchFromJob(0).isActive);
    EXPECT_EQ(sim.GetTouchFromJob(0).localInitPosition, glm::vec3(0.f));
    EXPECT_EQ(sim.GetTouchCount(), 1);
    ASSERT_EQ(log.Lines().size(), 3u);
    // The texts are compared letter for letter, so a change to a message's wording has to be made
    // here as well.
    EXPECT_EQ(log.Lines()[0].text, "Can't add touch with id more than 4");
    EXPECT_EQ(log.Lines()[1].text, "Can't update tocuh with id more than 4");
    EXPECT_EQ(log.Lines()[2].text, "Can't stop touch with id more than 4");
    EXPECT_TRUE(frames.str().empty());
}

TEST_F(SqueezeScriptTest, LastDtBeforeTheFirstFrameSetsTheRates) {
    EXPECT_EQ(Parsed("").dt0, 1.f / 60.f);
    // dt0 is what a simulation is built with, so it has to be known before Run. Of the two values
    // before the first frame the later one, 0.25, counts.
    EXPECT_EQ(Parsed("# rates\ndt 0.5\nstart 0 0 0 0\ndt 0.25\nframe\nstop 0\n").dt0, 0.25f);
    EXPECT_EQ(Parsed("dt 0\n").dt0, 0.f);
}

struct BadScript {
    const char* name;
    const char* text;
    // Counted from 1 with comments and blank lines included, which is why UnknownCommand expects
    // 3.
    int line;
};

class SqueezeScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(SqueezeScriptErrorTest, MalformedLineIsReportedWithItsNumber) {
    std::istringstream in(GetParam().text);
    SqueezeScript script;
    TextFileError error;
    EXPECT_FALSE(SqueezeScript::Parse(in, script, error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_FALSE(error.message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SqueezeScriptErrorTest,
    ::testing::Values(BadScript{"UnknownCommand", "# c\n\npress 0 0 0 0\n", 3},
                      BadScript{"StartMissingCoordinate", "start 0 1 2\n", 1},
                      BadScript{"StartExtraWord", "start 0 1 2 3 4\n", 1},
                      BadScript{"IdNotAnInteger", "frame\nmove 1.5 0 0 0\n", 2},
                      BadScript{"CoordinateNotFinite", "start 0 0 0 nan\n", 1},
                      BadScript{"StopWithoutId", "stop\n", 1},
                      BadScript{"StopTwoIds", "stop 1 2\n", 1},
                      BadScript{"NegativeFrames", "frame -1\n", 1},
                      BadScript{"FractionalFrames", "frame 1.5\n", 1},
                      BadScript{"TwoFrameCounts", "frame 2 3\n", 1},
                      BadScript{"NegativeDt", "dt -0.1\n", 1},
                      BadScript{"DtWithoutValue", "dt\n", 1},
                      BadScript{"DtAfterAFrame", "dt 0.1\nframe\ndt 0.2\n", 3},
                      BadScript{"ZeroDirection", "direction 0 0 0\n", 1},
                      BadScript{"DirectionTwoValues", "direction 0 1\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqueezerSettingsTest, EveryNamedSettingCanBeSet) {
    SqueezerSettings s;
    const auto names = SqueezerSettings::Names();
    ASSERT_EQ(names.size(), 11u);
    float value = 10.f;
    // Each name gets a value of its own, 10 to 20 in the order of Names(), so a name tied to the
    // wrong field shows up in the checks below. Reordering Names() breaks them too.
    for (std::string_view name : names) EXPECT_TRUE(s.Set(name, value++)) << name;
    EXPECT_EQ(s.pressureSpeed, 10.f);
    EXPECT_EQ(s.returnSpeed, 11.f);
    EXPECT_EQ(s.pressureRadius, 12.f);
    EXPECT_EQ(s.moveRadiusMult, 13.f);
    EXPECT_EQ(s.pressureDeep, 14.f);
    EXPECT_EQ(s.pressureDeepAttenuation, 15.f);
    EXPECT_EQ(s.maxMoveDistance, 16.f);
    EXPECT_EQ(s.toVertex, 17.f);
    EXPECT_EQ(s.toVertexCurrentInitWeight, 18.f);
    EXPECT_EQ(s.vertexStretchDamping, 19.f);
    EXPECT_EQ(s.moveSpeedMult, 20.f);
    EXPECT_FALSE(s.Set("pressureRadiuss", 1.f));
    EXPECT_FALSE(s.Set("", 1.f));
}

// Other tests work out their numbers from these defaults, such as a drag radius of 1.5 × 0.2, so
// changing one here means revisiting those as well.
TEST(SqueezerSettingsTest, DefaultsAreTheToysDefaults) {
    const SqueezerSettings s;
    EXPECT_EQ(s.pressureSpeed, 5.f);
    EXPECT_EQ(s.returnSpeed, 1.f);
    EXPECT_EQ(s.pressureRadius, 0.2f);
    EXPECT_EQ(s.moveRadiusMult, 1.5f);
    EXPECT_EQ(s.pressureDeep, 0.4f);
    EXPECT_EQ(s.pressureDeepAttenuation, 0.5f);
    EXPECT_EQ(s.maxMoveDistance, 0.4f);
    EXPECT_EQ(s.toVertex, 4.f);
    EXPECT_EQ(s.toVertexCurrentInitWeight, 1.f);
    EXPECT_EQ(s.vertexStretchDamping, 0.1f);
    EXPECT_EQ(s.moveSpeedMult, 0.5f);
}

}  // namespace
}  // namespace tb

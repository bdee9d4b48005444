/*
 * Checks that a text script becomes a list of commands, or an error naming its line, and that a
 * runner plays those commands into a world frame by frame. The parser tests look at the Script
 * alone. The others go through Run, which parses the text, adds a runner and an input system to
 * the fixture's world and ticks until a hook reports something. A quit or a failure arrives as
 * exitCode, and running out of commands as an entry in endTimes. Both stay set after Run returns,
 * so a test that plays a second script clears what the first one left.
 */
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/core/Screen.h"
#include "platform/services/DataFolder.h"
#include "platform/services/PlayerPrefs.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tb {
namespace {

TEST(ScriptParse, ReadsEveryCommand) {
    Script s = ParseScript(
        "# set-up\n\nwait 0.5\ntap Menu/Play\npress Pot\nrelease\nhold Pot 2\ntouch 1 down 10 20\n"
        "wait-scene MainMenu\nwait-scene toys 5\nset-pref Coin 100\nexpect-pref Coin 100\n"
        "expect-file Duck.png\nscreenshot shot.png\nquit\n");
    ASSERT_TRUE(s.error.empty()) << s.error;
    ASSERT_EQ(s.commands.size(), 13u);
    EXPECT_EQ(s.commands[1].name, "Menu/Play");
    EXPECT_EQ(s.commands[1].line, 4);
    EXPECT_EQ(s.commands[5].value, 1);
    EXPECT_EQ(s.commands[5].point, Vec2(10, 20));
    // With no limit given, wait-scene gets 30 seconds; a number after the scene name, as in the
    // next command, replaces that.
    EXPECT_DOUBLE_EQ(s.commands[6].seconds, 30);
    EXPECT_DOUBLE_EQ(s.commands[7].seconds, 5);
}

TEST(ScriptParse, ReportsTheLineOfABadCommand) {
    // Times and points are finite: a wait for ever would keep a headless game running.
    for (const char* text : {"wait\n", "tap\n", "touch 1 sideways 0 0\n", "set-pref Coin lots\n", "fly away\n",
                             "wait inf\n", "wait -inf\n", "wait nan\n", "wait -1\n", "hold Pot infinity\n",
                             "wait-scene MainMenu inf\n", "touch 0 down inf 10\n", "wait-object\n",
                             "wait-object Ad -1\n", "expect-no-file\n", "focus\n", "focus away\n",
                             "dump-mesh Toy\n", "dump-mesh Toy a b\n", "expect-object Toy\n",
                             "expect-object Toy gone\n", "screen\n", "screen 180\n", "screen 0 390\n",
                             "screen 180 tall\n"}) {
        Script s = ParseScript(std::string("wait 1\n") + text);
        // With position 0, rfind can match only at the start, so this asks whether the error
        // begins with the line number.
        EXPECT_EQ(s.error.rfind("line 2:", 0), 0u) << text << " gave " << s.error;
        // Even the good wait in front is dropped: a script with an error has nothing to run.
        EXPECT_TRUE(s.commands.empty());
    }
}

// Counts the frames in which button 0 went down or up. The bools add as 0 or 1, so a press that
// showed in two frames would count twice.
struct PressCounter : Component {
    int downs = 0, ups = 0;
    void Update() override {
        downs += Input::GetMouseButtonDown(0);
        ups += Input::GetMouseButtonUp(0);
    }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    World world;
    // Empty until the quit hook is called: 0 from a quit command, 1 from a failure.
    std::optional<int> exitCode;
    std::vector<double> endTimes;  // game time of each end the runner reported
    void SetUp() override {
        // Input is reached through static calls and not through the world, so a finger left down
        // by one test could show in the next. It is cleared on both sides of a test.
        Input::Reset();
        world.SetFixedFrameTime(1.f / 60.f);
        world.RegisterScene(0, "Only", [](World&) {});
        world.LoadSceneNow(0);
    }
    void TearDown() override { Input::Reset(); }
    // Plays the text until the runner reports, or until maxFrames have passed; 600 frames are 10
    // seconds of game time. The limit keeps a stuck script from hanging the test, which then finds
    // neither report. Systems from an earlier Run stay in the world, and its clock goes on from
    // where it was.
    void Run(const std::string& text, int maxFrames = 600) {
        Script s = ParseScript(text);
        // A failed ASSERT returns from Run only; the calling test goes on to its own checks.
        ASSERT_TRUE(s.error.empty()) << s.error;
        ScriptHooks hooks;
        // An object's world position is taken straight as its screen point, so no camera is
        // needed: a button at (100, 200, 0) is touched at (100, 200).
        hooks.locate = [](GameObject& o) { return std::optional<Vec2>(Vec2(o.transform().position())); };
        hooks.quit = [this](int code) { exitCode = code; };
        hooks.ended = [this] { endTimes.push_back(world.time().time); };
        world.AddSystem(std::make_unique<ScriptRunner>(std::move(s), std::move(hooks)));
        world.AddSystem(std::make_unique<InputSystem>());
        // Both reports are tested before the first tick, so a leftover exit code or end time would
        // give the new script no frame at all.
        for (int i = 0; i < maxFrames && !exitCode && endTimes.empty(); ++i) world.Tick(1.f / 60.f);
    }
};

TEST_F(ScriptRunnerTest, TapPressesAndReleasesAtTheObject) {
    auto& counter = world.CreateObject("Button").AddComponent<PressCounter>();
    counter.transform().SetPosition({100, 200, 0});
    Run("tap Button\ntap Button\nquit\n");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(counter.downs, 2);
    EXPECT_EQ(counter.ups, 2);
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));
}

TEST_F(ScriptRunnerTest, TheEndOfAScriptIsReportedOnceWhenItsLastCommandIsDone) {
    auto& counter = world.CreateObject("Button").AddComponent<PressCounter>();
    Run("wait 0.5\ntap Button\n");
    ASSERT_EQ(endTimes.size(), 1u);
    EXPECT_GE(endTimes[0], 0.5);
    EXPECT_LT(endTimes[0], 0.5 + 4 / 60.0);  // the press frame, the release frame, then the end
    EXPECT_EQ(counter.ups, 1);              // the release was seen before the end
    // The finished runner is still in the world, so a second report would show up in this further
    // half second.
    for (int i = 0; i < 30; ++i) world.Tick(1.f / 60.f);
    EXPECT_EQ(endTimes.size(), 1u);
    EXPECT_FALSE(exitCode);  // ending is the game's choice, not the runner's
}

// Game times of a finger's press and release, as the game saw them.
struct PressTimes : Component {
    std::vector<double> downs, ups;
    void Update() override {
        if (Input::GetMouseButtonDown(0)) downs.push_back(gameObject().world().time().time);
        if (Input::GetMouseButtonUp(0)) ups.push_back(gameObject().world().time().time);
    }
};

// `hold NAME S` is S seconds of press, then the next command: a script writer
// reads "hold PressArea 4" as four seconds, not eight.
class ScriptHoldTest : public ScriptRunnerTest, public ::testing::WithParamInterface<double> {};

TEST_P(ScriptHoldTest, PressesForItsSecondsThenTheNextCommandStarts) {
    const double seconds = GetParam();
    auto& times = world.CreateObject("Pot").AddComponent<PressTimes>();
    char text[64];
    // %g writes 0.5 as "0.5" and 2.0 as "2", so the parser gets both fractions and whole numbers.
    std::snprintf(text, sizeof text, "hold Pot %g\ntap Pot\n", seconds);
    // 900 frames are 15 seconds: a hold of twice its 4 seconds would still finish, and fail on its
    // timing instead of on a missing press.
    Run(text, 900);
    ASSERT_EQ(times.downs.size(), 2u);
    ASSERT_EQ(times.ups.size(), 2u);
    const double frame = 1 / 60.0;
    // Presses are seen only at frame times, so a 2 second hold may measure one frame more or less.
    // The extra 1e-6 takes up rounding in the summed times.
    EXPECT_NEAR(times.ups[0] - times.downs[0], seconds, frame + 1e-6);
    // The tap's press comes in the frame after the hold's release.
    EXPECT_LE(times.downs[1] - times.ups[0], 2 * frame + 1e-6);
    ASSERT_EQ(endTimes.size(), 1u);
    // Five frames are left for the tap and the end report, too few to hide a second wait: they
    // last 0.083 seconds, and the shortest hold above zero is 0.5.
    EXPECT_LE(endTimes[0] - times.downs[0], seconds + 5 * frame);
}

// Zero is a case of its own: the hold must still give a press and a release that the game sees.
INSTANTIATE_TEST_SUITE_P(Seconds, ScriptHoldTest, ::testing::Values(0.0, 0.5, 2.0, 4.0));

TEST_F(ScriptRunnerTest, AnEmptyScriptEndsInItsFirstFrame) {
    Run("# nothing to do\n");
    EXPECT_EQ(endTimes.size(), 1u);
    EXPECT_EQ(world.time().frameCount, 1);
}

TEST_F(ScriptRunnerTest, QuitAndFailureAreNotAnEnd) {
    Run("quit\nwait 1\n");
    EXPECT_EQ(exitCode, 0);
    exitCode.reset();
    Run("tap Nowhere\n");
    EXPECT_EQ(exitCode, 1);
    // 90 frames are 1.5 seconds, longer than the wait after the quit. A runner that went on past
    // quit would reach its end in that time and be caught.
    for (int i = 0; i < 90; ++i) world.Tick(1.f / 60.f);
    EXPECT_TRUE(endTimes.empty());
}

TEST_F(ScriptRunnerTest, FailedExpectationQuitsNonZero) {
    PlayerPrefs::SetInt("ScriptTestKey", 3);
    // The first expectation holds and the second does not. The quit after it would report 0, so
    // exit code 1 also shows that a failure stops the script.
    Run("expect-pref ScriptTestKey 3\nexpect-pref ScriptTestKey 4\nquit\n");
    EXPECT_EQ(exitCode, 1);
}

TEST_F(ScriptRunnerTest, WaitSceneTimesOut) {
    Run("wait-scene Elsewhere 0.5\nquit\n");
    EXPECT_EQ(exitCode, 1);
    // Measured from the start of the world's clock; 0.05 allows three frames either way.
    EXPECT_NEAR(world.time().time, 0.5, 0.05);
}

struct FocusListener : Component {
    std::vector<bool> heard;
    void OnApplicationFocus(bool hasFocus) override { heard.push_back(hasFocus); }
};

TEST_F(ScriptRunnerTest, FocusCommandsReachTheGame) {
    auto& listener = world.CreateObject("Listener").AddComponent<FocusListener>();
    Run("focus lost\nfocus gained\nquit\n");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(listener.heard, (std::vector<bool>{false, true}));
}

// An object that comes up late (an ad arriving, a panel opening).
struct ShowLater : Component {
    Ref<GameObject> target;
    float at = 0.5f;
    void Update() override {
        if (target && Time::time() >= at) target->SetActive(true);
    }
};

TEST_F(ScriptRunnerTest, WaitObjectWaitsForTheObjectOrTimesOut) {
    GameObject& ad = world.CreateObject("Ad");
    ad.SetActive(false);
    // The timer sits on an object of its own, since the ad it has to show starts inactive.
    world.CreateObject("Timer").AddComponent<ShowLater>().target = ad;
    Run("wait-object Ad 2\nquit\n");
    EXPECT_EQ(exitCode, 0);
    // The ad exists from the first frame, so ending near 0.5 shows that the wait is for an active
    // object, not just for one of that name, and that it stops well before its 2 second limit.
    EXPECT_NEAR(world.time().time, 0.5, 0.05);
    exitCode.reset();
    Run("wait-object Nowhere 0.5\nquit\n");
    EXPECT_EQ(exitCode, 1);
}

TEST_F(ScriptRunnerTest, FileChecksLookOneFolderDownAndNeverOut) {
    // The process id in the folder name keeps test runs that go on at the same time out of each
    // other's files.
    std::string dir = ::testing::TempDir() + "script-files-" + std::to_string(::getpid());
    DataFolder::SetPersistent(dir);
    ASSERT_TRUE(DataFolder::Persistent().Subfolder("screenshots")->WriteAllText("a.png", "x"));
    ASSERT_TRUE(DataFolder::Persistent().WriteAllText("Duck.png", "x"));
    struct Case {
        const char* script;
        int code;
    };
    // a.png is only in screenshots, so its bare name counts as absent. The last case fails
    // although it asks for no file: a path that leads out of the data folder is an error, not an
    // absent file.
    for (Case c : {Case{"expect-file screenshots/a.png\nexpect-file Duck.png\nexpect-no-file a.png\nquit\n", 0},
                   Case{"expect-no-file Duck.png\nquit\n", 1}, Case{"expect-file a.png\nquit\n", 1},
                   Case{"expect-no-file ../Duck.png\nquit\n", 1}}) {
        exitCode.reset();
        Run(c.script);
        EXPECT_EQ(exitCode, c.code) << c.script;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRunnerTest, DumpMeshWritesThePoseAndTheDrawnVerticesExactly) {
    const std::string dir = ::testing::TempDir() + "script-mesh-" + std::to_string(::getpid());
    DataFolder::SetPersistent(dir);
    auto asset = std::make_shared<Mesh>("toy");
    // One third and 1e-7 have no short decimal form as floats. They come back equal only if the
    // dump writes enough digits.
    const std::vector<glm::vec3> rest{{0.1f, -2.f, 3.f}, {1.f / 3.f, 1e-7f, -0.5f}};
    asset->SetVertices(rest);
    GameObject& pivot = world.CreateObject("Pivot");
    // With the pivot at (1, 2, 3) and the toy 0.5 along x from it, the pose must give (1.5, 2, 3),
    // the world position and not the local one.
    pivot.transform().SetPosition({1, 2, 3});
    GameObject& toy = world.CreateObject("Toy", &pivot.transform());
    toy.transform().SetLocalPosition({0.5f, 0, 0});
    toy.transform().SetLocalEulerAngles({0, 30, 0});
    auto& filter = toy.AddComponent<MeshFilter>();
    filter.SetSharedMesh(asset);
    // The object's own copy is what is drawn, so it is what is dumped.
    std::vector<glm::vec3> dented = rest;
    dented[1].z = -0.25f;
    filter.mesh()->SetVertices(dented);
    world.CreateObject("Bare");

    Run("dump-mesh Pivot/Toy toy.txt\nquit\n");
    ASSERT_EQ(exitCode, 0);
    std::ifstream in(dir + "/screenshots/toy.txt");
    std::string word;
    float x, y, z, ex, ey, ez;
    ASSERT_TRUE(in >> word >> x >> y >> z >> ex >> ey >> ez);
    EXPECT_EQ(word, "pose");
    EXPECT_EQ(Vec3(x, y, z), toy.transform().position());
    EXPECT_NEAR(ey, 30.f, 1e-4f);
    std::vector<glm::vec3> read;
    while (in >> x >> y >> z) read.emplace_back(x, y, z);
    // The toy is turned by 30 degrees, yet the vertices come back as they were set: they are
    // written in the mesh's own space, with the pose apart from them.
    EXPECT_EQ(read, dented);
    // Denting the object's copy must leave the shared mesh as it was.
    EXPECT_EQ(asset->vertices(), rest);

    // Two ways to fail: no object of that name, and an object without a mesh.
    for (const char* script : {"dump-mesh Nowhere a.txt\nquit\n", "dump-mesh Bare a.txt\nquit\n"}) {
        exitCode.reset();
        Run(script);
        EXPECT_EQ(exitCode, 1) << script;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRunnerTest, ExpectObjectCountsOnlyObjectsActiveInTheHierarchyAsPresent) {
    world.CreateObject("Shown");
    GameObject& stand = world.CreateObject("Stand");
    world.CreateObject("Toy", &stand.transform());
    stand.SetActive(false);
    world.CreateObject("Off").SetActive(false);
    struct Case {
        const char* line;
        int code;
    };
    // Toy is active itself but its parent Stand is not, so it counts as absent by path and by bare
    // name alike. Off is the plain case of an object switched off itself.
    for (Case c : {Case{"expect-object Shown present", 0}, Case{"expect-object Shown absent", 1},
                   Case{"expect-object Nowhere absent", 0}, Case{"expect-object Nowhere present", 1},
                   Case{"expect-object Off absent", 0}, Case{"expect-object Off present", 1},
                   Case{"expect-object Stand/Toy absent", 0}, Case{"expect-object Toy present", 1}}) {
        exitCode.reset();
        Run(std::string(c.line) + "\nquit\n");
        EXPECT_EQ(exitCode, c.code) << c.line;
    }
}

TEST_F(ScriptRunnerTest, ARecordingPlaysOnlyOnItsScreenSize) {
    Screen::SetSize(180, 390);
    Run("screen 180 390\nquit\n");
    EXPECT_EQ(exitCode, 0);
    // The same size turned on its side and the same shape at twice the size both fail: the match
    // is on exact width and height, not on proportion.
    for (const char* other : {"screen 390 180\nquit\n", "screen 360 780\nquit\n"}) {
        exitCode.reset();
        Run(other);
        EXPECT_EQ(exitCode, 1) << other;
    }
}

// A progress line says its text as written, in its turn between the waits;
// "sayings" is an unknown command, not a say.
TEST_F(ScriptRunnerTest, SayPrintsItsLineAsWrittenWhenItsTurnComes) {
    EXPECT_FALSE(ParseScript("sayings hello\n").error.empty());
    ::testing::internal::CaptureStdout();
    // Spaces before say, between it and the text, and at the end of the line are dropped, while
    // those inside the text stay. A bare say prints an empty line.
    Run("say one\nwait 0.5\n  say  2/3:  the   cauldron \nsay\nquit\n");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "one\n2/3:  the   cauldron\n\nScript ended\n");
    EXPECT_EQ(exitCode, 0);
}

// Watchers of a page or a window wait for the end line: a script that runs
// out says it as one that quits does, and a failed one does not.
TEST_F(ScriptRunnerTest, TheEndOfAScriptIsSaidOnce) {
    for (const auto& [text, said] : {std::pair{"wait 0.1\n", "Script ended\n"}, std::pair{"quit\n", "Script ended\n"},
                                     std::pair{"tap Nowhere\n", ""}}) {
        // The cases end in different ways, so both reports are cleared before the next one plays.
        exitCode.reset();
        endTimes.clear();
        ::testing::internal::CaptureStdout();
        Run(text);
        // Ten more frames give a runner that repeats its end line the time to do so.
        for (int i = 0; i < 10; ++i) world.Tick(1.f / 60.f);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), said) << text;
    }
}

TEST_F(ScriptRunnerTest, TapOnMissingObjectFails) {
    Run("tap Nowhere\nquit\n");
    EXPECT_EQ(exitCode, 1);
}

}  // namespace
}  // namespace tb

/*
 * Drives a World through hand-timed frames and pins down when component hooks, engine system
 * phases, destruction, scene loads, prefab building and lookups take effect. Recorder and
 * PhaseSystem append to one shared journal, so comparing that vector with an expected list checks
 * both which calls happened and their order across components and systems. GoogleTest builds a new
 * WorldTest for each test, so the journal, world and elapsed time start fresh. Tests usually clear
 * the journal after setup, because adding a component to an active object writes entries before a
 * frame runs. The static GameObject::Find and SceneManager calls take no world, yet are expected
 * to act on the fixture's one.
 */
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tb {
namespace {

// Writes every hook it receives into a shared journal, tagged with its name.
struct Recorder : Component {
    // Not owned. OnDestroy still writes through it, so the vector has to live longer than the
    // component.
    std::vector<std::string>* journal;
    std::string tag;
    Recorder(std::vector<std::string>& j, std::string t) : journal(&j), tag(std::move(t)) {}
    void Note(const char* what) { journal->push_back(tag + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override { Note(hasFocus ? "Focus" : "NoFocus"); }
};

// Its untagged entries land between the Recorder ones, which is how a test sees where a system
// phase falls relative to component hooks.
struct PhaseSystem : EngineSystem {
    std::vector<std::string>* journal;
    explicit PhaseSystem(std::vector<std::string>& j) : journal(&j) {}
    void OnInput(World&) override { journal->push_back("input"); }
    void OnFixedStep(World&) override { journal->push_back("physics"); }
    void OnPointerEvents(World&) override { journal->push_back("pointer"); }
    void OnTweens(World&) override { journal->push_back("tweens"); }
    void OnRender(World&) override { journal->push_back("render"); }
    void OnEndOfFrame(World&) override { journal->push_back("end"); }
};

class WorldTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    World world;
    void SetUp() override { world.SetFixedFrameTime(1.f / 60.f); }
    // Advances n frames of 1/60 s each, so Frames(30) covers half a second. Fixed steps do not
    // fall in every frame, so the number of frames already run affects which hooks a later call
    // produces.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
};

TEST_F(WorldTest, FrameRunsPhasesInOrder) {
    world.AddSystem(std::make_unique<PhaseSystem>(journal));
    world.CreateObject("a").AddComponent<Recorder>(journal, "a");
    // Both hooks run inside AddComponent, before a tick; Start waits for the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    Frames(2);  // at 1/60 s frames the first fixed step falls in the second frame
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "input", "a.Start", "pointer", "a.Update", "tweens", "a.LateUpdate", "render", "end",
                           "input", "a.FixedUpdate", "physics", "pointer", "a.Update", "tweens", "a.LateUpdate",
                           "render", "end"}));
}

TEST_F(WorldTest, AwakeWaitsForFirstActivation) {
    GameObject& parent = world.CreateObject("parent");
    // Has to come before the child gets its component: under an active parent, AddComponent would
    // run Awake at once.
    parent.SetActive(false);
    GameObject& child = world.CreateObject("child", &parent.transform());
    child.AddComponent<Recorder>(journal, "c");
    Frames(3);
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();
    Frames(1);
    // FixedUpdate is expected because this is the world's fourth frame; a world's very first frame
    // has no fixed step.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
}

TEST_F(WorldTest, DeactivatingParentDisablesChildrenAndReactivatingEnables) {
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.transform());
    child.AddComponent<Recorder>(journal, "c");
    journal.clear();
    parent.SetActive(false);
    // The child's own flag stays true while its effective state follows the parent, which is why
    // reactivating the parent alone brings OnEnable back.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(WorldTest, DisabledComponentAwakesButIsNotEnabledOrUpdated) {
    GameObject& o = world.CreateObject("o");
    // Switching the object off first leaves room to disable the component before its Awake; on an
    // active object AddComponent would already have run OnEnable.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(journal, "r");
    r.SetEnabled(false);
    o.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake"}));
    r.SetEnabled(true);
    Frames(1);
    // The journal was not cleared, so the single r.Awake is the earlier one and enabling does not
    // repeat it. Start was held back until the component was enabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                                                 "r.LateUpdate"}));
}

TEST_F(WorldTest, ConstructionDefersAwakeUntilBuilt) {
    // Three values tell the outcomes apart: -1 means Awake has not run, 0 that it ran before the
    // field was set, 7 that it ran afterwards.
    int seenField = -1;
    struct Reads : Component {
        int field = 0;
        int* seen;
        explicit Reads(int* s) : seen(s) {}
        void Awake() override { *seen = field; }
    };
    {
        // Holds Awake back for the life of this scope; leaving the block releases it, after field
        // has been assigned.
        World::Construction build(world);
        auto& r = world.CreateObject("o").AddComponent<Reads>(&seenField);
        r.field = 7;
        EXPECT_EQ(seenField, -1);
    }
    EXPECT_EQ(seenField, 7);
}

TEST_F(WorldTest, RefEmptiesOnDestroyWithChildren) {
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.transform());
    auto& rec = child.AddComponent<Recorder>(journal, "c");
    // Refs can still be tested after their target is destroyed, so the checks after the tick use
    // them and not the plain references.
    Ref<GameObject> p = parent, c = child;
    Ref<Recorder> comp = rec;
    world.Destroy(parent);
    EXPECT_TRUE(p);  // gone at the end of the frame
    Frames(1);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_FALSE(comp);
    EXPECT_EQ(journal.back(), "c.OnDestroy");
}

TEST_F(WorldTest, FocusChangesReachOnlyLiveComponents) {
    GameObject& on = world.CreateObject("on");
    on.AddComponent<Recorder>(journal, "on");
    GameObject& off = world.CreateObject("off");
    off.AddComponent<Recorder>(journal, "off");
    off.SetActive(false);
    GameObject& disabled = world.CreateObject("disabled");
    // Awake and OnEnable have already run by the time SetEnabled is called, so this covers a
    // component that was live once and then switched off.
    disabled.AddComponent<Recorder>(journal, "disabled").SetEnabled(false);
    Frames(1);
    journal.clear();
    world.SendApplicationFocus(false);
    world.SendApplicationFocus(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"on.NoFocus", "on.Focus"}));
}

TEST_F(WorldTest, DelayedDestroyWaitsItsTime) {
    Ref<GameObject> o = world.CreateObject("o");
    world.Destroy(*o, 0.5f);
    // 29/60 is about 0.483 s, short of the 0.5 s delay, and the next frame reaches 30/60. Changing
    // the frame time or the delay means recounting both calls.
    Frames(29);
    EXPECT_TRUE(o);
    Frames(1);  // 30 frames of 1/60 s
    EXPECT_FALSE(o);
}

TEST_F(WorldTest, DestroyImmediateInsideUpdateIsSafe) {
    struct Killer : Component {
        void Update() override { DestroyImmediate(gameObject()); }
    };
    Ref<GameObject> o = world.CreateObject("o");
    // Added before the Recorder so that its Update comes first; the zero count then shows that a
    // sibling destroyed during the update pass is skipped in that same pass.
    o->AddComponent<Killer>();
    o->AddComponent<Recorder>(journal, "r");
    Frames(2);
    EXPECT_FALSE(o);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Update"), 0);
}

TEST_F(WorldTest, SceneLoadKeepsSurvivorsAndReplacesTheRestAtEndOfFrame) {
    world.RegisterScene(0, "First", [](World& w) { w.CreateObject("first"); });
    world.RegisterScene(1, "Second", [](World& w) { w.CreateObject("second"); });
    // Takes effect without a tick, so "first" can be found right below.
    ASSERT_TRUE(world.LoadSceneNow(0));
    Ref<GameObject> keeper = world.CreateObject("keeper");
    world.DontDestroyOnLoad(*keeper);
    Ref<GameObject> first = GameObject::Find("first");
    ASSERT_TRUE(first);

    // Only requests the change: the active scene and its objects stay until the frame ends.
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_TRUE(first);
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(keeper);
    EXPECT_NE(GameObject::Find("second"), nullptr);
    // Counts registered scenes, not loaded ones.
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
}

TEST_F(WorldTest, UnknownSceneLogsAndLoadsNothing) {
    // Must exist before the load request so that the error is captured whether it is logged by the
    // call or during the tick.
    LogCapture log;
    world.RegisterScene(0, "Only", [](World&) {});
    SceneManager::LoadScene("Missing");
    Frames(1);
    EXPECT_FALSE(SceneManager::GetActiveScene().IsValid());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

TEST_F(WorldTest, InstantiateBuildsPrefabAndWakesItWhole) {
    Prefab coin{"Coin", [&](World& w) -> GameObject& {
                    GameObject& root = w.CreateObject("Coin");
                    root.AddComponent<Recorder>(journal, "root");
                    w.CreateObject("Shine", &root.transform()).AddComponent<Recorder>(journal, "shine");
                    // Runs inside the builder, after both components were added. Instantiate keeps
                    // hooks back until the builder returns; otherwise root.Awake would already be
                    // here.
                    EXPECT_TRUE(journal.empty());
                    return root;
                }};
    GameObject& parent = world.CreateObject("parent");
    GameObject& c = world.Instantiate(coin, Vec3(1, 2, 3), Quaternion::Identity(), &parent.transform());
    EXPECT_EQ(c.transform().parent(), &parent.transform());
    EXPECT_NEAR(c.transform().position().y, 2.f, 1e-6f);
    // Waking goes object by object, parent first: the root gets both hooks before the child gets
    // its first.
    EXPECT_EQ(journal, (std::vector<std::string>{"root.Awake", "root.OnEnable", "shine.Awake", "shine.OnEnable"}));
}

TEST_F(WorldTest, FindsByNameAndPathExactly) {
    GameObject& a = world.CreateObject("Panel");
    GameObject& b = world.CreateObject("Button", &a.transform());
    world.CreateObject("Label", &b.transform());
    // A bare name matches at any depth, and case counts. A leading slash anchors the path at a
    // root object, so "/Button" finds nothing because Button sits under Panel.
    EXPECT_EQ(GameObject::Find("Button"), &b);
    EXPECT_EQ(GameObject::Find("button"), nullptr);
    EXPECT_EQ(GameObject::Find("Panel/Button/Label")->name, "Label");
    EXPECT_EQ(GameObject::Find("/Panel/Button"), &b);
    EXPECT_EQ(GameObject::Find("/Button"), nullptr);
    EXPECT_EQ(a.transform().Find("Button/Label")->gameObject().name, "Label");
    b.SetActive(false);
    EXPECT_EQ(GameObject::Find("Button"), nullptr);        // active objects only
    EXPECT_NE(a.transform().Find("Button"), nullptr);      // children include inactive
}

TEST_F(WorldTest, ChildrenKeepTheirOrder) {
    GameObject& p = world.CreateObject("p");
    for (const char* n : {"0", "1", "2"}) world.CreateObject(n, &p.transform());
    // Moves "0" behind its siblings, turning 0, 1, 2 into 1, 2, 0.
    p.transform().GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(p.transform().GetChild(0)->gameObject().name, "1");
    EXPECT_EQ(p.transform().GetChild(2)->gameObject().name, "0");
    LogCapture log;
    // Valid indices are 0 to 2; one past the end gives null and logs one line instead of failing
    // hard.
    EXPECT_EQ(p.transform().GetChild(3), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tb

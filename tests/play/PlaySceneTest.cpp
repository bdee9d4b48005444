// The play scene as built: its toys and names, the toy lookup, the hint and
// the scene's own settings buttons.
#include <set>

#include "PlayTestSupport.h"
#include "ads/ParentGateSupport.h"
#include "assets/ToyLooks.h"
#include "menus/UiManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "scenes/ToyRoster.h"
#include "state/GameManager.h"

namespace tb::test {
namespace {

using PlaySceneTest = PlayWorldTest;

// The roster and the scene are checked in both directions: each listed toy must be in the roster
// under that category, and each roster toy must be listed once and exist once in the scene.
TEST_F(PlaySceneTest, EveryRosterToyIsInItsCategoryOnceAndWaitsUnderAnInactiveHolderAndStage) {
    LoadToys();
    // A multiset keeps duplicates, so a toy listed twice counts 2 and fails, where a plain set
    // would hide it.
    std::multiset<std::string> listed;
    for (size_t cat = 0; cat < play().toysCategories.size(); ++cat)
        for (const Ref<GameObject>& toy : play().toysCategories[cat].Toy) {
            ASSERT_TRUE(toy);
            listed.insert(toy->name);
            // A name the roster does not know leaves this false, so an extra toy fails just as one
            // in the wrong category does.
            bool rostered = false;
            for (const ToyRoster::Toy& t : ToyRoster::kToys)
                if (t.name == toy->name) rostered = t.category == int(cat);
            EXPECT_TRUE(rostered) << toy->name << " in category " << cat;
        }
    for (const ToyRoster::Toy& t : ToyRoster::kToys) {
        EXPECT_EQ(listed.count(std::string(t.name)), 1u) << t.name;
        int inScene = 0;
        // The search goes through all objects, not through Named, so a second object with the same
        // name is noticed; destroyed ones still in the list are left out.
        for (const auto& o : world.objects()) inScene += !o->isDestroyed() && o->name == t.name;
        EXPECT_EQ(inScene, 1) << t.name;
        GameObject& toy = Named(std::string(t.name));
        Transform* holder = toy.transform().parent();
        // Both levels above the toy must exist before they are read below: the parent is its
        // holder and the grandparent its stage.
        ASSERT_TRUE(holder && holder->parent()) << t.name;
        // No snapshot: nothing is shown.
        EXPECT_FALSE(toy.activeSelf() || holder->gameObject().activeSelf() || holder->parent()->gameObject().activeSelf())
            << t.name;
    }
}

TEST_F(PlaySceneTest, EveryFixedNameIsInTheSceneAndNamedToysHoldTheirPositionInACollider) {
    LoadToys();
    const char* const names[] = {
        "PopStage", "SpinStage", "TapStage", "CubeStage", "RobotStage", "GunStage", "LightingStage", "SquishyStage",
        "PopRound/SideA/Bubble11", "PopRound/SideB/Bubble11", "PopHeart/SideA/Bubble9", "PopHeart/SideB/Bubble9",
        "Robot/Body", "Robot/Head", "Robot/ArmLeft", "Robot/ArmRight", "Robot/LegLeft", "Robot/LegRight",
        "BreakButton", "LightStick0", "LightStick3", "SquishyStick0", "SquishyStick3", "StickRest", "LightCoins",
        "Spinner/Rotor", "WaterGun/Water", "PopFinger0", "PopFinger3", "PlayController", "CoinSpawner", "CoinPos",
        "Indication", "EndParticles", "NoToyText", "PlaySettingsBtn", "PlaySettingsPanel", "PlaySettingsClose",
        "PlaySoundBtn", "PlayMusicBtn", "PlayVibrationBtn", "PlayPrivacyBtn", "PlayMoreGamesBtn", "PlayRateBtn",
        "ResetBtn"};
    // Named throws when nothing matches, so a missing or renamed object shows up here as a failure
    // with its name.
    for (const char* name : names) EXPECT_NO_THROW(Named(name)) << name;
    // The numbers start at 0, so Bubble11 and Bubble9 are the last ones and the next number must
    // not exist.
    EXPECT_THROW(Named("PopRound/SideA/Bubble12"), std::runtime_error);
    EXPECT_THROW(Named("PopHeart/SideA/Bubble10"), std::runtime_error);
    // Scripts and fingers aim at an object's position: it must lie in the object's own collider.
    std::vector<std::string> aimed{"Robot/Body", "Robot/Head", "Robot/ArmLeft", "Robot/ArmRight", "Robot/LegLeft",
                                   "Robot/LegRight", "BreakButton", "PopRound/SideA/Bubble0", "PopHeart/SideB/Bubble9"};
    for (const ToyRoster::Toy& t : ToyRoster::kToys) aimed.emplace_back(t.name);
    for (const std::string& name : aimed) {
        GameObject& o = Named(name);
        // An object's own position becomes the origin in its local space, so the test is whether
        // (0,0,0) lies in the collider. A box centred at (0, 0.6, 0) with size 1 would fail, since
        // 0.6 is more than its half size 0.5.
        const Vec3 local = o.transform().InverseTransformPoint(o.transform().position());
        bool inside = false;
        if (auto* box = o.GetComponent<BoxCollider>())
            inside = glm::all(glm::lessThanEqual(glm::abs(local - box->center()), box->size() * 0.5f));
        if (auto* ball = o.GetComponent<SphereCollider>()) inside = glm::length(local - ball->center()) <= ball->radius();
        EXPECT_TRUE(inside) << name;
    }
    EXPECT_EQ(play().position.Get(), &Named("StickRest"));
    EXPECT_EQ(play().collider.Get(), &Named("LightCoins"));
}

struct LookupCase {
    const char* label;
    // The name handed to the scene; empty means that none was handed over at all.
    std::optional<std::string> objName;
    bool snapshot;
    // Null here also means that NoToyText must appear, since the test derives that check from this
    // field.
    const char* shown;    // the toy on show, or null
    const char* stage;    // its stage
    const char* warning;  // the warning, or null
};

class LookupTest : public PlayWorldTest, public ::testing::WithParamInterface<LookupCase> {};

// Every roster toy is checked in each case, so a wrong toy shown beside the right one fails too.
TEST_P(LookupTest, ShowsTheNamedToyWithItsHolderAndStageAndNothingElse) {
    const LookupCase& c = GetParam();
    // The snapshot is the Spinner's in every case that has one, so a toy shown must have been
    // found by ObjName and not by the snapshot's name.
    if (c.snapshot) Snapshot("Spinner");
    GameManager::ObjName = c.objName;
    // The capture has to exist before the scene loads, as the lookup warns while it starts.
    LogCapture log;
    LoadToys();
    for (const ToyRoster::Toy& t : ToyRoster::kToys) {
        GameObject& toy = Named(std::string(t.name));
        // The null check comes first, because comparing the name with a null pointer would be
        // undefined.
        const bool want = c.shown && t.name == c.shown;
        EXPECT_EQ(toy.activeInHierarchy(), want) << t.name;
        if (want) {
            EXPECT_TRUE(toy.transform().parent()->gameObject().activeSelf());
            EXPECT_EQ(toy.transform().parent()->parent()->gameObject().name, c.stage);
            EXPECT_EQ(play().Object.Get(), &toy);
        }
    }
    EXPECT_EQ(Named("NoToyText").activeSelf(), c.shown == nullptr);
    std::vector<std::string> warnings;
    for (const LogLine& l : log.Lines())
        if (l.level == LogLevel::Warning) warnings.push_back(l.text);
    // The whole list is compared, so any second or unrelated warning during loading fails the case
    // as well.
    EXPECT_EQ(warnings, c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    // The rest of the start runs whatever was found: the hint, the music.
    EXPECT_TRUE(Named("Indication").activeSelf());
    EXPECT_EQ(sound->efxBackgrondSource->clip(), sound->BG2);
}

// An ending such as .png is ignored, so "PopRound.png" finds PopRound, but the case of letters
// counts: "doggy" finds nothing. Without a snapshot no toy is shown even for a valid name, and
// that case gives no warning.
INSTANTIATE_TEST_SUITE_P(
    Names, LookupTest,
    ::testing::Values(LookupCase{"PickedInTheGallery", "PopRound.png", true, "PopRound", "PopStage", nullptr},
                      LookupCase{"JustMade", "Doggy", true, "Doggy", "TapStage", nullptr},
                      LookupCase{"Squishy", "Jelly.png", true, "Jelly", "SquishyStage", nullptr},
                      LookupCase{"NoName", std::nullopt, true, nullptr, nullptr, "No toy was handed to the play scene"},
                      LookupCase{"Unknown", "Dragon", true, nullptr, nullptr,
                                 "No toy in the play scene is named \"Dragon\""},
                      LookupCase{"CaseMatters", "doggy", true, nullptr, nullptr,
                                 "No toy in the play scene is named \"doggy\""},
                      LookupCase{"NoSnapshotAtAll", "Doggy", false, nullptr, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// Both sides' bubbles of each pop toy wear the toy's one bubble look, the one
// its show in the cauldron (and so its snapshot in My Toys) gives them.
TEST_F(PlaySceneTest, PopToysBubblesWearTheirToysOneBubbleLook) {
    // With no toy on show the bubbles are inactive, yet their renderers already hold their
    // materials, so every bubble on both sides can be checked.
    LoadToys();
    for (const char* toy : {"PopRound", "PopHeart"})
        for (const char* side : {"SideA", "SideB"})
            for (Transform* bubble : Named(std::string(toy) + "/" + side).transform().children())
                EXPECT_EQ(bubble->gameObject().GetComponent<SkinnedMeshRenderer>()->sharedMaterial(),
                          ToyLooks::BubbleLook(toy))
                    << toy << "/" << side << "/" << bubble->gameObject().name;
}

// The jelly's plate lies on its stand: their tops in one plane flickered.
TEST_F(PlaySceneTest, TheJellysPlateRestsOnItsStandNotInItsTop) {
    LoadToys();
    const Bounds plate = Named("Jelly/Plate").GetComponent<MeshRenderer>()->bounds();
    const Bounds stand = Named("JellyHolder/StandSpot/Stand").GetComponent<MeshRenderer>()->bounds();
    // The stand's top and the plate's underside must meet. The next check also keeps the plate's
    // top more than half a thickness above the stand, so a plate that has sunk in cannot pass.
    EXPECT_NEAR(stand.Max().y, plate.Min().y, 1e-4f);
    EXPECT_GT(plate.Max().y, stand.Max().y + 0.5f * ToyLooks::kJellyPlateThickness);
}

TEST_F(PlaySceneTest, APresetToyIsStoredAsTheCurrentToy) {
    Snapshot("X");
    // The toy is set on the controller once the scene is built, and the expected name is read back
    // after loading, so here the name follows from the object rather than the object from the
    // name.
    afterBuild = [](World& w) {
        // The argument true includes inactive objects in the search.
        playmode* p = w.FindObjectOfType<playmode>(true);
        for (const auto& o : w.objects())
            if (o->name == "Cube") p->Object = *o;
    };
    LoadToys();
    EXPECT_EQ(GameManager::ObjName, std::optional<std::string>("Cube"));
    EXPECT_TRUE(Named("Cube").activeInHierarchy());
}

TEST_F(PlaySceneTest, HintStaysThroughAPressWithAMenuPanelOpenAndGoesForGoodWithTheNext) {
    Snapshot("Doggy");
    GameManager::ObjName = "Doggy";
    GameObject& layer = world.CreateObject("MenuLayer");
    UiManager& ui = layer.AddComponent<UiManager>();
    LoadToys();
    GameObject& hint = Named("Indication");
    ASSERT_TRUE(hint.activeSelf());
    // While a panel is open the press belongs to the menu, so it must neither hide the hint nor
    // store "Indi".
    ui.isUi = true;
    Tap(Named("PopStage"));  // anywhere
    EXPECT_TRUE(hint.activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Indi"), 0);
    ui.isUi = false;
    // The check comes before the finger is lifted, so the press alone has to hide the hint and
    // store the flag.
    Down(0, {100, 900});
    Frames();
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Indi"), 1);
    Up(0, {100, 900});
    // A second load starts the scene afresh with "Indi" already at 1, which shows that the hint
    // stays away because of the stored value and not only in the running scene.
    LoadToys();
    EXPECT_FALSE(Named("Indication").activeSelf());
}

TEST_F(PlaySceneTest, SettingsButtonsSwitchTheFlagsAndMarksWithoutClickOrTapAndRateOpensTheStorePage) {
    LoadToys();
    playmode& p = play();
    haptics->Clear();
    // The handlers are called directly, without a finger on the buttons, so any click or buzz
    // found below could only come from them.
    p.Sounds();
    p.Vibrations();
    p.Music();
    EXPECT_FALSE(GameManager::soundOn);
    EXPECT_FALSE(GameManager::vibrationOn);
    EXPECT_FALSE(GameManager::musicnOn);
    EXPECT_TRUE(Named("PlaySoundBtnOff").activeSelf());
    EXPECT_TRUE(Named("PlayMusicBtnOff").activeSelf());
    EXPECT_TRUE(Named("PlayVibrationBtnOff").activeSelf());
    // Sound is switched on again before the silence is checked; with it off, a quiet effect source
    // would prove little.
    p.Sounds();
    EXPECT_TRUE(GameManager::soundOn);
    EXPECT_FALSE(Named("PlaySoundBtnOff").activeSelf());
    Frames();
    EXPECT_EQ(haptics->TotalCount(), 0);
    EXPECT_FALSE(sound->efxSource->isPlaying());
    // The identifier ends up in the store link, so a known one is set to make the whole address
    // predictable.
    Application::SetIdentifier("com.example.toys");
    p.RateUs();
    EXPECT_TRUE(links.Links().empty()) << "nothing opens before a grown-up says yes";
    // The hold lasts 0.1 s longer than the gate asks, in steps of 1/60 s, so rounding in the steps
    // cannot leave it short. Each link needs a hold of its own.
    testing::HoldParentGate(world, ParentGate::kHoldSeconds + 0.1f, 1.f / 60.f);
    p.privacyPolicy();
    testing::HoldParentGate(world, ParentGate::kHoldSeconds + 0.1f, 1.f / 60.f);
    // The identifier is shared by the whole process, so it is put back for later tests, and before
    // the ASSERT, which would leave the test at once if it failed.
    Application::SetIdentifier(Application::kDefaultIdentifier);
    ASSERT_EQ(links.Links().size(), 2u);
    EXPECT_EQ(links.Links()[0], "market://details?id=com.example.toys");
    EXPECT_EQ(links.Links()[1], p.privacyPolicyLink);
}

}  // namespace
}  // namespace tb::test

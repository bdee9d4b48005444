/*
 * Calls the handlers of the age and consent dialogue directly and checks what reaches the label,
 * the continue button, the ads facade and the link opener. The fixture makes a facade that is set
 * to show consent, then builds a small dialogue by hand and wires it to a ConsentManager. One
 * suite runs slider values through that dialogue, and the other follows the continue and link
 * buttons.
 */
#include "ads/ConsentManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "ads/AdsTestWorld.h"
#include "ads/ParentGateSupport.h"
#include "platform/services/Application.h"
#include "platform/services/LinkOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

using A = AdsManager;

struct AgeCase {
    float slider;
    const char* label;
    // Whole years, rounded down: 7.5 gives 7, and 0.5 gives 0, which is not enough to continue.
    int age;
    bool canContinue;
};

class ConsentManagerTest : public tb::testing::AdsTestWorld, public ::testing::WithParamInterface<AgeCase> {
protected:
    void SetUp() override {
        AdsTestWorld::SetUp();
        Application::UseLinkOpener(&links);
        ads = &Facade([](A& a) {
            a.userConsent = A::UserConsent::ShowConsent;
            a.privacyPolicyLink = "https://toybrew.example/privacy";
            a.termOfUseLink = "https://toybrew.example/terms";
            a.consentDialogue = Prefab{"Consent", [](World& w) -> GameObject& { return w.CreateObject("Stand-in"); }};
        });
        // Keeps the new objects from waking until SetUp ends, so the ConsentManager has its label,
        // button and dialogue by then.
        World::Construction built(world);
        dialogue = &world.CreateObject("ConsentDialogue");
        counter = &world.CreateObject("AgeCounter", &dialogue->transform()).AddComponent<Text>();
        go = &world.CreateObject("ConsentContinue", &dialogue->transform()).AddComponent<Button>();
        consent = &dialogue->AddComponent<ConsentManager>();
        consent->ageCounter = *counter;
        consent->continueButton = *go;
        consent->consentDialogue = *dialogue;
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so its address must be withdrawn before the
        // fixture is destroyed.
        Application::UseLinkOpener(nullptr);
        AdsTestWorld::TearDown();
    }
    RecordingLinkOpener links;
    AdsManager* ads = nullptr;
    GameObject* dialogue = nullptr;
    Text* counter = nullptr;
    Button* go = nullptr;
    ConsentManager* consent = nullptr;
};

TEST_P(ConsentManagerTest, TheLabelReadsTheSliderAndContinueNeedsAWholeYear) {
    EXPECT_FALSE(go->interactable);
    // Moving to 9 first enables the button, so the 0 and 0.5 cases must turn it off again and
    // cannot pass on the starting state.
    consent->OnSliderValueChange(9);
    consent->OnSliderValueChange(GetParam().slider);  // back down, or further
    EXPECT_EQ(counter->text, std::string(GetParam().label) + " Year(s) old");
    EXPECT_EQ(consent->_userAge, GetParam().age);
    EXPECT_EQ(go->interactable, GetParam().canContinue);
}

// The last case is not a number, which has no defined conversion to int; it must read as age 0.
INSTANTIATE_TEST_SUITE_P(Ages, ConsentManagerTest,
                         ::testing::Values(AgeCase{7, "7", 7, true}, AgeCase{7.5f, "7.5", 7, true},
                                           AgeCase{0.5f, "0.5", 0, false}, AgeCase{0, "0", 0, false},
                                           AgeCase{18, "18", 18, true}, AgeCase{1, "1", 1, true},
                                           AgeCase{std::numeric_limits<float>::quiet_NaN(), "0", 0, false}));

// Same set-up without an age case, so its tests must not call GetParam().
class ConsentFlowTest : public ConsentManagerTest {};

TEST_F(ConsentFlowTest, ContinueHandsTheAgeToTheFacadeAndHidesTheDialogue) {
    consent->OnConsentButtonPressed();  // no age yet: nothing
    EXPECT_TRUE(dialogue->activeSelf());
    // No provider exists until an age has been handed over.
    EXPECT_EQ(ads->provider(), nullptr);
    consent->OnSliderValueChange(8);
    consent->OnConsentButtonPressed();
    EXPECT_FALSE(dialogue->activeSelf());
    EXPECT_EQ(ads->GetUserCurrentAge(), 8);
    EXPECT_NE(ads->provider(), nullptr);
}

TEST_F(ConsentFlowTest, TheLinksOpenThroughTheLinkOpener) {
    consent->OnPrivacyPolicyButtonClicked();
    EXPECT_TRUE(links.Links().empty()) << "nothing opens before a grown-up says yes";
    // The extra 0.1 s is a margin, so rounding to whole frames cannot leave the hold short.
    testing::HoldParentGate(world, ParentGate::kHoldSeconds + 0.1f, testing::kAdDt);
    consent->OnTermsOfUserButtonClicked();
    testing::HoldParentGate(world, ParentGate::kHoldSeconds + 0.1f, testing::kAdDt);
    EXPECT_EQ(links.Links(),
              (std::vector<std::string>{"https://toybrew.example/privacy", "https://toybrew.example/terms"}));
}

}  // namespace
}  // namespace tb

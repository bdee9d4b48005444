#pragma once
// The age gate before the ads: a slider for the player's age, its label,
// a continue button that can be pressed only once an age of at least one
// whole year is chosen, and the privacy-policy and terms-of-use links. The
// answer goes to the facade, which keeps the age for the run and starts the
// ads; nothing is stored, so the gate comes at every launch.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class Button;
class GameObject;
class Text;

class ConsentManager : public Component {
public:
    int _userAge = 0;
    Ref<Text> ageCounter;
    Ref<Button> continueButton;
    Ref<GameObject> consentDialogue;

    // Continue starts greyed: no age has been chosen yet.
    void Awake() override;
    // The label follows the slider ("7 Year(s) old", "7.5 Year(s) old"); the
    // age is the whole years; continue can be pressed from one year up.
    void OnSliderValueChange(float value);
    // Hands consent and the age to the facade and hides the dialogue.
    void OnConsentButtonPressed();
    // The facade's privacy policy and terms, once a grown-up has passed the
    // parent gate.
    void OnPrivacyPolicyButtonClicked();
    void OnTermsOfUserButtonClicked();

    // The shortest text of a number that reads back as the same number.
    static std::string NumberText(float value);
};

}  // namespace tb

/*
 * Turns the age slider's value into a label and a whole number of years, and passes that number to
 * the ads facade when continue is pressed. The slider handler keeps the label, the age and the
 * button in step. The press handler checks the age itself, so zero or less goes nowhere whatever
 * the button shows.
 */
#include "ads/ConsentManager.h"

#include <charconv>
#include <cmath>

#include "ads/AdsManager.h"
#include "ads/ParentGate.h"
#include "platform/core/CharConv.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tb {

std::string ConsentManager::NumberText(float value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0.f) value = 0.f;  // no "-0"
    char buf[32];
    const auto [end, ec] = ToChars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

void ConsentManager::Awake() {
    if (Button* b = continueButton.Get()) b->interactable = _userAge > 0;
}

void ConsentManager::OnSliderValueChange(float value) {
    if (!std::isfinite(value)) value = 0.f;
    if (Text* label = ageCounter.Get()) label->text = NumberText(value) + " Year(s) old";
    // Whole years decide: a slider at 0.5 has chosen no age yet.
    const double years = std::trunc(double(value));
    // The clamp comes before the conversion because turning a double outside int's range into an
    // int is undefined. 7.9 gives 7, -0.5 gives 0 and 3e9 gives 1'000'000'000.
    _userAge = years > 1e9 ? 1'000'000'000 : years < -1e9 ? -1'000'000'000 : int(years);
    if (Button* b = continueButton.Get()) b->interactable = _userAge > 0;
}

void ConsentManager::OnConsentButtonPressed() {
    if (_userAge <= 0) return;
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->OnConsentUser(true, _userAge);
    if (GameObject* dialogue = consentDialogue.Get()) dialogue->SetActive(false);
}

void ConsentManager::OnPrivacyPolicyButtonClicked() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ParentGate::OpenLink(ads->privacyPolicyLink);
}

void ConsentManager::OnTermsOfUserButtonClicked() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ParentGate::OpenLink(ads->termOfUseLink);
}

}  // namespace tb

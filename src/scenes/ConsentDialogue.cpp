#include "scenes/ConsentDialogue.h"

#include "ads/ConsentManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"

namespace tb {
namespace {

using namespace SceneKit;
namespace P = SceneKit::Palette;

constexpr int kConsentSortingOrder = 30;  // over the splash, under the test ads
constexpr float kOldestAge = 18;

GameObject& BuildConsentDialogue(World& world) {
    GameObject& root = MakeCanvas(world, "ConsentDialogue", kConsentSortingOrder);
    // Takes every press that misses the card's own controls.
    Image& blocker = MakeBox(world, root, "ConsentBlocker", {0.1f, 0.1f, 0.2f, 0.55f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, false);
    blocker.gameObject().GetComponent<RectTransform>()->Stretch();
    // Below the splash's name and tagline, which stay whole above it on every screen.
    Image& card = MakeBox(world, root, "ConsentCard", P::kCream, {0.5f, 0.5f}, {0, -220}, {940, 1160});
    GameObject& c = card.gameObject();
    MakeLabel(world, c, "ConsentTitle", "How old are you?", 76, P::kBerry, {0.5f, 1.f}, {0, -150}, {900, 140},
              TextAnchor::MiddleCenter, true);
    MakeLabel(world, c, "ConsentNote", "Ask a grown-up to help", 56, P::kInk, {0.5f, 1.f}, {0, -270}, {880, 90});

    Text& counter = MakeLabel(world, c, "AgeCounter", "0 Year(s) old", 80, P::kGrape, {0.5f, 0.5f}, {0, 150},
                              {880, 130}, TextAnchor::MiddleCenter, true);
    // The slider is a finger tall (clear, so presses above and below the
    // bar still move it) around a thinner white bar. The knob slides between
    // points half its width inside the ends, so at 0 and at 18 it lies whole
    // on the slider and a press on any part of it grabs it.
    Image& hitArea = MakeBox(world, c, "AgeSlider", Color{1.f, 1.f, 1.f, 0.f}, {0.5f, 0.5f}, {0, 0}, {820, 150}, false);
    GameObject& sliderObject = hitArea.gameObject();
    Image& track = MakeBox(world, sliderObject, "Track", P::kWhite, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& bar = *track.gameObject().GetComponent<RectTransform>();
    bar.anchorMin = {0.f, 0.f};
    bar.anchorMax = {1.f, 1.f};
    bar.SetOffsets({30, 30}, {-30, -30});
    track.raycastTarget = false;
    RectTransform& fillArea = FillParent(world, sliderObject, "Fill Area");
    fillArea.SetOffsets({30, 30}, {-30, -30});
    Image& fill = MakeBox(world, fillArea.gameObject(), "Fill", P::kMint, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill.raycastTarget = false;
    RectTransform& handleArea = FillParent(world, sliderObject, "Handle Slide Area");
    handleArea.SetOffsets({75, 0}, {-75, 0});
    Image& handle = MakeDisc(world, handleArea.gameObject(), "Handle", P::kBerry, {0.f, 0.5f}, {0, 0}, 140);
    // The slider stretches the knob over the slide area's height; this keeps it round.
    handle.gameObject().GetComponent<RectTransform>()->sizeDelta = {140, 140 - 150};
    auto& slider = sliderObject.AddComponent<Slider>();
    slider.fillRect = *fill.gameObject().GetComponent<RectTransform>();
    slider.handleRect = *handle.gameObject().GetComponent<RectTransform>();
    slider.SetWholeNumbers(true);
    slider.SetMaxValue(kOldestAge);
    slider.SetMinValue(0);
    slider.SetValueWithoutNotify(0);

    Button& go = MakeButton(world, c, "ConsentContinue", "Continue", P::kBerry, {0.5f, 0.f}, {0, 330}, {560, 170}, 80);
    Button& privacy = MakeButton(world, c, "ConsentPrivacy", "Privacy", P::kGrape, {0.5f, 0.f}, {-200, 130},
                                 {340, 140}, 48);
    Button& terms = MakeButton(world, c, "ConsentTerms", "Terms", P::kGrape, {0.5f, 0.f}, {200, 130}, {340, 140}, 48);

    auto& consent = root.AddComponent<ConsentManager>();
    consent.ageCounter = counter;
    consent.continueButton = go;
    consent.consentDialogue = root;
    Ref<ConsentManager> m = consent;
    slider.onValueChanged.AddListener([m](float v) {
        if (m) m->OnSliderValueChange(v);
    });
    go.onClick.AddListener([m] {
        if (m) m->OnConsentButtonPressed();
    });
    privacy.onClick.AddListener([m] {
        if (m) m->OnPrivacyPolicyButtonClicked();
    });
    terms.onClick.AddListener([m] {
        if (m) m->OnTermsOfUserButtonClicked();
    });
    return root;
}

}  // namespace

Prefab ConsentDialoguePrefab() { return Prefab{"ConsentDialogue", BuildConsentDialogue}; }

}  // namespace tb

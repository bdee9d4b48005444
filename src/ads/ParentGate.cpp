/*
 * Builds the hold-to-pass panel once, on its own canvas, and runs one pending callback when the
 * hold is long enough. Ask finds or builds the single gate and hands the callback to Show, which
 * clears the progress, switches the panel on and blocks input outside it. Update then counts the
 * time the button stays pressed, and a full hold hides the panel before the callback runs. Passing
 * and closing both go through Hide, and switching the panel off releases the input block in
 * OnDisable.
 */
#include "ads/ParentGate.h"

#include <algorithm>

#include "assets/MenuIcons.h"
#include "assets/UiTextures.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

// Over the house ad (990), whose store link it guards, and under the test
// ads' overlay (1000), which no link opens from.
constexpr int kSortingOrder = 995;

constexpr Color kDim{0.10f, 0.08f, 0.20f, 0.8f};
constexpr Color kCream{1.00f, 0.96f, 0.86f, 1.f};
constexpr Color kBerry{0.93f, 0.32f, 0.55f, 1.f};
constexpr Color kGrape{0.56f, 0.40f, 0.86f, 1.f};
constexpr Color kMint{0.42f, 0.86f, 0.66f, 1.f};
constexpr Color kInk{0.22f, 0.18f, 0.35f, 1.f};
constexpr Color kTrack{0.87f, 0.83f, 0.93f, 1.f};

// Layout in canvas units of the 1080 x 1920 reference: the card fits the
// narrowest phone (1080 units wide), and every button is at least 176 units,
// 44 points of a child's finger even where a point is largest (a tablet
// 1536 pixels wide counted as 360 points).
constexpr Vec2 kCardSize{900.f, 1100.f};
constexpr float kCloseSide = 180.f;
constexpr float kHoldDiameter = 360.f;
// The hold button covers the middle of the ring, which leaves a visible rim of (440 - 360) / 2 =
// 40 units.
constexpr float kRingDiameter = 440.f;

// Both anchors sit on one point, so `size` is the object's real size and `at` its offset from that
// point of the parent.
GameObject& UiObject(World& world, const char* name, Transform* parent, Vec2 anchor, Vec2 at, Vec2 size) {
    GameObject& o = world.CreateObject(name, parent);
    o.layer = Layers::kUI;
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(at);
    return o;
}

Image& Picture(GameObject& o, Color color, std::shared_ptr<Sprite> sprite, bool takesPresses) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    image.raycastTarget = takesPresses;
    return image;
}

// Labels take no presses, so a finger on the word "Hold" still reaches the button under it.
Text& Words(World& world, const char* name, Transform* parent, const char* words, float fontSize, Color color,
            Vec2 anchor, Vec2 at, Vec2 size, bool bold) {
    Text& text = UiObject(world, name, parent, anchor, at, size).AddComponent<Text>();
    text.text = words;
    text.fontSize = fontSize;
    text.color = color;
    text.alignment = TextAnchor::MiddleCenter;
    text.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    text.raycastTarget = false;
    return text;
}

}  // namespace

ParentGate* ParentGate::Build(World& world) {
    GameObject& root = world.CreateObject("ParentGateCanvas");
    root.layer = Layers::kUI;
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    world.DontDestroyOnLoad(root);

    // The panel dims the screen and takes every press beside the card.
    GameObject& panel = UiObject(world, "ParentGate", &root.transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.GetComponent<RectTransform>()->Stretch();
    Picture(panel, kDim, nullptr, true);

    GameObject& card = UiObject(world, "ParentGateCard", &panel.transform(), {0.5f, 0.5f}, {0, 0}, kCardSize);
    Picture(card, kCream, MenuIcons::Card(kCardSize, 80), true);
    Transform* c = &card.transform();
    Words(world, "ParentGateTitle", c, "Ask a grown-up", 80, kBerry, {0.5f, 1.f}, {0, -270}, {800, 120}, true);
    Words(world, "ParentGateText", c, "Grown-ups: hold the button for 3 seconds", 52, kInk, {0.5f, 1.f}, {0, -420},
          {760, 140}, false);

    GameObject& ringObject = UiObject(world, "ParentGateRing", c, {0.5f, 0.5f}, {0, -190}, Vec2(kRingDiameter));
    Picture(ringObject, kTrack, UiTextures::Disc(), false);
    GameObject& fillObject = UiObject(world, "ParentGateRingFill", &ringObject.transform(), {0.5f, 0.5f}, {0, 0},
                                      Vec2(kRingDiameter));
    Image& fill = Picture(fillObject, kMint, UiTextures::Disc(), false);
    // The radial fill turns a plain disc into a progress ring: an amount of 0.5 colours half the
    // circle, and 0 shows only the track.
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    fill.SetFillAmount(0);

    GameObject& hold = UiObject(world, "ParentGateHold", c, {0.5f, 0.5f}, {0, -190}, Vec2(kHoldDiameter));
    Picture(hold, kGrape, UiTextures::Disc(), true);
    Words(world, "ParentGateHoldLabel", &hold.transform(), "Hold", 90, Color::White(), {0.5f, 0.5f}, {0, 0},
          {300, 130}, true);
    // No click listener is added here: a click cannot tell how long the finger stayed, so Update
    // reads the pressed state instead.
    Button& holdButton = hold.AddComponent<Button>();

    GameObject& close = UiObject(world, "ParentGateClose", c, {1.f, 1.f}, {-110, -110}, Vec2(kCloseSide));
    Picture(close, kBerry, UiTextures::RoundedBox(), true);
    Words(world, "ParentGateCloseLabel", &close.transform(), "✕", 72, Color::White(), {0.5f, 0.5f}, {0, 0},
          Vec2(kCloseSide), true);

    auto& gate = panel.AddComponent<ParentGate>();
    gate.holdButton = holdButton;
    gate.ring = fill;
    // The listener keeps a Ref and looks it up at each press, so it does nothing once the gate is
    // gone.
    Ref<ParentGate> self = gate;
    close.AddComponent<Button>().onClick.AddListener([self] {
        if (ParentGate* g = self.Get()) g->Close();
    });
    // Building leaves the panel off with no input block held; Show does both for each request.
    panel.SetActive(false);
    return &gate;
}

void ParentGate::Ask(std::function<void()> onPassed) {
    ParentGate* gate = Instance.Get();
    if (!gate) {
        World* world = World::Current();
        if (!world) {
            Log::Warning("ParentGate: no world to ask a grown-up in; nothing opens");
            return;
        }
        gate = Build(*world);
        // Later calls reuse this gate; if it is destroyed, OnDestroy empties the reference and the
        // next Ask builds another.
        Instance = gate;
    }
    gate->Show(std::move(onPassed));
}

void ParentGate::OpenLink(std::string url) {
    // The callback owns its copy of the link, since it runs seconds after this call has returned.
    Ask([url = std::move(url)] { Application::OpenURL(url); });
}

bool ParentGate::IsOpen() {
    const ParentGate* gate = Instance.Get();
    return gate && gate->gameObject().activeInHierarchy();
}

void ParentGate::Show(std::function<void()> onPassed) {
    onPassed_ = std::move(onPassed);
    // A request that replaces another starts from zero, so time already held for the old one does
    // not count towards the new.
    held_ = 0.f;
    ShowProgress();
    gameObject().SetActive(true);
    // The newest block decides: asked from over the house ad, which blocks
    // everything but itself, the gate must be the newest.
    if (EventSystem* events = EventSystem::current()) {
        // A gate that is already up still holds a block. It is released first, because overwriting
        // its id would leave nobody able to lift it.
        if (inputBlock_) events->UnblockInput(inputBlock_);
        inputBlock_ = events->BlockInput(&gameObject());
    }
}

void ParentGate::Hide() {
    // Dropping the callback also frees whatever it captured.
    onPassed_ = {};
    held_ = 0.f;
    ShowProgress();
    gameObject().SetActive(false);
}

void ParentGate::Close() { Hide(); }

void ParentGate::ShowProgress() const {
    // The clamp matters on the last frame, when the time held can overshoot kHoldSeconds.
    if (Image* fill = ring.Get()) fill->SetFillAmount(std::clamp(held_ / kHoldSeconds, 0.f, 1.f));
}

// Runs once a frame while the panel is on. Frames of 0.8 s would add up to 0.8, 1.6, 2.4 and 3.2,
// so the hold passes on the fourth; one frame without a press starts again from 0.
void ParentGate::Update() {
    const Selectable* button = holdButton.Get();
    if (!button || !button->isPressed()) {
        held_ = 0.f;
        ShowProgress();
        return;
    }
    held_ += Time::deltaTime();
    ShowProgress();
    if (held_ < kHoldSeconds) return;
    // The gate goes first: what runs next may show a panel of its own or
    // load another scene.
    std::function<void()> passed = std::move(onPassed_);
    // Hide empties onPassed_, so the callback is moved out beforehand. Running it before Hide
    // would let Hide wipe a new request made inside it.
    Hide();
    // An empty callback is skipped, as calling one would throw. No member is touched after the
    // call, which may have led to this gate being destroyed.
    if (passed) passed();
}

void ParentGate::OnDisable() {
    if (EventSystem* events = EventSystem::current(); events && inputBlock_) events->UnblockInput(inputBlock_);
    // Zero means no block is held, so disabling again releases nothing twice.
    inputBlock_ = 0;
}

void ParentGate::OnDestroy() {
    // Only the registered gate clears the reference; another instance going away leaves it alone.
    if (Instance.Get() == this) Instance.Reset();
}

}  // namespace tb

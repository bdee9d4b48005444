/*
 * Checks how a button answers presses, releases and changes to its own state. The fixture supplies
 * two buttons, play and shop, whose events are written to a shared journal. Tests move the pointer
 * with Press, MoveTo, Release and Tap, then compare the exact journal, the selection, the tint or
 * the drawn vertices.
 */
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

class ButtonTest : public test::MenuTest {};

TEST_F(ButtonTest, ATapRunsPressReleaseAndThePressListeners) {
    Press(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down"}));
    EXPECT_TRUE(play->isPressed());
    Release(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down", "play up", "play click"}));
    EXPECT_FALSE(play->isPressed());
}

TEST_F(ButtonTest, AReleaseAwayFromTheButtonRunsOnlyTheReleaseHook) {
    Press(playAt);
    MoveTo(shopAt);
    // The release hook goes to the button that took the press, not to the one under the pointer,
    // so shop leaves no entry.
    Release(shopAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down", "play up"}));
    // Sliding off and back on before letting go still counts as a press.
    journal.clear();
    Press(playAt);
    MoveTo(nowhere);
    // Another point of the same button: a click needs the release on the button, not on the pixel
    // that was pressed.
    MoveTo(playAt + Vec2(100, 0));
    Release(playAt + Vec2(100, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"play down", "play up", "play click"}));
}

TEST_F(ButtonTest, ANonInteractableButtonIgnoresATap) {
    play->interactable = false;
    Press(playAt);
    EXPECT_TRUE(events->PressTakenThisFrame());  // it still covers the scene behind it
    Release(playAt);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Selected(), nullptr);
    // Pressable again, the same tap works.
    play->interactable = true;
    Tap(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down", "play up", "play click"}));
}

TEST_F(ButtonTest, ANonInteractableButtonIsDrawnDimmed) {
    Image* image = play->gameObject().GetComponent<Image>();
    // White leaves the tint unchanged when multiplied, so a vertex shows exactly the colour the
    // button applies.
    image->color = Color(1, 1, 1, 1);
    // With shop hidden, vertex 0 can't belong to the other button.
    shop->gameObject().SetActive(false);
    Overlay2D overlay;
    events->Draw(overlay);
    ASSERT_FALSE(overlay.vertices().empty());
    EXPECT_EQ(overlay.vertices()[0].color, Color(1, 1, 1, 1).ToColor32());
    play->interactable = false;
    overlay.Clear();
    events->Draw(overlay);
    ASSERT_FALSE(overlay.vertices().empty());
    EXPECT_EQ(overlay.vertices()[0].color, play->colors.disabledColor.ToColor32());
    // The dimming covers what lies on the button too (its label).
    auto& label = MakeBox("label", play->gameObject(), {150, 60}, {200, 60}).AddComponent<Image>();
    label.color = Color(1, 0, 0, 1);
    overlay.Clear();
    events->Draw(overlay);
    // Children are drawn after their parent, so the last vertex is the label's. Its own red is
    // multiplied by the button's disabled colour.
    EXPECT_EQ(overlay.vertices().back().color, (Color(1, 0, 0, 1) * play->colors.disabledColor).ToColor32());
}

TEST_F(ButtonTest, APressOnTheLabelPressesTheButtonUnderIt) {
    GameObject& label = MakeBox("label", play->gameObject(), {150, 60}, {200, 60});
    label.AddComponent<Text>().text = "Play";
    // The label lies on top at this point, so the press has to pass from it to the parent, and the
    // button becomes the selected object.
    Tap(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down", "play up", "play click"}));
    EXPECT_EQ(Selected(), &play->gameObject());
}

TEST_F(ButtonTest, ASwitchedOffButtonComponentLeavesItsImageAsAPlainImage) {
    // This switches off the component, not the object. The image still takes the press, but no
    // button is there to react.
    play->SetEnabled(false);
    Press(playAt);
    EXPECT_TRUE(events->PressTakenThisFrame());
    Release(playAt);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(ButtonTest, ListenersMayHideOrDestroyTheirButton) {
    // A panel button that closes its own panel on release.
    play->onPointerDown.AddListener([this] { play->gameObject().SetActive(false); });
    // The tap still sends its release, but a button hidden during the press gets neither the
    // release nor the click.
    Tap(playAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"play down"}));
    journal.clear();
    // Destroys the button while its own click is being delivered. From then on shop points to a
    // dead object, so the test goes on with shopAt alone.
    shop->onClick.AddListener([this] { world.DestroyImmediate(shop->gameObject()); });
    Tap(shopAt);
    EXPECT_EQ(journal, (std::vector<std::string>{"shop down", "shop up", "shop click"}));
    EXPECT_EQ(Selected(), nullptr);  // the selected object is gone
    Tap(shopAt);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ButtonTest, AHeldPressOverTheButtonTintsItPressed) {
    Press(playAt);
    EXPECT_EQ(play->CurrentTint(), play->colors.pressedColor);
    // The press is still held, so this shows that the pressed tint also needs the pointer over the
    // button.
    MoveTo(nowhere);
    EXPECT_EQ(play->CurrentTint(), play->colors.normalColor);
    Release(nowhere);
    EXPECT_EQ(play->CurrentTint(), play->colors.normalColor);
}

}  // namespace
}  // namespace tb

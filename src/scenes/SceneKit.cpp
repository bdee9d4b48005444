/*
 * Builds interface objects under a canvas, which has to exist first because every other builder
 * needs a parent. MakeRect creates the child object, puts it on the UI layer and places it; the
 * image, label and button builders start from its result and add their component to the same
 * object. The references returned let a caller go on to set fields that the parameters do not
 * cover.
 */
#include "scenes/SceneKit.h"

#include "assets/UiTextures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tb::SceneKit {

GameObject& MakeCanvas(World& world, const std::string& name, int sortingOrder) {
    GameObject& o = world.CreateObject(name);
    o.layer = Layers::kUI;
    o.AddComponent<RectTransform>();
    o.AddComponent<tb::Canvas>().sortingOrder = sortingOrder;
    return o;
}

RectTransform& MakeRect(World& world, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& o = world.CreateObject(name, &parent.transform());
    o.layer = Layers::kUI;
    auto& rt = o.AddComponent<RectTransform>();
    // With both anchors on one point, the parent's size adds nothing and sizeDelta is the full
    // size.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(position);
    return rt;
}

RectTransform& FillParent(World& world, GameObject& parent, const std::string& name) {
    // The centre anchor and zero size are only a start; Stretch makes the rectangle fill the
    // parent.
    RectTransform& rt = MakeRect(world, parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt.Stretch();
    return rt;
}

Image& MakeBox(World& world, GameObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 position,
           Vec2 size, bool rounded) {
    auto& image = MakeRect(world, parent, name, anchor, position, size).gameObject().AddComponent<Image>();
    image.color = color;
    if (rounded) image.sprite = UiTextures::RoundedBox();
    return image;
}

Image& MakeDisc(World& world, GameObject& parent, const std::string& name, Color color, Vec2 anchor, Vec2 position,
            float diameter) {
    auto& image = MakeRect(world, parent, name, anchor, position, {diameter, diameter}).gameObject().AddComponent<Image>();
    image.color = color;
    image.sprite = UiTextures::Disc();
    return image;
}

Text& MakeLabel(World& world, GameObject& parent, const std::string& name, const std::string& text, float fontSize,
            Color color, Vec2 anchor, Vec2 position, Vec2 size, TextAnchor alignment, bool bold) {
    auto& label = MakeRect(world, parent, name, anchor, position, size).gameObject().AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    label.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    // In MakeButton the label covers the whole button, so it must not catch the presses meant for
    // the button beneath.
    label.raycastTarget = false;
    return label;
}

Button& MakeButton(World& world, GameObject& parent, const std::string& name, const std::string& label, Color color,
                   Vec2 anchor, Vec2 position, Vec2 size, float fontSize) {
    Image& back = MakeBox(world, parent, name, color, anchor, position, size);
    GameObject& o = back.gameObject();
    // The label has to stay the first child made here, since the header promises it as child 0. It
    // gets the button's full size, so centred text lands in the button's middle.
    MakeLabel(world, o, name + " label", label, fontSize, Palette::kWhite, {0.5f, 0.5f}, {0, 0}, size,
          TextAnchor::MiddleCenter, true);
    return o.AddComponent<Button>();
}

}  // namespace tb::SceneKit

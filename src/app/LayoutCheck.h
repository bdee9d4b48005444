#pragma once
// The layout check: reads the interface as it stands (every canvas that is
// on, its objects placed as they are drawn) and names what a child would see
// wrong on this screen:
//   off screen        a visible element reaches past the screen's edge
//   outside its card  an element spills past the card it is drawn on (the
//                     nearest image above it that is not the whole screen)
//   under the banner  a button, a card or a label reaches into the banner strip
//   behind a button   two buttons overlap, a press on a button's middle
//                     lands on another button, or a button and a label that
//                     is not its own overlap
//   texts overlap     two labels' letters overlap
//   text too big      a label's text needs more room than its box
//   text half hidden  a card drawn later covers part of a label
//   too small         a button is less than 44 x 44 points (a finger)
// What lies behind a panel over the whole screen (a dimmed pop-up, an ad) is
// left alone, apart from a label the panel's card half covers: the child
// cannot press it, and sees it only through the panel's shade. Texts are
// measured by their letters, not their boxes; an element under a mask counts
// only as far as the mask shows it.
#include <string>
#include <vector>

#include "platform/core/Geometry.h"

namespace tb {

class World;

namespace LayoutRule {
inline constexpr const char* kOffScreen = "off screen";
inline constexpr const char* kOutsideCard = "outside its card";
inline constexpr const char* kUnderBanner = "under the banner";
inline constexpr const char* kBehindButton = "behind a button";
inline constexpr const char* kTextsOverlap = "texts overlap";
inline constexpr const char* kTextTooBig = "text too big";
inline constexpr const char* kTextHalfHidden = "text half hidden";
inline constexpr const char* kTooSmall = "too small";
}  // namespace LayoutRule

struct LayoutFault {
    std::string element;  // the object's path from its canvas
    std::string rule;     // one of LayoutRule
    std::string detail;   // what was measured
};

// A rule that is wrong for an element by design (a badge over a tile's
// corner), with the reason. `element` is an object name or the end of a
// path ("PotJelly/Mark"); `rule` one of LayoutRule.
struct LayoutException {
    std::string element;
    std::string rule;
    std::string reason;
    // For a rule between two elements: only where the other one's name
    // starts with this (empty: any).
    std::string with = {};
};

struct LayoutRules {
    // Screen pixels (origin lower-left) where a banner ad may lie.
    std::vector<Rect> bannerStrips;
    // Canvases whose buttons the banner rule leaves alone (the ads' own).
    std::vector<std::string> bannerFreeCanvases;
    float pixelsPerPoint = 1.f;
    std::vector<LayoutException> exceptions;
};

// The game's rules at the screen's size as it is now: the banner strip at
// the edge the ads facade puts its banner, as tall as the test overlay draws
// it; the ads' own canvas free of it; a finger's size in pixels; and the
// deliberate overlaps of the game's interface, each with its reason.
LayoutRules GameLayoutRules();

// A finger's size on a screen: phones are taken as 360 points across their
// shorter side, tablets (less than 3:2) as 768.
float PixelsPerPoint(int width, int height);
inline constexpr float kSmallestButtonPoints = 44.f;

// Every fault of the interface of `world` as it stands, in draw order.
std::vector<LayoutFault> CheckLayout(World& world, const LayoutRules& rules);

// The scene objects a child plays with are seen whole: every renderer under
// each named object that is on lies inside the screen as the main camera
// shows it (rule: off screen), and none reaches into a banner strip (rule:
// under the banner). Names of objects that are off are skipped.
std::vector<LayoutFault> CheckSceneObjectsOnScreen(const std::vector<std::string>& names,
                                                   const std::vector<Rect>& bannerStrips);

// One line a fault: "SCREEN: ELEMENT: RULE (DETAIL)".
std::string FormatFault(const std::string& screen, const LayoutFault& fault);

}  // namespace tb

#pragma once
// Every toy the cauldron can make and the play scene can show, with its
// category, and the four stirring sticks. The cauldron's toy lists, its stick
// shelf and the play scene's toys and stick arrays are all built from here,
// in this order. A toy's name is its object name and, with ".png", the name
// of its snapshot file.
#include <array>
#include <string_view>

namespace tb::ToyRoster {

inline constexpr int kPlastic = 0;
inline constexpr int kRubber = 1;
inline constexpr int kSquishy = 2;
inline constexpr int kCategories = 3;

struct Toy {
    std::string_view name;
    int category;
};

inline constexpr std::array kToys{
    Toy{"Spinner", kPlastic},    Toy{"Doggy", kPlastic},       Toy{"Boat", kPlastic},      Toy{"Plane", kPlastic},
    Toy{"Cube", kPlastic},       Toy{"Robot", kPlastic},       Toy{"WaterGun", kPlastic},  Toy{"PopRound", kRubber},
    Toy{"PopHeart", kRubber},    Toy{"LightStar", kRubber},    Toy{"LightBall", kRubber},  Toy{"Penguin", kRubber},
    Toy{"SquishyBun", kSquishy}, Toy{"SquishyCat", kSquishy}, Toy{"SquishyPeach", kSquishy}, Toy{"Jelly", kSquishy},
};

// The stirring sticks, in the order of the cauldron's stick shelf (the
// player's pick is stored as this index) and of the play scene's sticks.
inline constexpr std::array<std::string_view, 4> kSticks{"CandyStick", "StarWand", "LeafTwig", "BubbleWand"};

}  // namespace tb::ToyRoster

#pragma once
// The soft-body lab: the classic squeezer and the shader-driven deformers, each
// on a toy of its own, for a player to press and for tests to drive by name.
// Started with `toybrew --scene SoftLab`.
//
//   ClassicToy (0.3, 0.7)  squeezed with the pressure texture; decals, sound
//   MarkerToy  (0.7, 0.7)  marker drawn at each held point
//   ClayToy    (0.3, 0.3)  pulled by the pointer (manipulator on Main Camera)
//   FurBall    (0.7, 0.3)  fur trailing a looping path
//
// Centres are fractions of the screen's width and height at the time the
// scene is built; each toy covers a disc of a tenth of the width around its
// centre at any portrait size.
#include "platform/core/World.h"

namespace tb {

inline constexpr const char* kSoftLabScene = "SoftLab";
// Registers the lab (outside the game's build indices).
void RegisterSoftLabScene(World& world);

}  // namespace tb

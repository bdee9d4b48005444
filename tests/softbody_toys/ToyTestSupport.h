#pragma once
// Small worlds and meshes for the tests of the soft toys' components.
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace tb::test {

// An n x n grid of `spacing` in the x-y plane at z = 0, centred on the origin,
// wound so that its normals face -z (towards a camera in front of it); with
// `facingAway` they face +z. No UVs unless `withUv`.
std::shared_ptr<Mesh> FlatGrid(int n, float spacing, bool facingAway = false, bool withUv = false);

// A w x h texture of one red value (0-255), grey-scaled.
std::shared_ptr<Texture2D> RedTexture(int w, int h, uint8_t red);

}  // namespace tb::test

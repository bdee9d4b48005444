#pragma once
// The jelly toy's mesh: a dome 0.96 across and 0.76 high standing on y = 0,
// with its face on the side that looks along -z (towards the camera). The
// face is part of the same mesh (sub-mesh 1 the eyes, 2 the mouth) so that
// it wobbles with the body instead of floating in front of it. The body has
// many rings from base to top: the jelly's wobble weight grows with height,
// and a ring per step keeps the bend smooth.
#include <memory>

namespace tb {

class Mesh;

namespace JellyMesh {
inline constexpr float kRadius = 0.48f;
inline constexpr float kHeight = 0.76f;
inline constexpr int kBody = 0, kEyes = 1, kMouth = 2;

// The shared asset, built on first use; never to be written (a jelly draws
// its own copy).
std::shared_ptr<Mesh> Get();
}  // namespace JellyMesh

}  // namespace tb

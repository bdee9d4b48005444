#pragma once
// jellymaker: the jelly toy's wobble, sounds and reward. Every vertex has a
// spring (jellyVertex) that chases its rigid place in world space; the
// sprung place is blended into the drawn mesh with a weight that grows from
// 0 at the bottom of the jelly to `Intensity` at the top, so the base stays
// put while the top lags behind a move or a turn and springs back. The
// jelly's own copy of its mesh is drawn and rewritten each physics step from
// the untouched asset, so only the springs carry state.
//
// Any release of the primary pointer that no interface element takes plays
// the final sound, taps, asks for a coin and puts the jelly back where it
// woke. Moving the jelly is left to other components (a finger drag).
//
// Sections: settings; scene data; state; lifecycle.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "softbody/toys/jellyVertex.h"

namespace tb {

class Mesh;
class MeshRenderer;

class jellymaker : public Component {
public:
    // ---- Settings ----
    float Intensity = 1.f;  // scale of the wobble weight
    float Mass = 1.f;       // spring mass; 0 or less counts as 1
    float stiffness = 1.f;
    float damping = 0.7f;   // share of velocity kept per step

    // ---- Scene data ----
    // The play scene's coin call; unset, a release pays nothing.
    std::function<void()> giveCoins;

    // ---- State ----
    std::shared_ptr<const Mesh> OriginalMesh;  // the asset, never written
    std::shared_ptr<Mesh> Meshclone;           // drawn in its place
    Ref<MeshRenderer> renderer;                // for the world bounds
    std::vector<jellyVertex> jv;               // one spring per vertex, in vertex order
    std::vector<Vec3> vertexArray;             // working positions, local space
    Vec3 startpos{0.f};                        // world position on waking

    // ---- Lifecycle ----
    // Takes the mesh of the object's MeshFilter, draws a copy of it and
    // lays a resting spring on every vertex. Without a mesh and a renderer
    // the jelly stays rigid, with one error.
    void Awake() override;
    // One spring step for every vertex and the mesh written from it.
    void FixedUpdate() override;
    // The release: final sound, tap, coin, back to the start.
    void Update() override;
    // A finger on the jelly asks for the short wobble sound every frame.
    void OnPointerDrag() override;

private:
    bool warnedMass_ = false;
};

}  // namespace tb

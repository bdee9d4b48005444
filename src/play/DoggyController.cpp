/*
 * Plays a list of animations in turn, using the box collider as the lock between taps:
 * OnPointerDown switches it off and Landing, reached by its operation name, switches it on. An
 * animation that never calls Landing would leave the toy deaf to taps.
 */
#include "play/DoggyController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Animator.h"
#include "play/playmode.h"

namespace tb {

DoggyController::DoggyController() { RegisterOperation("Landing", [this] { Landing(); }); }

void DoggyController::Start() { number = 0; }

void DoggyController::OnPointerDown() {
    if (animName.empty()) {
        Log::Warning("The tap toy " + gameObject().name + " has no animation to play");
        return;
    }
    if (playmode* play = playmode::Instance.Get()) play->GiveCoinsOnClick();
    // The modulo keeps the index in range even if the list has become shorter since the last tap.
    if (Animator* a = animator.Get()) a->Play(animName[size_t(number) % animName.size()]);
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
    // With three animations the index runs 0, 1, 2 and back to 0.
    if (++number >= int(animName.size())) number = 0;
}

void DoggyController::Landing() {
    if (auto* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(true);
}

}  // namespace tb

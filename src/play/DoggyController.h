#pragma once
// A tap toy (the dog, the penguin): each tap pays a coin and plays the next
// of its animations; taps wait until the animation's end event `Landing`
// brings the collider back.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class Animator;

class DoggyController : public Component {
public:
    // ---- Scene data ----
    Ref<Animator> animator;
    std::vector<std::string> animName;  // played in turn

    int number = 0;  // the next state to play

    DoggyController();
    void Start() override;
    void OnPointerDown() override;
    // The end of each animation: taps count again.
    void Landing();
};

}  // namespace tb

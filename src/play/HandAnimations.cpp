/*
 * Plays one named animation when the object starts; an empty name only logs a warning, and a
 * missing animator is passed over silently.
 */
#include "play/HandAnimations.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Animator.h"

namespace tb {

void HandAnimations::Start() {
    if (animName.empty()) {
        Log::Warning("The animation starter on " + gameObject().name + " has no animation to play");
        return;
    }
    if (Animator* a = animator.Get()) a->Play(animName);
}

}  // namespace tb

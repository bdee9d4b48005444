/*
 * A press tags the object Stick and slides it to z -4.4; release clears the tag at once, while the
 * half-second slide back is still starting.
 */
#include "play/StickMaker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tweens.h"
#include "play/playmode.h"

namespace tb {

void StickMaker::OnPointerDown() {
    gameObject().tag = "Stick";
    Tweens::MoveZ(transform(), kWithinToyZ, kMoveTime);
}

void StickMaker::OnPointerDrag() {
    if (playmode* play = playmode::Instance.Get()) play->GiveCoinsOnDrag();
}

void StickMaker::OnPointerUp() {
    gameObject().tag = "Untagged";
    Tweens::MoveZ(transform(), kBeforeToyZ, kMoveTime);
}

}  // namespace tb

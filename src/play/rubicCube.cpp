/*
 * Each drag event plays the turning sound, vibrates if a vibratoins instance exists and asks
 * playmode for a drag coin.
 */
#include "play/rubicCube.h"

#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "play/playmode.h"

namespace tb {

void rubicCube::OnPointerDrag() {
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->RubicCubeMoving);
    if (vibratoins::Instance) vibratoins::Vibrate();
    if (playmode* play = playmode::Instance.Get()) play->GiveCoinsOnDrag();
}

}  // namespace tb

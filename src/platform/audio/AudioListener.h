#pragma once
// AudioListener: the ears of the scene, usually on the main camera. Sounds are
// heard beside the listener wherever it stands, so what it offers is the
// volume of everything and a pause of everything.
#include "platform/core/Component.h"

namespace tb {

class AudioListener : public Component {
public:
    // The volume of all sound, 0..1 (clamped); kept for the whole run.
    static float volume();
    static void SetVolume(float volume);
    // Holds every sound where it is; sources keep their state and go on when
    // the pause is lifted.
    static bool pause();
    static void SetPause(bool pause);
};

}  // namespace tb

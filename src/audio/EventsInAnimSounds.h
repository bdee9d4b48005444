#pragma once
// Sounds of an animated toy, called by events in its animations: each plays
// the toy's clip through the sound manager and pulses.
#include "platform/core/Component.h"

namespace tb {

class EventsInAnimSounds : public Component {
public:
    EventsInAnimSounds();
    void penguinSound();
    void DoggySound();
    void jahazSound();
};

}  // namespace tb

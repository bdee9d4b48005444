#pragma once
// The spinner: a swipe spins its rotor one way or the other and pays a coin;
// a tap stops it. The hum follows the spin speed, and fast spinning buzzes.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tb {

class AudioSource;
class Rigidbody;

class FidgetScript : public Component {
public:
    static constexpr float kTorque = 1300;

    // ---- Scene data ----
    Ref<GameObject> obj;          // the rotor
    Ref<Rigidbody> rigidbody;     // whose spin is measured
    Ref<AudioSource> fidgetAS;    // the hum

    float vel = 0;
    Vec3 startPosition{0.f}, endPosition{0.f};

    void Update() override;
};

}  // namespace tb

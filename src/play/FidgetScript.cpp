/*
 * Drives a spinner by swipes and lets its hum follow the spin. Each Update first sets the volume
 * from the body's speed about z, then compares the press and release points: a swipe pays and adds
 * torque, a tap stops spin and hum.
 */
#include "play/FidgetScript.h"

#include <cmath>

#include "audio/vibratoins.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"
#include "play/playmode.h"
#include "state/GameManager.h"

namespace tb {
namespace {
constexpr float kHumPerSpeed = 0.1f;
// At 0.1 volume per unit of speed, 0.2 is passed when the spin exceeds 2.
constexpr float kBuzzAbove = 0.2f;
}  // namespace

void FidgetScript::Update() {
    // A selected UI object suspends everything here, the volume update included.
    if (EventSystem* events = EventSystem::current(); events && events->currentSelectedGameObject()) return;
    Rigidbody* body = rigidbody.Get();
    AudioSource* hum = fidgetAS.Get();
    if (body && hum) {
        if (GameManager::soundOn) {
            vel = std::abs(body->angularVelocity().z);
            hum->SetVolume(vel * kHumPerSpeed);
        } else {
            hum->SetVolume(0);
        }
        // With sound off the volume is 0, so there is no vibration either.
        if (hum->volume() > kBuzzAbove) vibratoins::Vibrate();
    }
    if (Input::GetMouseButtonDown(0)) {
        if (hum) hum->Play();
        startPosition = Vec3(Input::mousePosition(), 0.f);
    }
    if (!Input::GetMouseButtonUp(0)) return;
    endPosition = Vec3(Input::mousePosition(), 0.f);
    Rigidbody* spun = obj ? obj->GetComponent<Rigidbody>() : nullptr;
    if (endPosition != startPosition) {
        if (playmode* play = playmode::Instance.Get()) play->GiveCoinsOnClick();
        // Only the sign of the x difference counts, not the swipe's length; equal x values take
        // the negative torque.
        if (spun) spun->AddTorque(Vec3(0, 0, endPosition.x > startPosition.x ? kTorque : -kTorque), ForceMode::Force);
    } else {
        if (spun) spun->SetAngularVelocity(Vec3(0.f));
        if (hum) hum->Stop();
    }
}

}  // namespace tb

/*
 * A press switches the collider off, plays the water and schedules EnD, which Invoke finds by the
 * name registered in the constructor, to switch it on again.
 */
#include "play/WaterGun.h"

#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"

namespace tb {

WaterGun::WaterGun() { RegisterOperation("EnD", [this] { EnD(); }); }

void WaterGun::OnPointerDown() {
    if (BoxCollider* c = colider.Get()) c->SetEnabled(false);
    if (ParticleSystem* water = gunWater.Get()) water->Play();
    Invoke("EnD", kReload);
}

void WaterGun::EnD() {
    if (BoxCollider* c = colider.Get()) c->SetEnabled(true);
}

}  // namespace tb

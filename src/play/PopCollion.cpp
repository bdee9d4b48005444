/*
 * Pops the objects tagged Pop that it touches, by collision or trigger; without a manager the
 * bubble still pops but pays no coin.
 */
#include "play/PopCollion.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "play/MultiTouch.h"

namespace tb {

void PopCollion::OnCollisionEnter(const Collision& c) {
    if (GameObject* other = c.gameObject.Get(); other && other->CompareTag("Pop")) PopBubble(*other, manager.Get());
}

void PopCollion::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Pop")) PopBubble(other.gameObject(), manager.Get());
}

}  // namespace tb

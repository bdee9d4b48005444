/*
 * Passes a trigger contact with a "Finish" collider on to the current Manager, if there is one.
 */
#include "crafting/Ending.h"

#include "crafting/Manager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace tb {

void Ending::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Finish")) return;
    if (Manager* manager = Manager::Instance.Get()) manager->Ending();
}

}  // namespace tb

/*
 * Loads scene 1 two seconds after starting, unless the component is disabled before then.
 */
#include "state/MoveToNext.h"

#include "platform/core/World.h"

namespace tb {

void MoveToNext::Start() { StartRoutine(LoadNext()); }

void MoveToNext::OnDisable() { StopAllRoutines(); }

Routine MoveToNext::LoadNext() {
    co_await Seconds(2);
    SceneManager::LoadScene(1);
}

}  // namespace tb

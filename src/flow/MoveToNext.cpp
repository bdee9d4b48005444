/*
 * The wait is a routine, so stopping routines on disable cancels a load that is still pending.
 */
#include "flow/MoveToNext.h"

#include "platform/core/World.h"
#include "state/SceneList.h"

namespace tb {

void MoveToNext::Start() { StartRoutine(LoadNext()); }

void MoveToNext::OnDisable() { StopAllRoutines(); }

Routine MoveToNext::LoadNext() {
    co_await Seconds(2);
    SceneManager::LoadScene(Scenes::Loading.buildIndex);
}

}  // namespace tb

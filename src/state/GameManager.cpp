/*
 * Matches names against the current toy and puts the process-wide values back to their launch
 * state.
 */
#include "state/GameManager.h"

namespace tb {

bool GameManager::IsCurrentToy(const std::string& objectName) {
    return ObjName && (*ObjName == objectName || *ObjName == objectName + ".png");
}

void GameManager::ResetForLaunch() {
    sticks = 0;
    toys = 0;
    toyNumber = 0;
    ObjName.reset();
    soundOn = musicnOn = vibrationOn = true;
}

}  // namespace tb

#pragma once
// Game-wide values that live as long as the process and ride from scene to
// scene. Nothing here is stored: every launch starts from these values, so the
// three feedback switches are on again after a relaunch.
#include <optional>
#include <string>

namespace tb {

struct GameManager {
    // The stirring stick picked on the cauldron's first shelf.
    static inline int sticks = 0;
    // The lighting toy's entry whose first child places its coin; never changed.
    static inline int toys = 0;
    // Index, among the toys of the current category not made yet, of the next one.
    static inline int toyNumber = 0;
    // The current toy's name, with or without ".png"; no value matches no toy.
    static inline std::optional<std::string> ObjName;
    static inline bool soundOn = true;
    static inline bool musicnOn = true;
    static inline bool vibrationOn = true;

    // Whether `objectName` is the current toy, compared exactly as is and with
    // ".png" appended, so a snapshot file name matches too.
    static bool IsCurrentToy(const std::string& objectName);
    // Back to the values of a fresh launch (tests).
    static void ResetForLaunch();
};

}  // namespace tb

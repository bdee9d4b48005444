#pragma once
// Photographs the toy that has just appeared (on layer "Object") with a
// transparent background into the data folder, as the toy's name + ".png".
// That file is the game's record that the toy has been made.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tb {

class Camera;

class ScreenShoot : public Component {
public:
    static inline Ref<ScreenShoot> Instance;
    Ref<Camera> cam;         // the snapshot camera (scene data)
    bool UseSimple = false;  // one pass over a transparent clear instead of two
    std::string fullPath;    // the last file written

    void Awake() override;
    // Takes the snapshot of the toy called `name`; false (and an error line)
    // when the file could not be written, so the toy counts as not made.
    bool SS(const std::string& name);
};

}  // namespace tb

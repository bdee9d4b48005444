#pragma once
// Photographs the toy that has just appeared (on layer "Object") with a
// transparent background into the data folder, as the toy's name + ".png".
// That file is the game's record that the toy has been made.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Geometry.h"
#include "platform/core/Ref.h"

namespace tb {

class Camera;
class GameObject;

class ScreenShoot : public Component {
public:
    static inline Ref<ScreenShoot> Instance;
    Ref<Camera> cam;         // the snapshot camera (scene data)
    bool UseSimple = false;  // one pass over a transparent clear instead of two
    std::string fullPath;    // the last file written

    void Awake() override;
    // Takes the snapshot of the toy called `name`; false (and an error line)
    // when the file could not be written, so the toy counts as not made.
    // Given the toy itself, only the screen rectangle its renderers can
    // cover is drawn and read back; the file is the same.
    bool SS(const std::string& name, const GameObject* toy = nullptr);

    // The pixels (lower-left origin, a pixel of margin) that the renderers
    // of `toy` and its children on the camera's layers can cover on a
    // width x height screen; empty when they cannot be bounded (nothing to
    // draw, or a part behind the camera), which means the whole screen.
    static RectInt ScreenRegion(const Camera& camera, const GameObject& toy, int width, int height);
};

}  // namespace tb

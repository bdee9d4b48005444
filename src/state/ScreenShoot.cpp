#include "state/ScreenShoot.h"

#include "platform/core/LayerMask.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/services/DataFolder.h"
#include "state/CaptureScreenshot.h"

namespace tb {

void ScreenShoot::Awake() { KeepFirstInstance(Instance, *this); }

bool ScreenShoot::SS(const std::string& name) {
    Camera* camera = cam.Get();
    if (!camera) {
        Log::Error("Snapshot of '" + name + "' has no camera");
        return false;
    }
    // A toy's name is its file's name: it must stay a plain name in the folder.
    if (!DataFolder::IsValidName(name + ".png")) {
        Log::Error("Snapshot of '" + name + "' refused: the name is not a plain file name");
        return false;
    }
    camera->gameObject().SetActive(true);
    camera->cullingMask = LayerMask::GetMask({"Object"});
    fullPath = DataFolder::Persistent().Path() + "/" + name + ".png";
    Log::Info(fullPath);
    const int width = Screen::Width(), height = Screen::Height();
    bool written = UseSimple ? CaptureScreenshot::SimpleCaptureTransparentScreenshot(*camera, width, height, fullPath)
                             : CaptureScreenshot::CaptureTransparentScreenshot(*camera, width, height, fullPath);
    if (!written) Log::Error("Snapshot could not be written: " + fullPath);
    return written;
}

}  // namespace tb

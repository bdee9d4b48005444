// Kept apart from EventSystem.cpp so that interface code and its tests link
// without the renderer's window and GL code.
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"

namespace tb {

void EventSystem::AttachRenderer(RenderSystem& renderer) {
    if (detachRenderer_) detachRenderer_();
    const int id = renderer.AddOverlayDrawer([this](Overlay2D& overlay) { Draw(overlay); });
    RenderSystem* r = &renderer;
    // The render system may have gone before this event system does.
    detachRenderer_ = [r, id] {
        if (RenderSystem::Current() == r) r->RemoveOverlayDrawer(id);
    };
}

}  // namespace tb

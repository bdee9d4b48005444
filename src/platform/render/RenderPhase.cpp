/*
 * Runs a world's turn at drawing: the renderer is set up for the frame, the cameras render in
 * order, the overlay goes on top and the frame ends. BeginFrame has to come first, because it
 * binds and clears the screen target the rest draws into. The draw queue is emptied on every path,
 * even when nothing was drawn.
 */
#include "platform/render/RenderPhase.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSystem.h"

namespace tb {

void RenderPhase::RenderCameras(World& world) {
    std::vector<Camera*> cameras;
    for (Camera* c : detail::Scene().cameras.items())
        if (&c->gameObject().world() == &world) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    });
    for (Camera* c : cameras) c->Render();
}

void RenderPhase::OnRender(World& world) {
    if (renderer_ && RenderSystem::Current() == renderer_) {
        if (renderer_->headless()) {
            if (renderer_->width() != Screen::Width() || renderer_->height() != Screen::Height())
                renderer_->SetFrameSize(Screen::Width(), Screen::Height());
        }
        renderer_->SetTime(float(world.time().time));
        renderer_->BeginFrame();
        // BeginFrame has just read the window's size again, so this must follow it and precede the
        // cameras.
        if (!renderer_->headless()) Screen::SetSize(renderer_->width(), renderer_->height());
        RenderCameras(world);
        renderer_->DrawOverlay();
        renderer_->EndFrame();
    }
    Graphics::ClearQueuedDraws();
}

}  // namespace tb

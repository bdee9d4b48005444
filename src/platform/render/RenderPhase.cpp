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

void RenderPhase::DrawFrame(World& world, RenderSystem& renderer, double time) {
    if (renderer.headless()) {
        if (renderer.width() != Screen::Width() || renderer.height() != Screen::Height())
            renderer.SetFrameSize(Screen::Width(), Screen::Height());
    }
    renderer.SetTime(float(time));
    renderer.BeginFrame();
    if (!renderer.headless()) Screen::SetSize(renderer.width(), renderer.height());
    RenderCameras(world);
    renderer.DrawOverlay();
    renderer.EndFrame();
}

void RenderPhase::OnRender(World& world) {
    if (renderer_ && !drawOnlyWhenAsked_ && RenderSystem::Current() == renderer_) DrawFrame(world, *renderer_, world.time().time);
    Graphics::ClearQueuedDraws();
}

}  // namespace tb

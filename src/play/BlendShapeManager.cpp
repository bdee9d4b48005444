/*
 * Tweens blend shape 0 of the object's skinned mesh towards a target weight. Each direction keeps
 * its running value in its own field, which the tween reads and writes and OnUpdate copies to the
 * mesh. Only BlendInn has a follow-up: a call by name on another object.
 */
#include "play/BlendShapeManager.h"

#include "platform/core/Tweens.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace tb {
namespace {

float Weight(GameObject& o) {
    SkinnedMeshRenderer* skin = o.GetComponent<SkinnedMeshRenderer>();
    return skin ? skin->GetBlendShapeWeight(0) : 0.f;
}

void SetWeight(GameObject& o, float w) {
    if (SkinnedMeshRenderer* skin = o.GetComponent<SkinnedMeshRenderer>()) skin->SetBlendShapeWeight(0, w);
}

}  // namespace

void BlendShapeManager::BlendInn() {
    // Starting from the mesh's present weight lets a push begun halfway continue from there
    // without a jump.
    blendShapeWeight = Weight(gameObject());
    Tweens::Float([this] { return blendShapeWeight; }, [this](float v) { blendShapeWeight = v; }, blendInComValue,
                  blendInSpeed, *this)
        .SetEase(ease)
        .OnUpdate([this] { SetWeight(gameObject(), blendShapeWeight); })
        .OnComplete([this] {
            // The end weight is on the mesh before the next object is told.
            SetWeight(gameObject(), blendShapeWeight);
            GameObject* next = nextGameObj.Get();
            if (!next) return;
            // Only the first component that has the operation is called; with no such component
            // nothing happens.
            for (auto& c : next->components())
                if (c->HasOperation(OnBlendInnCompleted)) {
                    c->CallOperation(OnBlendInnCompleted);
                    return;
                }
        });
}

void BlendShapeManager::BlendOut() {
    blendShapeWeightOut = Weight(gameObject());
    Tweens::Float([this] { return blendShapeWeightOut; }, [this](float v) { blendShapeWeightOut = v; },
                  blendOutComValue, blendOutSpeed, *this)
        .SetEase(ease)
        .OnUpdate([this] { SetWeight(gameObject(), blendShapeWeightOut); });
}

}  // namespace tb

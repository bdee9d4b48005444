/*
 * Counts calls to IncrementCounter and turns the toy over when they reach totalBubbleCount. A turn
 * lifts and rotates the model, arms the new front through ColliderManager, and leaves two timed
 * routines running: shortDelay lowers the model and PopManager resets the finished side's blend
 * shapes. isFirstSide and rest_ carry the state from turn to turn.
 */
#include "play/ModelManager.h"

#include "platform/core/Log.h"
#include "platform/core/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace tb {
namespace {
constexpr float kLift = 0.4f, kBack = 1.f, kLiftTime = 0.15f, kTurnTime = 0.4f, kLowerAfter = 0.25f;
constexpr float kSpringOutAfter = 0.15f;
}  // namespace

ModelManager::ModelManager() { RegisterOperation("IncrementCounter", [this] { IncrementCounter(); }); }

void ModelManager::Start() {
    ColliderManager(secondSide, false);
    if (GameObject* model = Model.Get()) rest_ = model->transform().position();
    for (const auto* side : {&firstSide, &secondSide})
        if (int(side->size()) != totalBubbleCount)
            Log::Warning("The pop toy turns after " + std::to_string(totalBubbleCount) + " bubbles but a side has " +
                         std::to_string(side->size()));
}

void ModelManager::IncrementCounter() {
    ++bubbleCount;
    Log::Info("increment" + std::to_string(bubbleCount));
    // The count rises before this exact comparison, so a total of 0 never turns the toy.
    if (bubbleCount != totalBubbleCount) return;
    bubbleCount = 0;
    if (GameObject* model = Model.Get()) {
        // Towards the resting place read at start, so turns that overlap
        // cannot walk the toy off its stand.
        Tweens::MoveY(model->transform(), rest_.y + kLift, kLiftTime);
        Tweens::MoveZ(model->transform(), rest_.z - kBack, kLiftTime);
        // isFirstSide still names the side just finished here; it flips only below.
        Tweens::LocalRotate(model->transform(), isFirstSide ? Vec3(0, 180, 0) : Vec3(0, 0, 0), kTurnTime);
    }
    StartRoutine(shortDelay());
    ColliderManager(isFirstSide ? secondSide : firstSide, true);
    isFirstSide = !isFirstSide;
    // After the flip this picks the finished side: on the first turn isFirstSide is now false, so
    // firstSide springs out.
    StartRoutine(PopManager(isFirstSide ? secondSide : firstSide, 0, kSpringOutAfter));
}

Routine ModelManager::shortDelay() {
    // The lift is over at 0.15 s; lowering from 0.25 s for 0.15 s ends at 0.4 s, together with the
    // turn.
    co_await Seconds(kLowerAfter);
    if (GameObject* model = Model.Get()) {
        Tweens::MoveY(model->transform(), rest_.y, kLiftTime);
        Tweens::MoveZ(model->transform(), rest_.z, kLiftTime);
    }
}

void ModelManager::ColliderManager(const std::vector<Ref<GameObject>>& objColliders, bool value) {
    for (const Ref<GameObject>& r : objColliders)
        if (GameObject* o = r.Get())
            if (Collider* c = o->GetComponent<Collider>()) c->SetEnabled(value);
}

// The list is taken by value because the routine outlives the call across its wait.
Routine ModelManager::PopManager(std::vector<Ref<GameObject>> objColliders, float value, float wait) {
    co_await Seconds(wait);
    for (const Ref<GameObject>& r : objColliders)
        if (GameObject* o = r.Get())
            if (auto* skin = o->GetComponent<SkinnedMeshRenderer>()) skin->SetBlendShapeWeight(0, value);
}

}  // namespace tb

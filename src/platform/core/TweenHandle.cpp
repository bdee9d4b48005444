/*
 * Resolves a stored tween id to the live tween afresh on each call through the current world's
 * TweenManager, so a handle holds no pointer that could outlive its tween. Setters and controls go
 * through Running(), which hides a tween that is done, and quietly do nothing without one. The two
 * progress queries go through Get() instead, so they still answer for an ended tween until the
 * manager drops it.
 */
#include "platform/core/TweenHandle.h"

#include "platform/core/TweenManager.h"

namespace tb {

Tween* TweenHandle::Get() const {
    // Id 0 marks a handle that was never given a tween, so the manager is not asked.
    if (id_ == 0) return nullptr;
    TweenManager* m = TweenManager::Current();
    return m ? m->Find(id_) : nullptr;
}

Tween* TweenHandle::Running() const {
    Tween* t = Get();
    return t && !t->done() ? t : nullptr;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (Tween* t = Running()) t->SetEase(ease);
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (Tween* t = Running()) t->SetLoops(loops, type);
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (Tween* t = Running()) t->SetDelay(seconds);
    return *this;
}

TweenHandle TweenHandle::SetOwner(Object& owner) const {
    if (Tween* t = Running()) t->SetOwner(owner);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> f) const {
    if (Tween* t = Running()) t->SetOnUpdate(std::move(f));
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> f) const {
    if (Tween* t = Running()) t->SetOnComplete(std::move(f));
    return *this;
}

void TweenHandle::Pause() const {
    if (Tween* t = Running()) t->Pause();
}

void TweenHandle::Play() const {
    if (Tween* t = Running()) t->Play();
}

void TweenHandle::Kill() const {
    if (Tween* t = Running()) t->Kill();
}

bool TweenHandle::IsActive() const {
    Tween* t = Running();
    return t && t->Alive();
}

// The order matters: Running() is dereferenced only after IsActive() has found a tween.
bool TweenHandle::IsPlaying() const { return IsActive() && !Running()->paused(); }

int64_t TweenHandle::completedLoops() const {
    Tween* t = Get();
    return t ? t->completedLoops() : 0;
}

Vec3 TweenHandle::eulerAngles() const {
    Tween* t = Get();
    return t ? t->eulerAngles() : Vec3(0.f);
}

}  // namespace tb

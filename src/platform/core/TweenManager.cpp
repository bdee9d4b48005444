#include "platform/core/TweenManager.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace tb {

// Which tweens a pause, play or kill by target reaches.
struct TweenManager::Match {
    Handle object;  // tweens of this scene object, or
    Handle owner;   // tweens whose target or owner is this component

    static Match Of(const GameObject& o) { return {o.handle(), {}}; }
    static Match Of(const Component& c) {
        if (dynamic_cast<const Transform*>(&c)) return {c.gameObject().handle(), {}};
        return {{}, c.handle()};
    }
    bool operator()(const Tween& t) const {
        if (object.index != 0) return t.object() == object;
        return t.target() == owner || t.owner() == owner;
    }
};

TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Current() {
    World* w = World::Current();
    return w ? w->GetSystem<TweenManager>() : nullptr;
}

void TweenManager::OnTweens(World& world) { Step(world.time().deltaTime); }

void TweenManager::Step(float dt) {
    if (stepping_) {
        Log::Error("Tweens: the tween step was called from inside a tween callback");
        return;
    }
    stepping_ = true;
    // Tweens started by callbacks land behind `count` and wait for the next
    // frame. A Tween never moves in memory, so a callback that adds tweens
    // (and so grows the list) cannot pull one out from under its own step.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) tweens_[i]->Step(double(dt));
    stepping_ = false;
    Compact();
}

void TweenManager::Compact() {
    // A step marks a tween whose target has gone as killed, paused or not.
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) { return t->done(); }),
        tweens_.end());
}

TweenHandle TweenManager::Add(std::unique_ptr<Tween> tween) {
    if (!tween) return {};
    TweenId id = tween->id();
    // Ids only grow, so appending keeps the list sorted for Find.
    if (!tweens_.empty() && tweens_.back()->id() > id) {
        auto at = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                                   [](const std::unique_ptr<Tween>& t, TweenId v) { return t->id() < v; });
        tweens_.insert(at, std::move(tween));
    } else {
        tweens_.push_back(std::move(tween));
    }
    return TweenHandle(id);
}

Tween* TweenManager::Find(TweenId id) const {
    auto at = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<Tween>& t, TweenId v) { return t->id() < v; });
    return at != tweens_.end() && (*at)->id() == id ? at->get() : nullptr;
}

template <class F>
int TweenManager::ForEach(const Match& match, F&& f) const {
    int n = 0;
    for (const auto& t : tweens_)
        if (!t->done() && t->Alive() && match(*t)) {
            f(*t);
            ++n;
        }
    return n;
}

int TweenManager::Pause(const GameObject& o) { return ForEach(Match::Of(o), [](Tween& t) { t.Pause(); }); }
int TweenManager::Play(const GameObject& o) { return ForEach(Match::Of(o), [](Tween& t) { t.Play(); }); }
int TweenManager::Kill(const GameObject& o) { return ForEach(Match::Of(o), [](Tween& t) { t.Kill(); }); }
int TweenManager::Pause(const Component& c) { return ForEach(Match::Of(c), [](Tween& t) { t.Pause(); }); }
int TweenManager::Play(const Component& c) { return ForEach(Match::Of(c), [](Tween& t) { t.Play(); }); }
int TweenManager::Kill(const Component& c) { return ForEach(Match::Of(c), [](Tween& t) { t.Kill(); }); }
int TweenManager::CountOf(const GameObject& o) const { return ForEach(Match::Of(o), [](Tween&) {}); }
int TweenManager::CountOf(const Component& c) const { return ForEach(Match::Of(c), [](Tween&) {}); }

int TweenManager::KillAll() {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->done()) {
            t->Kill();
            ++n;
        }
    if (!stepping_) Compact();
    return n;
}

int TweenManager::activeCount() const {
    int n = 0;
    for (const auto& t : tweens_) n += !t->done() && t->Alive();
    return n;
}

void TweenManager::SetDefaultEase(Ease ease) {
    if (EaseName(ease) == "Unknown") {
        Log::Error("Tweens: unknown default curve " + std::to_string(int(ease)) + "; keeping " +
                   std::string(EaseName(defaultEase_)));
        return;
    }
    defaultEase_ = ease;
}

}  // namespace tb

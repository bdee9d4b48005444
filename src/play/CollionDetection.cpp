/*
 * Runs one chain of effects when an object tagged Player meets the toy, by collision or by
 * trigger. Touched starts the glow, the shakes, the sound and the coin flight at once and disables
 * the stick. The rest waits for the end of the stick's shake: the coins are paid, the glow ends
 * and the stick moves to its rest, usable again on arrival. The callbacks hold Refs and a copied
 * number, not this component, and check each Ref before use.
 */
#include "play/CollionDetection.h"

#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Light.h"
#include "platform/touch/FingerDrag.h"
#include "platform/touch/FingerGrab.h"
#include "play/LightAnim.h"
#include "play/LightingToyManager.h"
#include "play/playmode.h"
#include "state/CoinBalance.h"
#include "state/GameManager.h"

namespace tb {
namespace {

constexpr float kToyShake = 0.8f, kStickShake = 0.5f, kCoinFlight = 1.f, kStickReturn = 1.f;
constexpr int kStickShakes = 3;

// Null, for a null object or one without children, is passed on as null, so callers need a single
// check.
GameObject* FirstChild(GameObject* o) {
    if (!o || o->transform().children().empty()) return nullptr;
    return &o->transform().children().front()->gameObject();
}

// The light is expected on the toy's first child; a toy without one simply does not glow.
void Glow(GameObject* toy, bool on) {
    GameObject* light = FirstChild(toy);
    if (!light) return;
    if (auto* anim = light->GetComponent<LightAnim>()) anim->SetEnabled(on);
    if (auto* l = light->GetComponent<Light>()) l->SetEnabled(on);
}

// The collider goes off along with the drag components, so a disabled stick can neither be picked
// up nor cause another touch.
void Draggable(GameObject& stick, bool on) {
    if (auto* g = stick.GetComponent<FingerGrab>()) g->SetEnabled(on);
    if (auto* d = stick.GetComponent<FingerDrag>()) d->SetEnabled(on);
    if (auto* c = stick.GetComponent<Collider>()) c->SetEnabled(on);
}

}  // namespace

void CollionDetection::OnCollisionEnter(const Collision& c) {
    if (GameObject* other = c.gameObject.Get(); other && other->CompareTag("Player")) Touched(*other);
}

void CollionDetection::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Player")) Touched(other.gameObject());
}

void CollionDetection::Touched(GameObject& stick) {
    playmode* play = playmode::Instance.Get();
    // The toy set in playmode takes precedence; this component's own object stands in when there
    // is none.
    GameObject* toy = play && play->Object ? play->Object.Get() : &gameObject();
    // The upper bound is exclusive, so this draws 1, 2 or 3.
    j = Random::Range(1, 4);
    Glow(toy, true);
    Tweens::ShakeRotation(toy->transform(), kToyShake, Vec3(-20, 10, 10), 10, 90, true).SetEase(Ease::Linear);
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->mixingDone);
    if (vibratoins::Instance) vibratoins::Vibrate();

    // A coin from the toy picked for coins, or from the play toy when there is no such toy.
    GameObject* coinFrom = nullptr;
    if (LightingToyManager* lights = LightingToyManager::Instance.Get()) {
        const int pick = GameManager::toys;
        // An index outside the list leaves the source null, and the fallback below takes over.
        if (pick >= 0 && pick < int(lights->toys.size())) coinFrom = FirstChild(lights->toys[size_t(pick)].Get());
    }
    if (!coinFrom) coinFrom = FirstChild(toy);
    GameObject* parent = play ? play->collider.Get() : nullptr;
    if (Coin && coinFrom && parent) {
        Instantiate(Coin, coinFrom->transform().position(), coinFrom->transform().rotation(), &parent->transform());
        // Without a counter position the target is the coin's starting point, so it stays there
        // until it is destroyed.
        const Vec3 target = play->CoinPos ? play->CoinPos->transform().position() : coinFrom->transform().position();
        for (Transform* child : parent->transform().children()) {
            // Held as a Ref because the object may be gone by the time the flight ends.
            Ref<GameObject> flying = child->gameObject();
            Tweens::Move(*child, target, kCoinFlight).OnComplete([flying] {
                if (GameObject* f = flying.Get()) Destroy(*f);
            });
        }
    }

    // Disabled before the shake so that the shaking stick cannot set off the chain again; each
    // path that finds the stick alive at the end enables it.
    Draggable(stick, false);
    Ref<GameObject> stickRef = stick;
    Ref<GameObject> toyRef = *toy;
    // Copied because `j` is overwritten by the next touch, while this payment is still to come.
    const int drawn = j;
    // Three shakes of 0.5 s put the payment about 1.5 s after the touch, later than the coin's 1 s
    // flight.
    Tweens::ShakeRotation(stick.transform(), kStickShake, Vec3(30, 0, 0), 10, 90, true)
        .SetLoops(kStickShakes, LoopType::Restart)
        .SetEase(Ease::Linear)
        .OnComplete([stickRef, toyRef, drawn] {
            if (auto* sound = SoundManagerPernix_9::instance.Get(); sound && !sound->Dialouge.empty())
                sound->PlaySingle(sound->Dialouge[size_t(Random::Range(0, int(sound->Dialouge.size())))]);
            if (vibratoins::Instance) vibratoins::Vibrate();
            CoinBalance::Add(drawn);
            Glow(toyRef.Get(), false);
            GameObject* s = stickRef.Get();
            playmode* p = playmode::Instance.Get();
            // The payment and the glow are settled above, so they do not depend on the stick still
            // being there.
            if (!s) return;
            // With no rest position to move to, the stick is released where it is; otherwise it
            // would stay disabled.
            if (!p || !p->position) {
                Draggable(*s, true);
                return;
            }
            Tweens::Move(s->transform(), p->position->transform().position(), kStickReturn).OnComplete([stickRef] {
                if (GameObject* back = stickRef.Get()) Draggable(*back, true);
            });
        });
}

}  // namespace tb

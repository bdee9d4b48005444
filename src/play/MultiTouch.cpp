/*
 * Brings every bubble contact to PopBubble, from the bubble's own collision and trigger handlers
 * here and from PopCollion on a presser. The bubble's collider doubles as its popped flag:
 * PopBubble switches it off, and ModelManager switches it on again when that side comes to the
 * front.
 */
#include "play/MultiTouch.h"

#include "audio/SoundManagerPernix_9.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Tweens.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "play/BlendShapeManager.h"
#include "play/CoinsOnClick.h"
#include "play/playmode.h"
#include "state/CoinBalance.h"
#include "state/GameManager.h"

namespace tb {
namespace {
constexpr float kCoinFlight = 0.5f;
constexpr const char* kPopTag = "Pop";
}  // namespace

void PopBubble(GameObject& bubble, MultiTouch* coins) {
    Collider* own = bubble.GetComponent<Collider>();
    if (own && !own->enabled()) return;
    SoundManagerPernix_9* sound = SoundManagerPernix_9::instance.Get();
    // The list must not be empty, since the random index is drawn from its size.
    if (GameManager::musicnOn && sound && !sound->POp.empty())
        sound->PlayIndependentSound(sound->POp[size_t(Random::Range(0, int(sound->POp.size())))]);
    if (own) own->SetEnabled(false);
    if (BlendShapeManager* shape = bubble.GetComponent<BlendShapeManager>()) {
        shape->BlendInn();
        shape->SetEnabled(false);
    }
    if (coins) coins->AddCoin(bubble.transform().position());
    if (GameManager::vibrationOn && sound) Haptics::Play(HapticType::LightImpact);
}

void MultiTouch::AddCoin(Vec3 position) {
    // The coin is credited before the particle is considered, so a missing prefab costs only the
    // visual.
    CoinBalance::Add(1);
    if (!coinParticle) return;
    GameObject& coin = Instantiate(coinParticle);
    coin.transform().SetPosition(position);
    playmode* play = playmode::Instance.Get();
    CoinsOnClick* spawner = play ? play->AddCoins.Get() : nullptr;
    // If the play scene, its spawner or the target is missing, the coin stays at the bubble and
    // still disappears.
    if (GameObject* target = spawner ? spawner->CoinPos.Get() : nullptr)
        Tweens::LocalMove(coin.transform(), target->transform().position(), kCoinFlight);
    // Its lifetime equals the flight time, so it goes as it arrives.
    Destroy(coin, kCoinFlight);
}

void MultiTouch::OnCollisionEnter(const Collision&) {
    if (gameObject().CompareTag(kPopTag)) PopBubble(gameObject(), this);
}

void MultiTouch::OnTriggerEnter(Collider&) {
    if (gameObject().CompareTag(kPopTag)) PopBubble(gameObject(), this);
}

}  // namespace tb

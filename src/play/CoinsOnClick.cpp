/*
 * Spawns coins that pay on landing, not on launch. Drag coins pass a gate that closes on use and
 * is reopened by a delayed call to the operation registered in the constructor; spawncoin itself
 * ignores the gate.
 */
#include "play/CoinsOnClick.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Tweens.h"
#include "state/CoinBalance.h"

namespace tb {
namespace {
constexpr float kFlightSeconds = 1.f;
constexpr float kDragGateSeconds = 1.f;
}  // namespace

// The name must match the string given to Invoke below, or the gate would stay shut after the
// first drag coin.
CoinsOnClick::CoinsOnClick() { RegisterOperation("nextspwnTime", [this] { nextspwnTime(); }); }

void CoinsOnClick::spawncoin() {
    if (!Coin) {
        Log::Warning("The coin spawner has no coin to spawn");
        return;
    }
    GameObject& coin = Instantiate(Coin, &transform());
    // Without a destination the coin's target is its own position: it stays put for the flight
    // time and still pays.
    const Vec3 destination = CoinPos ? CoinPos->transform().position() : coin.transform().position();
    Ref<GameObject> flying = coin;
    Tweens::Move(coin.transform(), destination, kFlightSeconds).OnComplete([flying] {
        CoinBalance::Add(Random::Range(1, 4));
        if (GameObject* c = flying.Get()) Destroy(*c);
    });
}

void CoinsOnClick::GiveCoinsOnDrag() {
    if (!ismousedrag) return;
    ismousedrag = false;
    Invoke("nextspwnTime", kDragGateSeconds);
    spawncoin();
}

void CoinsOnClick::nextspwnTime() { ismousedrag = true; }

}  // namespace tb

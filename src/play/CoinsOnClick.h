#pragma once
// The play scene's coin spawner: a coin flies from here to the coin counter
// and pays 1 to 3 coins when it arrives. Drag coins come at most once a
// second.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace tb {

class CoinsOnClick : public Component {
public:
    // ---- Scene data ----
    Prefab Coin;              // the flying coin
    Ref<GameObject> CoinPos;  // where the coins fly to (the coin counter)

    bool ismousedrag = true;  // the drag-coin gate

    CoinsOnClick();

    // One coin: a copy of `Coin` under this object flies to `CoinPos` in 1 s
    // and, on arrival, adds a random 1 to 3 to the balance and goes. A flight
    // cut short (the scene left, the copy gone) adds nothing.
    void spawncoin();
    // One coin when the gate is open; the gate then closes for 1 s.
    void GiveCoinsOnDrag();
    // Opens the drag-coin gate again.
    void nextspwnTime();
};

}  // namespace tb

#pragma once
// On a pop toy: counts the finished push-ins of the facing side and, when the
// side is done, lifts the toy, turns it over, lowers it onto its stand,
// arms the side that comes to the front and springs the other side's bubbles
// back out while they face away.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tb {

class ModelManager : public Component {
public:
    // ---- Scene data ----
    std::vector<Ref<GameObject>> firstSide, secondSide;
    int totalBubbleCount = 0;
    Ref<GameObject> Model;

    int bubbleCount = 0;
    bool isFirstSide = true;

    ModelManager();
    // Only the first side can be popped; the toy's resting place is read here.
    void Start() override;
    void IncrementCounter();
    static void ColliderManager(const std::vector<Ref<GameObject>>& objColliders, bool value);
    Routine PopManager(std::vector<Ref<GameObject>> objColliders, float value, float wait);

private:
    Routine shortDelay();
    Vec3 rest_{0.f};
};

}  // namespace tb

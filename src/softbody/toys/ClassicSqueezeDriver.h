#pragma once
// Drives a classic squeezer with the primary pointer, the way a finger would
// squeeze the toy: while the pointer holds on the toy it presses every frame
// where the pointer's ray meets it, along the ray; a press leaves a decal at
// the first contact (gone again on release) and plays the squeeze sound.
// Every frame it hands the squeezer's decals, at their current strengths, to
// a decal drawer.
#include <memory>

#include "platform/core/Component.h"
#include "softbody/toys/Squeezer.h"

namespace tb {

class ClassicSqueezeDriver : public Component {
public:
    Squeezer::Squeezer* squeezer = nullptr;  // on the same object unless set
    Ref<DecalDrawer> decals;                 // draws the squeezer's decals; empty: none drawn

    void Awake() override;
    void Update() override;
    // A hold cut short (focus lost, object switched off) takes its decal along.
    void OnDisable() override;

    bool holding() const { return bool(decal_); }

private:
    void Release();
    std::shared_ptr<Squeezer::Squeezer::Decal> decal_;
};

}  // namespace tb

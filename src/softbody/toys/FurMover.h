#pragma once
// FurMover: gives the fur shader a writable per-vertex buffer while enabled:
// two records of 40 bytes per vertex of the object's mesh (its skinned mesh's
// when it has one), bound at random-write slot 1 and set as "_Buffer" on the
// renderer's own materials.
#include <memory>

#include "platform/core/Component.h"

namespace tb {

class GraphicsBuffer;

class FurMover : public Component {
public:
    static constexpr int kSlot = 1;
    static constexpr int kRecordBytes = 40;

    std::shared_ptr<GraphicsBuffer> _buffer;  // the buffer made, or none

    void OnEnable() override;
    // Releases the buffer; slot 1 is cleared when it still holds it, so no
    // released buffer stays bound.
    void OnDisable() override;
};

}  // namespace tb

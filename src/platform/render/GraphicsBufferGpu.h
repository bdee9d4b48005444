#pragma once
// Private: GL storage of graphics buffers.
namespace tb {
class GraphicsBuffer;
}

namespace tb::detail {

class GraphicsBufferGpu {
public:
    // The GL buffer with the CPU data uploaded; 0 without a device that can
    // give shaders storage buffers.
    static unsigned Prepare(const GraphicsBuffer& buffer);
    // Copies what shaders wrote back into the CPU copy; false when there is
    // nothing on the GPU side.
    static bool ReadBack(const GraphicsBuffer& buffer);
};

}  // namespace tb::detail

#pragma once
// Private to the renderer: the live GL device that asset objects upload to.
// Assets (meshes, textures, buffers) keep only plain GL names and the
// generation of the device that made them, so that an asset outliving its
// context (or made before any) never touches GL.
#include <cstdint>

namespace tb::detail {

struct DeviceCaps {
    bool gles = false;
    bool storageBuffers = false;  // GL 4.3+ or GLES 3.1+: random-write buffers reach shaders
    int maxTextureSize = 0;
};

// The generation of the live device, 0 when there is none. A GL name made
// under one generation is only deleted while that generation is live.
uint32_t LiveGeneration();
const DeviceCaps& Caps();
// Called by the render system when its context becomes live / goes away. A
// device begun while another is live suspends it until it ends.
uint32_t BeginDevice(const DeviceCaps& caps);
void EndDevice();

void DeleteTexture(unsigned& name, uint32_t generation);
void DeleteBuffer(unsigned& name, uint32_t generation);
void DeleteVertexArray(unsigned& name, uint32_t generation);
void DeleteFramebuffer(unsigned& name, uint32_t generation);
void DeleteRenderbuffer(unsigned& name, uint32_t generation);
void DeleteProgram(unsigned& name, uint32_t generation);

}  // namespace tb::detail

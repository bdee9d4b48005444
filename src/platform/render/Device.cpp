/*
 * Gives each GL device a generation number and checks it on every delete, so a name from an ended
 * or suspended device is zeroed without a GL call. BeginDevice and EndDevice move one process-wide
 * state, which the delete functions, LiveGeneration and Caps read.
 */
#include "platform/render/Device.h"

#include <utility>
#include <vector>

#include "platform/render/Gl.h"

namespace tb::detail {
namespace {

struct DeviceState {
    uint32_t live = 0;
    // EndDevice leaves this alone: begin, end, begin makes the live generation 1, then 0, then 2,
    // so names from the first device do not match the second.
    uint32_t last = 0;
    DeviceCaps caps;
    // Devices made while another was live (a second context in a test): the
    // earlier one comes back when the later one ends.
    std::vector<std::pair<uint32_t, DeviceCaps>> suspended;
};
DeviceState& State() {
    static DeviceState s;
    return s;
}

bool Owned(unsigned name, uint32_t generation) {
    // Generation 0 is refused by itself, since with no device live it would equal State().live.
    return name != 0 && generation != 0 && generation == State().live;
}

}  // namespace

uint32_t LiveGeneration() { return State().live; }
const DeviceCaps& Caps() { return State().caps; }

uint32_t BeginDevice(const DeviceCaps& caps) {
    DeviceState& s = State();
    if (s.live != 0) s.suspended.emplace_back(s.live, s.caps);
    s.caps = caps;
    s.live = ++s.last;
    return s.live;
}

void EndDevice() {
    DeviceState& s = State();
    if (!s.suspended.empty()) {
        s.live = s.suspended.back().first;
        s.caps = s.suspended.back().second;
        s.suspended.pop_back();
        return;
    }
    s.live = 0;
    s.caps = {};
}

void DeleteTexture(unsigned& name, uint32_t generation) {
    if (Owned(name, generation)) glDeleteTextures(1, &name);
    // Cleared even when GL was not called, so a second delete finds 0 and does nothing.
    name = 0;
}
void DeleteBuffer(unsigned& name, uint32_t generation) {
    if (Owned(name, generation)) glDeleteBuffers(1, &name);
    name = 0;
}
void DeleteVertexArray(unsigned& name, uint32_t generation) {
    if (Owned(name, generation)) glDeleteVertexArrays(1, &name);
    name = 0;
}
void DeleteFramebuffer(unsigned& name, uint32_t generation) {
    if (Owned(name, generation)) glDeleteFramebuffers(1, &name);
    name = 0;
}
void DeleteRenderbuffer(unsigned& name, uint32_t generation) {
    if (Owned(name, generation)) glDeleteRenderbuffers(1, &name);
    name = 0;
}
void DeleteProgram(unsigned& name, uint32_t generation) {
    if (Owned(name, generation)) glDeleteProgram(name);
    name = 0;
}

}  // namespace tb::detail

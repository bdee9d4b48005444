/*
 * Keeps a buffer's records as bytes on the CPU and mirrors them in a GL storage buffer made on
 * demand. SetBytes writes the CPU copy and flags it; Prepare creates the GL buffer if needed and
 * uploads flagged data. GetBytes goes the other way, calling ReadBack first so that shader writes
 * reach the CPU copy. The generation stored with the GL name tells whether that name belongs to
 * the device now live.
 */
#include "platform/render/GraphicsBuffer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Device.h"
#include "platform/render/GraphicsBufferGpu.h"
#include "platform/render/Gl.h"

namespace tb {

GraphicsBuffer::GraphicsBuffer(GraphicsBufferTarget target, int count, int stride)
    : target_(target), count_(count), stride_(stride), valid_(count > 0 && stride > 0) {
    if (!valid_) {
        Log::Error("GraphicsBuffer: count " + std::to_string(count) + " and stride " + std::to_string(stride) +
                   " must both be at least 1");
        // Zero both, so that a bad pair such as 5 and -1 does not leave a count of 5 over empty
        // storage.
        count_ = stride_ = 0;
        return;
    }
    // Widened before multiplying: 100000 records of 100000 bytes would overflow an int.
    data_.assign(size_t(count) * size_t(stride), std::byte{0});
}

GraphicsBuffer::~GraphicsBuffer() { Release(); }

// count_ and stride_ keep their values here, so only valid_ tells that the storage is gone.
void GraphicsBuffer::Release() {
    detail::DeleteBuffer(buffer_, generation_);
    generation_ = 0;
    data_.clear();
    data_.shrink_to_fit();
    valid_ = false;
}

void GraphicsBuffer::SetBytes(std::span<const std::byte> bytes, size_t recordSize, int first) {
    if (!valid_) {
        Log::Error("GraphicsBuffer: SetData on a released buffer");
        return;
    }
    if (recordSize != size_t(stride_)) {
        Log::Error("GraphicsBuffer: records of " + std::to_string(recordSize) + " bytes for a stride of " +
                   std::to_string(stride_));
        return;
    }
    // An index equal to count_ passes, but leaves room for zero bytes.
    if (first < 0 || first > count_) {
        Log::Error("GraphicsBuffer: SetData from element " + std::to_string(first) + " of " + std::to_string(count_));
        return;
    }
    size_t offset = size_t(first) * size_t(stride_);
    size_t n = bytes.size();
    // With 4 records of 16 bytes, writing 2 records from element 3 gives 48 + 32 > 64, so n
    // becomes 16 and one record is kept.
    if (offset + n > data_.size()) {
        Log::Error("GraphicsBuffer: SetData reaches past the last element; the rest was dropped");
        n = data_.size() - offset;
    }
    std::memcpy(data_.data() + offset, bytes.data(), n);
    uploadPending_ = true;
}

void GraphicsBuffer::GetBytes(std::span<std::byte> bytes, size_t recordSize, int first) const {
    if (!valid_ || recordSize != size_t(stride_) || first < 0 || first > count_) {
        Log::Error("GraphicsBuffer: GetData does not fit the buffer");
        return;
    }
    const size_t offset = size_t(first) * size_t(stride_);
    // A span longer than the rest of the buffer is filled only as far as the data goes, without an
    // error.
    const size_t n = std::min(bytes.size(), data_.size() - offset);
    detail::GraphicsBufferGpu::ReadBack(*this);  // GetData sees what shaders wrote
    std::memcpy(bytes.data(), data_.data() + offset, n);
}

namespace detail {

unsigned GraphicsBufferGpu::Prepare(const GraphicsBuffer& b) {
    const uint32_t live = LiveGeneration();
    if (live == 0 || !b.valid_ || !Caps().storageBuffers) return 0;
    // A name from an earlier generation means nothing to the live device, so it is forgotten and
    // the full CPU copy is queued for the new buffer.
    if (b.generation_ != live) {
        b.generation_ = live;
        b.buffer_ = 0;
        glGenBuffers(1, &b.buffer_);
        b.uploadPending_ = true;
    }
    if (b.uploadPending_) {
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, b.buffer_);
        // This replaces the whole store, even when SetBytes changed a single record.
        glBufferData(GL_SHADER_STORAGE_BUFFER, GLsizeiptr(b.data_.size()), b.data_.data(), GL_DYNAMIC_COPY);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        b.uploadPending_ = false;
    }
    return b.buffer_;
}

bool GraphicsBufferGpu::ReadBack(const GraphicsBuffer& b) {
    // A pending upload means the CPU copy is newer; reading back now would overwrite what SetBytes
    // just stored.
    if (b.generation_ == 0 || b.generation_ != LiveGeneration() || b.buffer_ == 0 || b.uploadPending_) return false;
    // Shader writes are not ordered with a later map unless this barrier comes first.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, b.buffer_);
    const void* mapped = glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(b.data_.size()), GL_MAP_READ_BIT);
    // If mapping fails, the CPU copy stays as it was and the caller gets false.
    if (mapped) {
        std::memcpy(const_cast<std::byte*>(b.data_.data()), mapped, b.data_.size());
        glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
    }
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    return mapped != nullptr;
}

}  // namespace detail
}  // namespace tb

#pragma once
// GraphicsBuffer: a block of `count` records of `stride` bytes that shaders
// read and write (a structured buffer). The CPU keeps a copy for SetData and
// GetData; where the GL can hand buffers to shaders for random writes (GL 4.3,
// GLES 3.1), Graphics::SetRandomWriteTarget binds it to a slot.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tb {

namespace detail {
class GraphicsBufferGpu;
}

enum class GraphicsBufferTarget { Structured, Raw, Counter, Append, Vertex, Index };

class GraphicsBuffer {
public:
    // Count and stride below 1 make an invalid (empty) buffer, with an error.
    GraphicsBuffer(GraphicsBufferTarget target, int count, int stride);
    ~GraphicsBuffer();
    GraphicsBuffer(const GraphicsBuffer&) = delete;
    GraphicsBuffer& operator=(const GraphicsBuffer&) = delete;

    GraphicsBufferTarget target() const { return target_; }
    int count() const { return count_; }
    int stride() const { return stride_; }
    // False once released (or when made with a bad size).
    bool IsValid() const { return valid_; }
    // Frees the storage; the buffer is invalid from then on.
    void Release();

    // Copies records in from element `first`; records past the end are
    // dropped with an error. T must be `stride` bytes.
    template <class T>
    void SetData(std::span<const T> records, int first = 0) {
        SetBytes(std::as_bytes(records), sizeof(T), first);
    }
    template <class T>
    void GetData(std::span<T> records, int first = 0) const {
        GetBytes(std::as_writable_bytes(records), sizeof(T), first);
    }
    // The value of the hidden counter of Counter / Append buffers.
    uint32_t counterValue() const { return counter_; }
    void SetCounterValue(uint32_t v) { counter_ = v; }

private:
    friend class detail::GraphicsBufferGpu;
    void SetBytes(std::span<const std::byte> bytes, size_t recordSize, int first);
    void GetBytes(std::span<std::byte> bytes, size_t recordSize, int first) const;

    GraphicsBufferTarget target_;
    int count_;
    int stride_;
    bool valid_;
    uint32_t counter_ = 0;
    std::vector<std::byte> data_;
    mutable bool uploadPending_ = true;
    mutable uint32_t generation_ = 0;
    mutable unsigned buffer_ = 0;
};

}  // namespace tb

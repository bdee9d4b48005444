#pragma once
// PNG files of 8-bit red, green, blue and alpha, through libpng. Pixel arrays
// here are stored as textures hold them: the bottom row first.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Color.h"

namespace tb {

class JobSystem;

// The row filter libpng applies before compressing. Adaptive tries every
// filter on each row and keeps the smallest (libpng's default).
enum class PngFilter { None, Sub, Up, Average, Paeth, Adaptive };

struct PngEncodeOptions {
    PngFilter filter = PngFilter::Adaptive;
    int compressionLevel = 6;  // zlib level, 0 (store) to 9 (smallest)
    // When set, bands of rows are filtered and compressed on these worker
    // threads and joined into one stream: the same pixels, a little bigger.
    JobSystem* jobs = nullptr;
};

namespace Png {
// Encodes width x height pixels. Returns the file's bytes, or empty (with an
// error logged) when the size does not match the array or libpng fails.
std::vector<uint8_t> Encode(std::span<const Color32> pixels, int width, int height,
                            const PngEncodeOptions& options = {});
// Decodes any PNG (grey, palette, 16-bit, with or without alpha) to 8-bit
// RGBA. Returns false for bytes that are not a readable PNG; the outputs are
// then left as they were.
bool Decode(std::span<const uint8_t> bytes, std::vector<Color32>& pixels, int& width, int& height);
}  // namespace Png

}  // namespace tb

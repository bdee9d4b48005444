#pragma once
// The threaded side of Png::Encode: the rows are cut into bands, each band is
// filtered and deflated on its own worker (ending on a byte boundary), and the
// pieces are joined into one zlib stream in one IDAT chunk, with the checksum
// combined from the bands'. The file is an ordinary 8-bit RGBA PNG any reader
// takes; only the compressor's memory of earlier bands is lost, which costs a
// little size. Png::Encode calls it when its options name a job system.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Png.h"

namespace tb::PngBands {

// Sizes are checked by the caller.
std::vector<uint8_t> Encode(std::span<const Color32> pixels, int width, int height, PngFilter filter, int level,
                            JobSystem& jobs);

}  // namespace tb::PngBands

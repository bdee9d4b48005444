#pragma once
// PNG encoding for snapshots, spread over the engine's worker threads: the
// rows are cut into bands, each band is deflated on its own (ending on a
// byte boundary), and the pieces are joined into one zlib stream in one IDAT
// chunk, with the checksum combined from the bands'. The file is an ordinary
// 8-bit RGBA PNG any reader takes; only the compressor's memory of earlier
// bands is lost, which costs a little size on a mostly transparent picture.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Color.h"

namespace tb {

class JobSystem;

namespace SnapshotPng {
// Encodes width x height pixels (bottom row first, as textures hold them) at
// zlib `level` with no row filter. Empty (and an error line) when the sizes
// do not match or zlib fails.
std::vector<uint8_t> Encode(std::span<const Color32> pixels, int width, int height, int level, JobSystem& jobs);
}  // namespace SnapshotPng

}  // namespace tb

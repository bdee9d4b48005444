#include "state/SnapshotPng.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

// Rows per band: about half a megabyte of a phone-sized picture, enough for
// the compressor to find its runs and for every worker to get a few bands.
constexpr int kRowsPerBand = 128;

struct Band {
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    uLong rawLength = 0;
    bool ok = false;
};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t length) {
    PutBigEndian(out, uint32_t(length));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (length) out.insert(out.end(), data, data + length);
    PutBigEndian(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Deflates rows [first, last) of the file (top row first) as a raw stream
// piece; the last band finishes the stream, the others end on a byte boundary.
void DeflateBand(std::span<const Color32> pixels, int width, int height, int first, int last, int level,
                 bool finish, Band& band) {
    const size_t rowBytes = size_t(width) * 4;
    const size_t rows = last > first ? size_t(last - first) : 0;
    std::vector<uint8_t> raw(rows * (rowBytes + 1));
    uint8_t* at = raw.data();
    for (int fileRow = first; fileRow < last; ++fileRow) {
        *at++ = 0;  // filter: none
        std::memcpy(at, pixels.data() + size_t(height - 1 - fileRow) * size_t(width), rowBytes);
        at += rowBytes;
    }
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    band.deflated.resize(deflateBound(&z, uLong(raw.size())) + 16);
    z.next_in = raw.data();
    z.avail_in = uInt(raw.size());
    z.next_out = band.deflated.data();
    z.avail_out = uInt(band.deflated.size());
    int result = deflate(&z, finish ? Z_FINISH : Z_FULL_FLUSH);
    band.ok = finish ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
    band.deflated.resize(std::min(band.deflated.size(), size_t(z.total_out)));
    deflateEnd(&z);
    band.adler = adler32(1, raw.data(), uInt(raw.size()));
    band.rawLength = uLong(raw.size());
}

}  // namespace

std::vector<uint8_t> SnapshotPng::Encode(std::span<const Color32> pixels, int width, int height, int level,
                                         JobSystem& jobs) {
    if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height)) {
        Log::Error("Snapshot PNG: " + std::to_string(pixels.size()) + " pixels are not " + std::to_string(width) +
                   " x " + std::to_string(height));
        return {};
    }
    level = std::clamp(level, 1, 9);
    const int bands = (height + kRowsPerBand - 1) / kRowsPerBand;
    std::vector<Band> parts(static_cast<size_t>(bands));
    jobs.ParallelFor(bands, 1, [&](int begin, int end) {
        for (int b = begin; b < end; ++b)
            DeflateBand(pixels, width, height, b * kRowsPerBand, std::min(height, (b + 1) * kRowsPerBand), level,
                        b == bands - 1, parts[size_t(b)]);
    });

    // One zlib stream: header, the bands' pieces, the checksum of it all.
    std::vector<uint8_t> idat = {0x78, 0x9C};
    uLong adler = 1;
    for (const Band& band : parts) {
        if (!band.ok) {
            Log::Error("Snapshot PNG: compression failed");
            return {};
        }
        idat.insert(idat.end(), band.deflated.begin(), band.deflated.end());
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawLength));
    }
    PutBigEndian(idat, uint32_t(adler));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.reserve(idat.size() + 64);
    uint8_t header[13];
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    header[8] = 8;   // bits per channel
    header[9] = 6;   // red, green, blue, alpha
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering (every row says "none")
    header[12] = 0;  // not interlaced
    PutChunk(png, "IHDR", header, sizeof header);
    PutChunk(png, "IDAT", idat.data(), idat.size());
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace tb

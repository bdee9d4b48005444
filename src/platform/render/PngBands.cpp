#include "platform/render/PngBands.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/JobSystem.h"

namespace tb {
namespace {

// Rows per band: about half a megabyte of a phone-sized picture, enough for
// the compressor to find its runs and for every worker to get a few bands.
constexpr int kRowsPerBand = 128;
constexpr size_t kPixelBytes = 4;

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

uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Writes the filter type byte and the filtered row. `above` is the row above
// in the file, or null for the top row (the format reads it as zeros).
void FilterRow(int type, const uint8_t* row, const uint8_t* above, size_t bytes, uint8_t* out) {
    *out++ = uint8_t(type);
    for (size_t i = 0; i < bytes; ++i) {
        const int a = i >= kPixelBytes ? row[i - kPixelBytes] : 0;
        const int b = above ? above[i] : 0;
        const int c = above && i >= kPixelBytes ? above[i - kPixelBytes] : 0;
        int predicted = 0;
        switch (type) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = Paeth(a, b, c); break;
            default: break;
        }
        out[i] = uint8_t(row[i] - predicted);
    }
}

// The sum of the filtered bytes read as signed values: the usual guess at
// which filter compresses a row best.
uint64_t Cost(const uint8_t* filtered, size_t bytes) {
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += uint64_t(std::abs(int(int8_t(filtered[i]))));
    return sum;
}

int FilterType(PngFilter f) {
    switch (f) {
        case PngFilter::None: return 0;
        case PngFilter::Sub: return 1;
        case PngFilter::Up: return 2;
        case PngFilter::Average: return 3;
        case PngFilter::Paeth: return 4;
        case PngFilter::Adaptive: return -1;
    }
    return -1;
}

// Filters and deflates rows [first, last) of the file (top row first) as a
// raw stream piece; the last band finishes the stream, the others end on a
// byte boundary.
void DeflateBand(std::span<const Color32> pixels, int width, int height, int first, int last, int filter, int level,
                 bool finish, Band& band) {
    const size_t rowBytes = size_t(width) * kPixelBytes;
    const size_t rows = last > first ? size_t(last - first) : 0;
    auto fileRow = [&](int row) {
        return reinterpret_cast<const uint8_t*>(pixels.data() + size_t(height - 1 - row) * size_t(width));
    };
    std::vector<uint8_t> raw(rows * (rowBytes + 1));
    std::vector<uint8_t> trial(filter < 0 ? rowBytes + 1 : 0);
    uint8_t* at = raw.data();
    for (int row = first; row < last; ++row, at += rowBytes + 1) {
        const uint8_t* above = row > 0 ? fileRow(row - 1) : nullptr;
        if (filter >= 0) {
            FilterRow(filter, fileRow(row), above, rowBytes, at);
            continue;
        }
        FilterRow(0, fileRow(row), above, rowBytes, at);
        uint64_t best = Cost(at + 1, rowBytes);
        for (int type = 1; type <= 4 && best > 0; ++type) {
            FilterRow(type, fileRow(row), above, rowBytes, trial.data());
            const uint64_t cost = Cost(trial.data() + 1, rowBytes);
            if (cost < best) {
                best = cost;
                std::memcpy(at, trial.data(), rowBytes + 1);
            }
        }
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

std::vector<uint8_t> PngBands::Encode(std::span<const Color32> pixels, int width, int height, PngFilter filter,
                                      int level, JobSystem& jobs) {
    const int type = FilterType(filter);
    const int bands = (height + kRowsPerBand - 1) / kRowsPerBand;
    std::vector<Band> parts(static_cast<size_t>(bands));
    jobs.ParallelFor(bands, 1, [&](int begin, int end) {
        for (int b = begin; b < end; ++b)
            DeflateBand(pixels, width, height, b * kRowsPerBand, std::min(height, (b + 1) * kRowsPerBand), type, level,
                        b == bands - 1, parts[size_t(b)]);
    });

    // One zlib stream: header, the bands' pieces, the checksum of it all.
    std::vector<uint8_t> idat = {0x78, 0x9C};
    uLong adler = 1;
    for (const Band& band : parts) {
        if (!band.ok) return {};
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
    header[11] = 0;  // adaptive filtering: each row names its own filter
    header[12] = 0;  // not interlaced
    PutChunk(png, "IHDR", header, sizeof header);
    PutChunk(png, "IDAT", idat.data(), idat.size());
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace tb

// The PNG reader as the game takes its toy snapshots back from the data folder.
// The reader promises either a picture whose size matches its pixels, or false
// with the outputs untouched; the game promises that what it writes it reads
// back the same.
//
// Every chunk of a PNG carries a checksum and the picture is deflated, so plain
// byte edits almost never get past the first chunk. The custom mutator below
// edits the header's fields, or the inflated picture data, or plain bytes, and
// then puts every checksum right.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/render/Png.h"

namespace {

constexpr std::size_t kSignatureSize = 8;
// Inflated picture data beyond this is not edited (a 1 MB picture says nothing a
// small one does not).
constexpr std::size_t kMaxPictureBytes = 1 << 20;

std::uint32_t ReadBe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void WriteBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// One chunk: where its length field starts, and its data's length.
struct Chunk {
    std::size_t at;
    std::uint32_t length;
    bool Is(const std::uint8_t* file, const char* type) const { return std::memcmp(file + at + 4, type, 4) == 0; }
    std::size_t End() const { return at + 12 + length; }
};

// The whole chunks of a file, in order, up to the first that runs past its end.
std::vector<Chunk> Chunks(const std::uint8_t* data, std::size_t size) {
    std::vector<Chunk> chunks;
    for (std::size_t at = kSignatureSize; at + 12 <= size;) {
        const Chunk c{at, ReadBe32(data + at)};
        if (c.length > size - at - 12) break;
        chunks.push_back(c);
        at = c.End();
    }
    return chunks;
}

void PutChecksumsRight(std::uint8_t* data, std::size_t size) {
    for (const Chunk& c : Chunks(data, size)) {
        const auto crc = crc32(0, data + c.at + 4, uInt(4 + c.length));
        WriteBe32(data + c.at + 8 + c.length, std::uint32_t(crc));
    }
}

// Sets one header field to a value at an edge of what decoders handle.
std::size_t EditHeader(std::uint8_t* data, std::size_t size, std::minstd_rand& random) {
    const auto chunks = Chunks(data, size);
    const auto header = std::find_if(chunks.begin(), chunks.end(), [&](const Chunk& c) { return c.Is(data, "IHDR"); });
    if (header == chunks.end() || header->length < 13) return 0;
    std::uint8_t* fields = data + header->at + 8;
    static const std::uint32_t kSizes[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 255, 256, 16383, 16384, 16385, 65535, 0x7FFFFFFF, 0xFFFFFFFF};
    static const std::uint8_t kDepths[] = {1, 2, 4, 8, 16, 3, 0, 32};
    static const std::uint8_t kColours[] = {0, 2, 3, 4, 6, 1, 5, 7};
    switch (random() % 5) {
        case 0: WriteBe32(fields, kSizes[random() % std::size(kSizes)]); break;
        case 1: WriteBe32(fields + 4, kSizes[random() % std::size(kSizes)]); break;
        case 2: fields[8] = kDepths[random() % std::size(kDepths)]; break;
        case 3: fields[9] = kColours[random() % std::size(kColours)]; break;
        default: fields[12] = std::uint8_t(random() % 3); break;  // interlace
    }
    return size;
}

// Inflates the picture data, edits it, and deflates it into one IDAT chunk in
// place of the old ones.
std::size_t EditPicture(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::minstd_rand& random) {
    const auto chunks = Chunks(data, size);
    std::vector<std::uint8_t> packed;
    std::size_t first = 0;
    std::size_t last = 0;
    for (const Chunk& c : chunks) {
        if (!c.Is(data, "IDAT")) continue;
        if (packed.empty()) first = c.at;
        last = c.End();
        packed.insert(packed.end(), data + c.at + 8, data + c.at + 8 + c.length);
    }
    if (packed.empty()) return 0;

    // Whatever inflates before the stream breaks is the picture to edit.
    std::vector<std::uint8_t> picture(kMaxPictureBytes);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return 0;
    z.next_in = packed.data();
    z.avail_in = uInt(packed.size());
    z.next_out = picture.data();
    z.avail_out = uInt(picture.size());
    inflate(&z, Z_FINISH);
    std::size_t pictureSize = z.total_out;
    inflateEnd(&z);
    pictureSize = LLVMFuzzerMutate(picture.data(), pictureSize, std::min(picture.size(), pictureSize * 2 + 64));

    std::vector<std::uint8_t> deflated(compressBound(uLong(pictureSize)));
    uLongf deflatedSize = uLongf(deflated.size());
    if (compress2(deflated.data(), &deflatedSize, picture.data(), uLong(pictureSize), int(random() % 10)) != Z_OK) {
        return 0;
    }
    const std::size_t newSize = first + 12 + deflatedSize + (size - last);
    if (newSize > maxSize) return 0;
    std::vector<std::uint8_t> file(data, data + first);
    file.resize(first + 8);
    WriteBe32(file.data() + first, std::uint32_t(deflatedSize));
    std::memcpy(file.data() + first + 4, "IDAT", 4);
    file.insert(file.end(), deflated.begin(), deflated.begin() + std::ptrdiff_t(deflatedSize));
    file.resize(file.size() + 4);  // the checksum, put right below
    file.insert(file.end(), data + last, data + size);
    std::memcpy(data, file.data(), file.size());
    return file.size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tb::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand random(seed);
    std::size_t edited = 0;
    switch (random() % 4) {
        case 0: edited = EditHeader(data, size, random); break;
        case 1: edited = EditPicture(data, size, maxSize, random); break;
        default: break;
    }
    if (edited == 0) edited = LLVMFuzzerMutate(data, size, maxSize);
    PutChecksumsRight(data, edited);
    return edited;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tb::fuzz::Require;
    std::vector<tb::Color32> pixels;
    int width = -1;
    int height = -1;
    if (!tb::Png::Decode({data, size}, pixels, width, height)) {
        Require(pixels.empty() && width == -1 && height == -1, "a refused file leaves the outputs as they were");
        return 0;
    }
    Require(width > 0 && height > 0 && pixels.size() == std::size_t(width) * std::size_t(height),
            "a picture has one pixel per place");

    const auto encoded = tb::Png::Encode(pixels, width, height, {tb::PngFilter::None, 1});
    Require(!encoded.empty(), "a decoded picture encodes");
    std::vector<tb::Color32> again;
    int width2 = 0;
    int height2 = 0;
    Require(tb::Png::Decode(encoded, again, width2, height2), "an encoded picture decodes");
    Require(width2 == width && height2 == height && again == pixels, "an encoded picture decodes the same");
    return 0;
}

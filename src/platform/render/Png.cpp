/*
 * Converts between PNG data in memory and arrays of 8-bit RGBA pixels, using libpng. Arrays hold
 * the bottom row first and files the top row, so writing flips through row pointers and reading
 * through a negative stride. Encode hands the picture to PngBands when the options carry jobs and
 * otherwise runs libpng's writer, whose errors return by longjmp. A failure shows as an empty
 * result from Encode and as false from Decode.
 */
#include "platform/render/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/PngBands.h"

namespace tb {
namespace {

// Reaches the callbacks as both the io and the error pointer. It owns nothing, so pixels, rows and
// output must outlive RunWrite.
struct WriteJob {
    const Color32* pixels;
    int width;
    int height;
    int filter;
    int level;
    std::vector<uint8_t>* out;
    const png_byte** rows;  // top row first
    char message[200];
};

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<WriteJob*>(png_get_io_ptr(png));
    job->out->insert(job->out->end(), data, data + length);
}
// Memory needs no flushing, but with a null function libpng would use its own, which takes the io
// pointer for a FILE.
void OnFlush(png_structp) {}
void OnError(png_structp png, png_const_charp message) {
    auto* job = static_cast<WriteJob*>(png_get_error_ptr(png));
    // Copies at most 199 characters; the last byte stays zero from the initialization in Encode,
    // so the text is terminated.
    std::strncpy(job->message, message ? message : "unknown", sizeof job->message - 1);
    // libpng does not allow an error handler to return.
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Runs libpng. Only trivially destructible locals here: libpng reports
// errors by longjmp back into this frame.
bool RunWrite(WriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Returns zero at first and nonzero when OnError jumps back. It has to precede the calls
    // below, which can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job, OnWrite, OnFlush);
    png_set_IHDR(png, info, png_uint_32(job->width), png_uint_32(job->height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, job->filter);
    png_set_compression_level(png, job->level);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(job->rows));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

int FilterFlags(PngFilter f) {
    switch (f) {
        case PngFilter::None: return PNG_FILTER_NONE;
        case PngFilter::Sub: return PNG_FILTER_SUB;
        case PngFilter::Up: return PNG_FILTER_UP;
        case PngFilter::Average: return PNG_FILTER_AVG;
        case PngFilter::Paeth: return PNG_FILTER_PAETH;
        case PngFilter::Adaptive: return PNG_ALL_FILTERS;
    }
    // Reached by a value outside the enum.
    return PNG_ALL_FILTERS;
}

}  // namespace

std::vector<uint8_t> Png::Encode(std::span<const Color32> pixels, int width, int height,
                                 const PngEncodeOptions& options) {
    std::vector<uint8_t> out;
    // Multiplying as size_t avoids int overflow: 50000 x 50000 is 2.5 billion.
    if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height)) {
        Log::Error("PNG: cannot encode " + std::to_string(pixels.size()) + " pixels as " + std::to_string(width) +
                   " x " + std::to_string(height));
        return out;
    }
    const int level = options.compressionLevel < 0 ? 0 : (options.compressionLevel > 9 ? 9 : options.compressionLevel);
    if (options.jobs) {
        out = PngBands::Encode(pixels, width, height, options.filter, level, *options.jobs);
        // Even the smallest PNG has a signature, so empty can only mean failure.
        if (out.empty()) Log::Error("PNG: encoding failed: compression failed");
        return out;
    }
    std::vector<const png_byte*> rows(static_cast<size_t>(height), nullptr);
    for (int y = 0; y < height; ++y) {
        // The file holds the top row first; the array the bottom row first.
        rows[size_t(y)] = reinterpret_cast<const png_byte*>(pixels.data() + size_t(height - 1 - y) * size_t(width));
    }
    // A guess that saves regrowth, half a byte per pixel: 100 x 100 reserves 6024 bytes. Larger
    // output still fits by growing.
    out.reserve(size_t(width) * size_t(height) / 2 + 1024);
    WriteJob job{pixels.data(), width, height, FilterFlags(options.filter), level, &out, rows.data(), {}};
    if (!RunWrite(&job)) {
        // There is no message when libpng could not create its structures, as RunWrite then
        // returns before any error is reported.
        Log::Error(std::string("PNG: encoding failed: ") + (job.message[0] ? job.message : "out of memory"));
        // Drops the part of the file written before the error.
        out.clear();
    }
    return out;
}

bool Png::Decode(std::span<const uint8_t> bytes, std::vector<Color32>& pixels, int& width, int& height) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Set after the header is read, which fills in the file's own format, and before the stride,
    // which is computed from it. libpng then converts grey or palette pictures to RGBA.
    image.format = PNG_FORMAT_RGBA;
    // Deflate packs at most about 1032 bytes into one, and a row byte holds at
    // most 8 pixels (1-bit grey), so a file cannot hold more pixels than this.
    // A header claiming more is refused before its picture is allocated.
    const uint64_t mostPixels = uint64_t(bytes.size()) * 1032u * 8u;
    // A 100-byte file may claim at most 825,600 pixels, so a header saying 1000 x 1000 is refused.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384 ||
        uint64_t(image.width) * image.height > mostPixels) {
        png_image_free(&image);
        return false;
    }
    std::vector<Color32> decoded(size_t(image.width) * size_t(image.height));
    // A negative stride stores the file's top row last: bottom row first, as textures hold it.
    const png_int_32 stride = -png_int_32(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.data(), stride, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The results are written after the whole picture is decoded, so a failure leaves the caller's
    // values as they were.
    width = int(image.width);
    height = int(image.height);
    pixels = std::move(decoded);
    return true;
}

}  // namespace tb

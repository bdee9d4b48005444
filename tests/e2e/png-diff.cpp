// png-diff A.png B.png [MAX_DIFF MIN_SHARE]: compares two screenshots pixel by
// pixel. Prints the largest difference of any channel and the share of pixels
// whose every channel differs by at most MAX_DIFF; with the two limits given,
// exits 1 unless that share is at least MIN_SHARE (a fraction, 0.995 for
// 99.5 %). Two renderers round a blend or a filtered texel differently by a
// step or two, and now and then a pixel on a triangle's edge falls the other
// way: an exact compare would fail on that, a mean would hide a missing toy.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render/Png.h"

namespace {

bool Load(const char* path, std::vector<tb::Color32>& pixels, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in || bytes.empty() || !tb::Png::Decode(bytes, pixels, width, height)) {
        std::fprintf(stderr, "png-diff: cannot read the PNG '%s'\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: png-diff A.png B.png [MAX_DIFF MIN_SHARE]\n");
        return 2;
    }
    std::vector<tb::Color32> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    if (!Load(argv[1], a, aw, ah) || !Load(argv[2], b, bw, bh)) return 2;
    if (aw != bw || ah != bh) {
        std::printf("%s: %d x %d, %s: %d x %d: not the same size\n", argv[1], aw, ah, argv[2], bw, bh);
        return 1;
    }
    const int maxDiff = argc == 5 ? std::atoi(argv[3]) : 0;
    const double minShare = argc == 5 ? std::atof(argv[4]) : 0;

    int largest = 0;
    size_t within = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b),
                                std::abs(a[i].a - b[i].a)});
        largest = std::max(largest, d);
        if (d <= maxDiff) ++within;
    }
    const double share = a.empty() ? 1.0 : double(within) / double(a.size());
    std::printf("%s vs %s: largest channel difference %d, %.4f %% of pixels within %d\n", argv[1], argv[2], largest,
                share * 100.0, maxDiff);
    if (argc == 5 && share < minShare) {
        std::printf("  fewer than %.4f %% of pixels within %d\n", minShare * 100.0, maxDiff);
        return 1;
    }
    return 0;
}

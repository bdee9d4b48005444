// png-region-diff A.png B.png FX FY HALF: counts the pixels that differ between
// two screenshots of one size inside the square centred on (FX, FY) — fractions
// of the width and height, y up from the bottom as the game places things —
// reaching HALF of the width either side. Prints "N of M pixels differ"; exits
// 0 when some differ, 1 when none do, 2 on bad arguments or unreadable files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/render/Png.h"

namespace {

bool Load(const char* path, std::vector<tb::Color32>& pixels, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && tb::Png::Decode(bytes, pixels, w, h);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: png-region-diff A.png B.png FX FY HALF\n");
        return 2;
    }
    std::vector<tb::Color32> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    if (!Load(argv[1], a, aw, ah) || !Load(argv[2], b, bw, bh) || aw != bw || ah != bh) {
        std::fprintf(stderr, "png-region-diff: %s and %s are not two readable pictures of one size\n", argv[1], argv[2]);
        return 2;
    }
    const float fx = std::strtof(argv[3], nullptr), fy = std::strtof(argv[4], nullptr);
    const float half = std::strtof(argv[5], nullptr) * float(aw);
    const int cx = int(fx * float(aw)), cy = int(fy * float(ah));  // decoded rows run bottom up
    const int x0 = std::max(0, int(float(cx) - half)), x1 = std::min(aw, int(float(cx) + half));
    const int y0 = std::max(0, int(float(cy) - half)), y1 = std::min(ah, int(float(cy) + half));
    long differ = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const tb::Color32 p = a[size_t(y) * size_t(aw) + size_t(x)], q = b[size_t(y) * size_t(aw) + size_t(x)];
            ++all;
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++differ;
        }
    std::printf("%ld of %ld pixels differ\n", differ, all);
    return differ > 0 ? 0 : 1;
}

#pragma once
// Photographs a camera's view into a PNG file with a transparent background.
//
// One pass renders over a transparent clear colour and keeps the alpha the
// renderer leaves. Two passes render over opaque black and opaque white and
// compute each pixel's alpha from the red channel alone:
//   alpha = black.r - white.r + 1
//   pixel = alpha == 0 ? (0, 0, 0, 0) : (black.rgb / alpha, alpha)
// Both write the file whole or not at all and return whether it was written.
#include <span>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/render/Color.h"

namespace tb {

class Camera;
class Texture2D;

class CaptureScreenshot {
public:
    // zlib level of snapshot files, chosen by measuring real snapshots (a toy
    // on a transparent background) in the snapshot benchmark: with no row
    // filter, level 3 is about as fast as level 1 and a little smaller, and
    // many times faster than libpng's defaults (adaptive filter, level 6) for
    // a file about 1.4 times as big; the filters cost time and buy nothing
    // here, since the runs of transparent pixels compress well as they are.
    static constexpr int kSnapshotZlibLevel = 3;

    static bool SimpleCaptureTransparentScreenshot(Camera& camera, int width, int height, const std::string& path);
    static bool CaptureTransparentScreenshot(Camera& camera, int width, int height, const std::string& path);
    // The same captures when only `region` (pixels, lower-left origin) can
    // hold anything but background: only it is cleared, drawn and read back;
    // the rest of the file is transparent, as the whole capture would give.
    // The file is the same size and, when nothing lies outside the region,
    // the same bytes. An empty region means the whole screen.
    static bool SimpleCaptureTransparentScreenshot(Camera& camera, int width, int height, const std::string& path,
                                                   RectInt region);
    static bool CaptureTransparentScreenshot(Camera& camera, int width, int height, const std::string& path,
                                             RectInt region);

    // The two-pass pixel rule over whole arrays of equal size: the capture's
    // hot loop, row by row with no per-pixel calls. Gives exactly what the
    // per-pixel rule below gives.
    static void ComposeTwoPass(std::span<const Color32> black, std::span<const Color32> white, std::span<Color32> out);
    // The same rule pixel by pixel through the texture's get and set calls;
    // the reference that tests and the benchmark hold the fast loop to.
    static void ComposeTwoPassPerPixel(const Texture2D& black, const Texture2D& white, Texture2D& out);
};

}  // namespace tb

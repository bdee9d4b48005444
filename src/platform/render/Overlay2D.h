#pragma once
// Overlay2D: the 2D pass drawn over the 3D view after every camera, in screen
// pixels with the origin at the lower-left corner (as pointer positions are).
// The user interface queues coloured or textured quads and text here every
// frame; the renderer draws them in the order they were queued and then
// empties the queue.
//
// The queued geometry can be read back (vertices(), batches()) without any GL,
// so interface code can test what it would draw.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Geometry.h"
#include "platform/render/Color.h"

namespace tb {

class Texture;
class Font;
class Sprite;

// How a quad is cut by a fill amount (0..1). Origins:
//   Horizontal: 0 left, 1 right.        Vertical: 0 bottom, 1 top.
//   Radial90 (about a corner): 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right.
//   Radial180 (about an edge's middle): 0 bottom, 1 left, 2 top, 3 right.
//   Radial360 (about the centre, starting towards): 0 bottom, 1 right, 2 top, 3 left.
// Radial fills sweep clockwise from the origin when `clockwise` is set.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct OverlayFill {
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    float amount = 1.0f;
    bool clockwise = true;
};

struct OverlayQuad {
    // Screen pixels: lower-left, upper-left, upper-right, lower-right. Any
    // parallelogram (a rotated or scaled rectangle) may be given.
    std::array<glm::vec2, 4> corners{};
    // Part of the texture shown, in 0..1 texture units (lower-left origin).
    Rect uv{0, 0, 1, 1};
    Color color = Color::White();
    // Null: plain colour.
    std::shared_ptr<Texture> texture;
    // Screen rectangle outside which nothing of the quad shows.
    std::optional<Rect> clip;
    // Cut the quad by a fill amount; none: the whole quad.
    std::optional<OverlayFill> fill;

    static OverlayQuad FromRect(const Rect& screenRect, const Color& color = Color::White(),
                                std::shared_ptr<Texture> texture = nullptr);
    // The quad of a local rectangle placed on the screen by a 2D affine
    // transform (local pixels to screen pixels).
    static OverlayQuad FromTransform(const glm::mat3& transform, const Rect& localRect,
                                     const Color& color = Color::White(), std::shared_ptr<Texture> texture = nullptr);
    // Shows a sprite: its texture and the part of it the sprite covers.
    void SetSprite(const Sprite& sprite);
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

struct OverlayText {
    std::shared_ptr<Font> font;  // null: Font::Default()
    std::string text;            // UTF-8; '\n' breaks lines
    float size = 32.0f;          // the font size (em) in pixels
    Color color = Color::Black();
    // The box the text is laid out in, in local pixels; the transform places
    // it on the screen (identity: the box is in screen pixels).
    Rect rect;
    glm::mat3 transform{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines at spaces to stay inside the box's width
    float lineSpacing = 1.0f;
    std::optional<Rect> clip;
};

class Overlay2D {
public:
    struct Vertex {
        glm::vec2 position;  // screen pixels
        glm::vec2 uv;
        Color32 color;
    };
    static_assert(sizeof(Vertex) == 20, "overlay vertices go to GL as they are");
    // Consecutive triangles that share a texture and a clip rectangle.
    struct Batch {
        std::shared_ptr<Texture> texture;
        std::optional<Rect> clip;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
    };

    // Screen size the overlay covers (set by the renderer each frame).
    int width() const { return width_; }
    int height() const { return height_; }
    void SetScreenSize(int width, int height) { width_ = width, height_ = height; }

    void DrawQuad(const OverlayQuad& quad);
    void DrawRect(const Rect& screenRect, const Color& color, std::shared_ptr<Texture> texture = nullptr);
    // Lays the text out and queues one quad per glyph. Nothing is drawn when
    // no font can be loaded (one warning).
    void DrawText(const OverlayText& text);

    // Triangles queued so far: three vertices each.
    std::span<const Vertex> vertices() const { return vertices_; }
    std::span<const Batch> batches() const { return batches_; }
    // Area in square pixels of everything queued (overlaps counted twice).
    float QueuedArea() const;
    void Clear();

private:
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const std::shared_ptr<Texture>& texture,
                     const std::optional<Rect>& clip);

    int width_ = 0;
    int height_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace tb

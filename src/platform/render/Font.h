#pragma once
// Font: a TrueType font rasterised with FreeType into glyph atlases (one per
// pixel size), for text on the overlay.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Geometry.h"

namespace tb {

class Texture2D;

class Font {
public:
    // Where the default font lives (the system's fonts-dejavu-core).
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Loads a font file; null (with a warning) when it cannot be read.
    static std::shared_ptr<Font> Load(const std::string& path);
    // DejaVu Sans, loaded once; null (one warning) when it is missing.
    static std::shared_ptr<Font> Default();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }

    struct Glyph {
        Rect rect;  // local pixels, y up, relative to the layout's top-left corner (so y <= 0)
        Rect uv;
        std::shared_ptr<Texture2D> atlas;
    };
    struct Line {
        float width = 0;
        int firstGlyph = 0;
        int glyphCount = 0;
    };
    struct Layout {
        std::vector<Glyph> glyphs;
        std::vector<Line> lines;
        glm::vec2 size{0.0f};  // widest line, and the height of all lines
        float lineHeight = 0;
    };
    // Lays out UTF-8 text at `pixelSize`: lines start at x = 0 and go down
    // from y = 0. With wrapWidth > 0, lines break at spaces (or inside a word
    // longer than the width) to stay within it.
    Layout LayoutText(std::string_view text, float pixelSize, float wrapWidth = 0, float lineSpacing = 1) const;
    glm::vec2 Measure(std::string_view text, float pixelSize, float wrapWidth = 0) const {
        return LayoutText(text, pixelSize, wrapWidth).size;
    }

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
};

}  // namespace tb

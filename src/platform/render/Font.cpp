/*
 * Turns UTF-8 text into positioned glyph quads, rasterising glyphs with FreeType the first time
 * they are met. LayoutText rounds the asked size to whole pixels, takes the cache for that size
 * and sends each code point through Glyph, which packs new bitmaps into atlases row by row.
 * Atlases written on the way are marked dirty and applied once, before the layout is returned. All
 * sizes share one FT_Face, whose current pixel size is mutable state and is set again before a
 * glyph is loaded.
 */
#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

constexpr int kAtlasSize = 512;
constexpr int kPadding = 1;

// The next code point of UTF-8 text; malformed bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    // Needs i < s.size(). At least one byte is consumed per call, so a caller's loop moves on even
    // through malformed text.
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. For C3
    // A9 it gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed; the next call reads it as a new
        // start.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

struct Font::Impl {
    struct GlyphInfo {
        int atlas = -1;  // -1: nothing to draw (a space)
        Rect uv;
        int width = 0, height = 0;
        int bearingX = 0, bearingY = 0;
        float advance = 0;
    };
    // The pen and row height describe the last atlas only; earlier atlases get no more glyphs.
    // atlasDirty runs parallel to atlases.
    struct SizeCache {
        std::unordered_map<char32_t, GlyphInfo> glyphs;
        std::vector<std::shared_ptr<Texture2D>> atlases;
        std::vector<bool> atlasDirty;
        int penX = kPadding, penY = kPadding, rowHeight = 0;
        float ascender = 0, lineHeight = 0;
    };

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::map<int, SizeCache> sizes;

    ~Impl() {
        // The face goes first, because FT_Done_FreeType also frees the library's faces. Either may
        // be null when Load failed halfway.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    SizeCache& Size(int px) {
        auto it = sizes.find(px);
        if (it != sizes.end()) return it->second;
        SizeCache& cache = sizes[px];
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
        // FreeType gives these metrics in 1/64 pixel: 1216 becomes 19.
        cache.ascender = float(face->size->metrics.ascender) / 64.0f;
        cache.lineHeight = float(face->size->metrics.height) / 64.0f;
        for (char32_t c = 32; c < 127; ++c) Glyph(cache, px, c);
        return cache;
    }

    const GlyphInfo& Glyph(SizeCache& cache, int px, char32_t cp) {
        auto it = cache.glyphs.find(cp);
        if (it != cache.glyphs.end()) return it->second;
        // Inserted before loading, so a glyph that fails to load stays cached with no atlas and
        // zero advance and is not tried again.
        GlyphInfo& info = cache.glyphs[cp];
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
        // A character the font lacks is drawn as '?', but cached under its own code point.
        if (index == 0 && cp != U'?') index = FT_Get_Char_Index(face, FT_ULong(U'?'));
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return info;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        info.advance = float(slot->advance.x) / 64.0f;
        info.bearingX = slot->bitmap_left;
        info.bearingY = slot->bitmap_top;
        info.width = int(bm.width);
        info.height = int(bm.rows);
        // Blank or oversized glyphs keep atlas -1 but already have their advance, so the pen still
        // moves past them.
        if (info.width == 0 || info.height == 0 || info.width + 2 * kPadding > kAtlasSize ||
            info.height + 2 * kPadding > kAtlasSize) {
            return info;
        }
        // Starts a new row when the glyph and its padding do not fit: pen 500 plus width 12 plus 1
        // is 513, over 512. This must come before the height test below, which needs the new row's
        // penY.
        if (cache.atlases.empty() || cache.penX + info.width + kPadding > kAtlasSize) {
            cache.penX = kPadding;
            cache.penY += cache.rowHeight + kPadding;
            cache.rowHeight = 0;
        }
        if (cache.atlases.empty() || cache.penY + info.height + kPadding > kAtlasSize) {
            auto atlas = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize, TextureFormat::RGBA32, false);
            atlas->name = "Glyphs " + std::to_string(px) + "px";
            // Colour stays white everywhere and only alpha carries coverage, so blending between
            // texels does not darken glyph edges.
            for (Color32& p : atlas->MutablePixels()) p = Color32(255, 255, 255, 0);
            cache.atlases.push_back(atlas);
            cache.atlasDirty.push_back(true);
            cache.penX = kPadding;
            cache.penY = kPadding;
            cache.rowHeight = 0;
        }
        const int atlasIndex = int(cache.atlases.size()) - 1;
        Texture2D& atlas = *cache.atlases[size_t(atlasIndex)];
        std::span<Color32> pixels = atlas.MutablePixels();
        // FreeType's rows run top-down; the atlas is stored bottom row first.
        for (int row = 0; row < info.height; ++row) {
            const unsigned char* src = bm.buffer + row * bm.pitch;
            // With penY 1 and height 10, row 0 lands at y = 10 and row 9 at y = 1.
            const int y = cache.penY + (info.height - 1 - row);
            for (int x = 0; x < info.width; ++x) {
                pixels[size_t(y * kAtlasSize + cache.penX + x)] = Color32(255, 255, 255, src[x]);
            }
        }
        info.atlas = atlasIndex;
        info.uv = {float(cache.penX) / kAtlasSize, float(cache.penY) / kAtlasSize, float(info.width) / kAtlasSize,
                   float(info.height) / kAtlasSize};
        cache.penX += info.width + kPadding;
        cache.rowHeight = std::max(cache.rowHeight, info.height);
        cache.atlasDirty[size_t(atlasIndex)] = true;
        return info;
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    // The constructor is private, so make_shared cannot be used. On failure the font is dropped
    // here and ~Impl releases whatever was opened.
    std::shared_ptr<Font> font(new Font());
    if (FT_Init_FreeType(&font->impl_->library) != 0 ||
        FT_New_Face(font->impl_->library, path.c_str(), 0, &font->impl_->face) != 0) {
        Log::Warning("Font: cannot load '" + path + "'");
        return nullptr;
    }
    font->name_ = std::string(font->impl_->face->family_name ? font->impl_->face->family_name : path);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // A failed load is kept too: later calls return null without trying again.
    static std::shared_ptr<Font> font = Load(kDefaultPath);
    return font;
}

Font::Layout Font::LayoutText(std::string_view text, float pixelSize, float wrapWidth, float lineSpacing) const {
    Layout out;
    const int px = std::max(1, int(std::lround(pixelSize)));
    Impl::SizeCache& cache = impl_->Size(px);
    // Glyph boxes are laid out at the rasterised size and scaled to the asked size.
    const float scale = pixelSize / float(px);
    out.lineHeight = cache.lineHeight * scale * lineSpacing;
    const bool kerning = FT_HAS_KERNING(impl_->face);

    struct Pending {
        char32_t cp;
        float x;  // pen position before the glyph
    };
    std::vector<Pending> line;
    float pen = 0;
    FT_UInt previous = 0;
    int lineIndex = 0;

    // Emits the first `count` pending characters as one line. With ascender 15, line height 19 and
    // scale 1, the baselines are -15, then -34. Characters without a bitmap add no glyph, so
    // glyphCount can be below count.
    auto flush = [&](size_t count) {
        Line l;
        l.firstGlyph = int(out.glyphs.size());
        const float baseline = -(cache.ascender * scale) - float(lineIndex) * out.lineHeight;
        float width = 0;
        for (size_t i = 0; i < count; ++i) {
            const Impl::GlyphInfo& g = impl_->Glyph(cache, px, line[i].cp);
            width = std::max(width, (line[i].x + g.advance) * scale);
            if (g.atlas < 0) continue;
            Glyph glyph;
            glyph.rect = {(line[i].x + float(g.bearingX)) * scale, baseline + float(g.bearingY - g.height) * scale,
                          float(g.width) * scale, float(g.height) * scale};
            glyph.uv = g.uv;
            glyph.atlas = cache.atlases[size_t(g.atlas)];
            out.glyphs.push_back(glyph);
        }
        // Trailing spaces do not count towards the width.
        size_t last = count;
        while (last > 0 && line[last - 1].cp == U' ') --last;
        width = 0;
        if (last > 0) {
            const Impl::GlyphInfo& g = impl_->Glyph(cache, px, line[last - 1].cp);
            width = (line[last - 1].x + g.advance) * scale;
        }
        l.width = width;
        l.glyphCount = int(out.glyphs.size()) - l.firstGlyph;
        out.lines.push_back(l);
        out.size.x = std::max(out.size.x, width);
        ++lineIndex;
    };

    size_t i = 0;
    while (i <= text.size()) {
        // The end of the text flushes as well, so empty text gives one empty line and a final
        // newline adds one.
        if (i == text.size()) {
            flush(line.size());
            break;
        }
        const char32_t cp = NextCodePoint(text, i);
        if (cp == U'\n') {
            flush(line.size());
            line.clear();
            pen = 0;
            previous = 0;
            continue;
        }
        if (cp == U'\r') continue;
        const Impl::GlyphInfo& g = impl_->Glyph(cache, px, cp);
        const FT_UInt index = FT_Get_Char_Index(impl_->face, FT_ULong(cp));
        if (kerning && previous && index) {
            FT_Vector delta;
            if (FT_Get_Kerning(impl_->face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) {
                pen += float(delta.x) / 64.0f;
            }
        }
        previous = index;
        line.push_back({cp, pen});
        pen += g.advance;
        // A space may pass the edge, as trailing spaces are not counted in the width. A lone glyph
        // wider than wrapWidth stays, since breaking before it would leave an empty line.
        if (wrapWidth > 0 && pen * scale > wrapWidth && cp != U' ' && line.size() > 1) {
            // Break at the last space of the line, or before this glyph in a long word.
            size_t breakAt = line.size() - 1;
            // For "ab cd" overflowing at 'd', k stops at 3: "ab " is flushed and "cd" moves down.
            for (size_t k = line.size() - 1; k > 0; --k) {
                if (line[k - 1].cp == U' ') {
                    breakAt = k;
                    break;
                }
            }
            std::vector<Pending> rest(line.begin() + long(breakAt), line.end());
            flush(breakAt);
            // Moves the rest back to x = 0: if 'c' stood at 20 and the pen at 40, they become 0
            // and 20.
            const float shift = rest.empty() ? 0 : rest.front().x;
            line.clear();
            for (Pending p : rest) line.push_back({p.cp, p.x - shift});
            pen -= shift;
        }
    }
    out.size.y = float(out.lines.size()) * out.lineHeight;
    for (size_t a = 0; a < cache.atlases.size(); ++a) {
        if (cache.atlasDirty[a]) {
            cache.atlases[a]->Apply(false);
            cache.atlasDirty[a] = false;
        }
    }
    return out;
}

}  // namespace tb

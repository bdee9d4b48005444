#include "platform/ui/Text.h"

#include <cmath>

#include "platform/render/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tb {
namespace {

// Snaps a transform that only moves (within rounding) to an exact move, so
// the overlay lays glyphs on whole pixels and they stay sharp.
glm::mat3 CleanMove(glm::mat3 m) {
    auto near = [](float v, float to) { return std::fabs(v - to) < 1e-4f; };
    if (near(m[0][0], 1) && near(m[1][1], 1) && near(m[0][1], 0) && near(m[1][0], 0)) {
        m[0][0] = m[1][1] = 1;
        m[0][1] = m[1][0] = 0;
    }
    return m;
}

}  // namespace

Text::Text() { color = Color(0.196f, 0.196f, 0.196f, 1.f); }

std::shared_ptr<Font> Text::FontFor(FontStyle style) {
    if (style == FontStyle::Bold) {
        static std::shared_ptr<Font> bold = Font::Load(kBoldFontPath);
        return bold;
    }
    return Font::Default();
}

Vec2 Text::PreferredSize() const {
    std::shared_ptr<Font> font = FontFor(fontStyle);
    if (!font || text.empty() || fontSize <= 0) return Vec2(0.f);
    float ppu = 1.f;
    float width = 0.f;
    if (RectTransform* rt = rectTransform()) {
        if (Canvas* c = rt->rootCanvas()) ppu = c->scaleFactor();
        width = rt->rect().width;
    }
    const Font::Layout layout = font->LayoutText(text, fontSize * ppu, wrap ? width * ppu : 0.f, lineSpacing);
    return layout.size / ppu;
}

void Text::Draw(const UiDrawContext& context, const Rect& rect) const {
    if (!context.overlay || text.empty() || fontSize <= 0) return;
    std::shared_ptr<Font> font = FontFor(fontStyle);
    if (!font) return;
    // Lay the text out in screen-sized pixels so the glyphs are made at the
    // size they are shown.
    const float ppu = context.pixelsPerUnit;
    OverlayText t;
    t.font = std::move(font);
    t.text = text;
    t.size = fontSize * ppu;
    t.color = color * context.tint;
    t.rect = {rect.x * ppu, rect.y * ppu, rect.width * ppu, rect.height * ppu};
    glm::mat3 unscale(1.f);
    unscale[0][0] = unscale[1][1] = 1.f / ppu;
    t.transform = CleanMove(context.localToScreen * unscale);
    t.alignment = alignment;
    t.wrap = wrap;
    t.lineSpacing = lineSpacing;
    t.clip = context.clip;
    context.overlay->DrawText(t);
}

}  // namespace tb

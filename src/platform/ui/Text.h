#pragma once
// Text: a label in DejaVu Sans (regular or bold, from the system's
// fonts-dejavu-core), laid out inside its rectangle with an alignment. Lines
// break at '\n' and, when wrapping, at spaces to stay within the width.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/Graphic.h"

namespace tb {

class Font;

enum class FontStyle { Normal, Bold };

class Text : public Graphic {
public:
    Text();

    std::string text;  // UTF-8
    // The font size (em) in canvas units.
    float fontSize = 40.f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.f;

    // The size the text needs in canvas units (wrapped to the rectangle's
    // width when wrapping); zero when no font can be loaded.
    Vec2 PreferredSize() const;
    void Draw(const UiDrawContext& context, const Rect& rect) const override;

    // The font of a style: DejaVu Sans or DejaVu Sans Bold; null (one warning)
    // when the font file is missing.
    static std::shared_ptr<Font> FontFor(FontStyle style);
    static constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

}  // namespace tb

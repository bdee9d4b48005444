/*
 * Turns quads and text into a flat list of coloured triangles, grouped into batches by texture and
 * clip rectangle. A quad is first cut in its own unit square; the resulting points are then mapped
 * to the screen by its corners and to the texture by its uv rectangle. Text takes the same path,
 * one quad per glyph, so the checks for transparent colours and empty clips hold for it too.
 * Batches refer to vertices by index, so the two lists grow and are emptied together.
 */
#include "platform/render/Overlay2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// A point of the quad in its own unit square: s across (lower-left to
// lower-right), t up (lower-left to upper-left).
glm::vec2 QuadPoint(const std::array<glm::vec2, 4>& c, glm::vec2 st) {
    // The corners run lower-left, upper-left, upper-right, lower-right, so c[3] gets the weight of
    // s alone and c[1] that of t alone. At (0.5, 0) c[0] and c[3] weigh 0.5 each: the middle of
    // the lower edge.
    const float s = st.x, t = st.y;
    return c[0] * ((1 - s) * (1 - t)) + c[3] * (s * (1 - t)) + c[2] * (s * t) + c[1] * ((1 - s) * t);
}

// Where a ray from p (inside or on the unit square) along angle `degrees`
// leaves the square.
glm::vec2 SquareExit(glm::vec2 p, float degrees) {
    const float r = degrees * kPi / 180.0f;
    const glm::vec2 d(std::cos(r), std::sin(r));
    constexpr float kInf = 1e30f;
    // The cosine of 90 degrees comes out tiny but not zero. Without the threshold, a ray going up
    // from p.x = 0 could get length 0 and end at its own start. From (0.5, 0) at 45 degrees tx is
    // 0.707 and ty 1.414, so the ray leaves at (1, 0.5).
    const float tx = d.x > 1e-7f ? (1 - p.x) / d.x : (d.x < -1e-7f ? -p.x / d.x : kInf);
    const float ty = d.y > 1e-7f ? (1 - p.y) / d.y : (d.y < -1e-7f ? -p.y / d.y : kInf);
    const float t = std::min(tx, ty);
    glm::vec2 q = p + d * t;
    return glm::clamp(q, glm::vec2(0.0f), glm::vec2(1.0f));
}

struct Sector {
    glm::vec2 pivot;
    float start;  // degrees, counter-clockwise from +x
    float sweep;  // signed degrees
};

Sector RadialSector(const OverlayFill& f, float amount) {
    Sector s{};
    float range = 360.0f, low = 0.0f;
    // Wraps any origin, negative ones too, into 0..3 for the tables below: -1 becomes 3.
    int origin = ((f.origin % 4) + 4) % 4;
    switch (f.method) {
        case FillMethod::Radial90: {
            static const glm::vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // The lowest angle at which the square is seen from each pivot. From the upper-left
            // corner it spans -90 to 0, so the entry is -90.
            static const float lows[4] = {0, -90, 180, 90};
            s.pivot = pivots[origin];
            low = lows[origin];
            range = 90.0f;
            break;
        }
        case FillMethod::Radial180: {
            static const glm::vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float lows[4] = {0, -90, 180, 90};
            s.pivot = pivots[origin];
            low = lows[origin];
            range = 180.0f;
            break;
        }
        default: {
            // Radial360 starts pointing towards its origin side and sweeps all round.
            static const float starts[4] = {-90, 0, 90, 180};
            s.pivot = {0.5f, 0.5f};
            s.start = starts[origin];
            s.sweep = (f.clockwise ? -360.0f : 360.0f) * amount;
            return s;
        }
    }
    // A clockwise fill starts at the upper end of the range and runs down. Radial90 at the
    // lower-left corner with amount 0.25 starts at 90 and sweeps -22.5, a sliver along the left
    // edge.
    s.start = f.clockwise ? low + range : low;
    s.sweep = (f.clockwise ? -range : range) * amount;
    return s;
}

// The fan of a sector clipped to the unit square, as triangles (pivot,
// a, b): between two consecutive angles no square corner lies, so each
// piece of boundary is straight.
void SectorTriangles(const Sector& s, std::vector<glm::vec2>& out) {
    if (std::fabs(s.sweep) < 1e-4f) return;
    std::vector<float> angles{s.start};
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<float> inside;
    for (const glm::vec2& c : corners) {
        const glm::vec2 d = c - s.pivot;
        // A corner that is itself the pivot has no direction.
        if (glm::length(d) < 1e-6f) continue;
        float a = std::atan2(d.y, d.x) * 180.0f / kPi;
        // Express the corner's angle as an offset along the sweep, in [0, 360).
        float off = s.sweep > 0 ? a - s.start : s.start - a;
        // From the centre, starting at 90 and sweeping -180, the corner at 45 has offset 45 and
        // the one at -45 has 135; the other two land at 225 and 315, outside the sweep. The fan
        // then has three triangles.
        off = std::fmod(off, 360.0f);
        if (off < 0) off += 360.0f;
        // Corners at either end of the sweep are left out, since the ends are added anyway and
        // would give triangles without area.
        if (off > 1e-4f && off < std::fabs(s.sweep) - 1e-4f) inside.push_back(off);
    }
    std::sort(inside.begin(), inside.end());
    for (float off : inside) angles.push_back(s.sweep > 0 ? s.start + off : s.start - off);
    angles.push_back(s.start + s.sweep);
    // The winding follows the sweep: clockwise fills wind like a whole quad, counter-clockwise
    // ones the other way, so drawing must not cull by winding.
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        out.push_back(s.pivot);
        out.push_back(SquareExit(s.pivot, angles[i]));
        out.push_back(SquareExit(s.pivot, angles[i + 1]));
    }
}

// The filled part of the unit square, as triangles.
void FillTriangles(const std::optional<OverlayFill>& fill, std::vector<glm::vec2>& out) {
    auto quad = [&](float s0, float t0, float s1, float t1) {
        out.insert(out.end(), {{s0, t0}, {s0, t1}, {s1, t1}, {s0, t0}, {s1, t1}, {s1, t0}});
    };
    if (!fill) {
        quad(0, 0, 1, 1);
        return;
    }
    const float a = std::clamp(fill->amount, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    switch (fill->method) {
        case FillMethod::Horizontal:
            if (fill->origin == 1)
                quad(1 - a, 0, 1, 1);
            else
                quad(0, 0, a, 1);
            return;
        case FillMethod::Vertical:
            if (fill->origin == 1)
                quad(0, 1 - a, 1, 1);
            else
                quad(0, 0, 1, a);
            return;
        default:
            // A full circle needs no fan. The other radial methods cover the whole square through
            // their sectors at amount 1.
            if (a >= 1.0f && fill->method == FillMethod::Radial360) {
                quad(0, 0, 1, 1);
                return;
            }
            SectorTriangles(RadialSector(*fill, a), out);
            return;
    }
}

// Takes the translation in through the 1 and does no perspective divide, so the matrix must be
// affine.
glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return {r.x, r.y};
}

}  // namespace

OverlayQuad OverlayQuad::FromRect(const Rect& r, const Color& color, std::shared_ptr<Texture> texture) {
    OverlayQuad q;
    q.corners = {glm::vec2(r.x, r.y), glm::vec2(r.x, r.yMax()), glm::vec2(r.xMax(), r.yMax()),
                 glm::vec2(r.xMax(), r.y)};
    q.color = color;
    q.texture = std::move(texture);
    return q;
}

OverlayQuad OverlayQuad::FromTransform(const glm::mat3& m, const Rect& r, const Color& color,
                                       std::shared_ptr<Texture> texture) {
    OverlayQuad q = FromRect(r, color, std::move(texture));
    for (glm::vec2& c : q.corners) c = Apply(m, c);
    return q;
}

// Replaces texture and uv together, because the uv rectangle belongs to that texture. Corners,
// colour, clip and fill stay.
void OverlayQuad::SetSprite(const Sprite& sprite) {
    texture = sprite.texture();
    uv = sprite.uvRect();
}

void Overlay2D::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c,
                            const std::shared_ptr<Texture>& texture, const std::optional<Rect>& clip) {
    // Comparing with the last batch alone keeps the drawing order: quads with textures A, B, A
    // make three batches, not two.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip) {
        batches_.push_back({texture, clip, uint32_t(vertices_.size()), 0});
    }
    vertices_.insert(vertices_.end(), {a, b, c});
    batches_.back().vertexCount += 3;
}

void Overlay2D::DrawQuad(const OverlayQuad& quad) {
    if (quad.color.a <= 0.0f) return;
    if (quad.clip && (quad.clip->width <= 0 || quad.clip->height <= 0)) return;
    std::vector<glm::vec2> local;
    FillTriangles(quad.fill, local);
    const Color32 color = quad.color.ToColor32();
    auto vertex = [&](glm::vec2 st) {
        return Vertex{QuadPoint(quad.corners, st),
                      {quad.uv.x + st.x * quad.uv.width, quad.uv.y + st.y * quad.uv.height},
                      color};
    };
    for (size_t i = 0; i + 2 < local.size(); i += 3) {
        AddTriangle(vertex(local[i]), vertex(local[i + 1]), vertex(local[i + 2]), quad.texture, quad.clip);
    }
}

void Overlay2D::DrawRect(const Rect& screenRect, const Color& color, std::shared_ptr<Texture> texture) {
    DrawQuad(OverlayQuad::FromRect(screenRect, color, std::move(texture)));
}

void Overlay2D::DrawText(const OverlayText& text) {
    if (text.text.empty() || text.color.a <= 0.0f || text.size <= 0.0f) return;
    std::shared_ptr<Font> font = text.font ? text.font : Font::Default();
    if (!font) return;
    const Font::Layout layout =
        font->LayoutText(text.text, text.size, text.wrap ? text.rect.width : 0.0f, text.lineSpacing);
    // Relies on TextAnchor listing three columns per row from the top down: MiddleRight is 5, so
    // column 2 and row 1.
    const int column = int(text.alignment) % 3;
    const int row = int(text.alignment) / 3;
    float top = text.rect.yMax();
    // y points up, so this is the text's upper edge. A box from 0 to 100 with text 40 high gives
    // 70, and the text spans 30 to 70.
    if (row == 1) top = text.rect.y + (text.rect.height + layout.size.y) * 0.5f;
    if (row == 2) top = text.rect.y + layout.size.y;
    // Whole pixels keep glyphs sharp when the text is only moved, not turned or scaled.
    const bool translateOnly = text.transform[0][0] == 1 && text.transform[0][1] == 0 &&
                               text.transform[1][0] == 0 && text.transform[1][1] == 1;
    for (const Font::Line& line : layout.lines) {
        float left = text.rect.x;
        if (column == 1) left += (text.rect.width - line.width) * 0.5f;
        if (column == 2) left += text.rect.width - line.width;
        glm::vec2 origin(left, top);
        // The transform is applied here, before rounding, so a line shifts as a whole and its
        // glyph spacing stays. Otherwise the origin stays local and FromTransform places the
        // glyph; doing both would move the text twice.
        if (translateOnly) {
            origin = Apply(text.transform, origin);
            origin = glm::vec2(std::round(origin.x), std::round(origin.y));
        }
        for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            const Font::Glyph& glyph = layout.glyphs[size_t(g)];
            Rect r{origin.x + glyph.rect.x, origin.y + glyph.rect.y, glyph.rect.width, glyph.rect.height};
            OverlayQuad q = translateOnly ? OverlayQuad::FromRect(r, text.color, glyph.atlas)
                                          : OverlayQuad::FromTransform(text.transform, r, text.color, glyph.atlas);
            q.uv = glyph.uv;
            q.clip = text.clip;
            DrawQuad(q);
        }
    }
}

float Overlay2D::QueuedArea() const {
    double area = 0;
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
        const glm::vec2 a = vertices_[i].position, b = vertices_[i + 1].position, c = vertices_[i + 2].position;
        // Half the cross product of two sides; the absolute value makes the winding irrelevant.
        // Clip rectangles are not taken into account. A 10 by 4 rectangle adds 20 twice.
        area += std::fabs(double((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y))) * 0.5;
    }
    return float(area);
}

// Also releases the batches' shares in their textures. Spans handed out earlier are no longer
// valid.
void Overlay2D::Clear() {
    vertices_.clear();
    batches_.clear();
}

}  // namespace tb

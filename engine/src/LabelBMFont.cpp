/*
 * Lays out UTF-8 text with a bitmap font and draws it grouped by font page. The setters for text,
 * font, width and alignment lead to updateLayout, which rebuilds the glyph quads, the line count
 * and the content size in local coordinates with y pointing up. getGlyphRects and draw work from
 * those stored quads without changing them. Without a font the layout is empty and its size zero,
 * but the text is kept and laid out once setFntFile finds one.
 */
#include <algorithm>
#include <cmath>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

// UTF-8 to code points; a malformed byte becomes U+FFFD (which fonts rarely have: it is skipped).
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. Zero marks a byte that cannot start a sequence.
        size_t extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
        uint32_t cp = extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = extra != 0 && i + extra < n;
        for (size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Stepping over one byte lets decoding pick up again at once: C3 41 gives U+FFFD and
            // then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace

LabelBMFont::LabelBMFont() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

LabelBMFont* LabelBMFont::create() {
    LabelBMFont* label = new LabelBMFont();
    label->init();
    label->autorelease();
    return label;
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    LabelBMFont* label = create();
    label->initWithString(text, fntFile, width, alignment);
    return label;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
    m_fntFile = fntFile;
    m_font = fntFile.empty() ? nullptr : BMFont::load(fntFile);  // logs a missing or damaged font
    // An infinite or NaN width would spread into the shifts and the content size, so it counts as
    // 0, as does a negative one. With 0 the widest line sets the width.
    m_width = std::isfinite(width) ? std::max(0.f, width) : 0.f;
    m_alignment = alignment;
    m_string = text;
    updateLayout();
    // The result tells whether the font loaded; the text, width and alignment are stored either
    // way.
    return m_font != nullptr;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == m_string) return;
    m_string = text;
    updateLayout();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    if (fntFile == m_fntFile) return;
    m_fntFile = fntFile;
    m_font = fntFile.empty() ? nullptr : BMFont::load(fntFile);
    updateLayout();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    updateLayout();
}

void LabelBMFont::setWidth(float width) {
    m_width = std::isfinite(width) ? std::max(0.f, width) : 0.f;
    updateLayout();
}

void LabelBMFont::updateLayout() {
    m_glyphs.clear();
    m_lineCount = 0;
    if (!m_font) {
        setContentSize(Size());
        return;
    }
    const BMFont& font = *m_font;
    const float lineHeight = font.getLineHeight();

    // Glyphs are placed per line first (x from the line's start, top at 0), then aligned.
    struct LinePlaced {
        std::vector<Placed> glyphs;
        float width = 0.f;
    };
    std::vector<LinePlaced> lines;
    if (!m_string.empty()) {
        // Text that is not empty has at least one line, and each '\n' opens another, so "a\n" is
        // two lines high.
        lines.emplace_back();
        uint32_t previous = 0;
        float pen = 0.f;
        for (uint32_t cp : decodeUtf8(m_string)) {
            if (cp == '\r') continue;
            if (cp == '\n') {
                lines.emplace_back();
                previous = 0;
                pen = 0.f;
                continue;
            }
            const BMFontGlyph* g = font.glyph(cp);
            // A character the font lacks takes no space and leaves previous alone, so its
            // neighbours are kerned as if they were adjacent.
            if (!g) continue;
            if (previous) pen += font.kerning(previous, cp);
            previous = cp;
            LinePlaced& line = lines.back();
            float left = pen + g->xOffset;
            // A glyph without area, such as a space often is, makes no quad but still moves the
            // pen below.
            if (g->rect.size.width > 0.f && g->rect.size.height > 0.f) {
                Placed placed;
                placed.page = g->page;
                // yOffset runs down from the line's top: offset 4 and height 20 put the quad
                // between -24 and -4.
                setQuadPositions(
                    placed.quad, AffineTransform::identity(),
                    Rect(left, -g->yOffset - g->rect.size.height, g->rect.size.width, g->rect.size.height));
                setQuadTexCoords(placed.quad, font.getPageTexture(g->page), g->rect, false);
                line.glyphs.push_back(placed);
                // A glyph may reach past its own advance, so the line width follows both the
                // quad's right edge and the pen.
                line.width = std::max(line.width, left + g->rect.size.width);
            }
            pen += g->xAdvance;
            line.width = std::max(line.width, pen);
        }
    }

    // m_width is a minimum and wraps nothing: with 100 and lines of 60 and 140, the width is 140,
    // and centring shifts the lines by 40 and 0.
    float width = m_width;
    for (const LinePlaced& line : lines) width = std::max(width, line.width);
    const float height = float(lines.size()) * lineHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        float shift = 0.f;
        if (m_alignment == TextAlignment::Center) shift = (width - lines[li].width) * 0.5f;
        if (m_alignment == TextAlignment::Right) shift = width - lines[li].width;
        // The first line starts at the full height, as y points up: three lines of 30 have their
        // tops at 90, 60 and 30.
        const float top = height - float(li) * lineHeight;
        for (Placed& p : lines[li].glyphs) {
            for (V2F_C4B_T2F* v : {&p.quad.bl, &p.quad.br, &p.quad.tl, &p.quad.tr})
                v->position += Vec2(shift, top);
            m_glyphs.push_back(p);
        }
    }
    m_lineCount = lines.size();
    setContentSize(Size(width, height));
}

// The rectangles cover placed quads, so spaces, line breaks and unknown characters have none, and
// an index here is not an index into the text.
std::vector<Rect> LabelBMFont::getGlyphRects() const {
    std::vector<Rect> rects;
    rects.reserve(m_glyphs.size());
    for (const Placed& p : m_glyphs) {
        Vec2 bl = p.quad.bl.position, tr = p.quad.tr.position;
        rects.emplace_back(bl, Size(tr.x - bl.x, tr.y - bl.y));
    }
    return rects;
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) {
    if (m_glyphs.empty() || !m_font) return;
    const Color4B color = quadColor(m_color, drawnOpacity, BlendMode::Premultiplied);
    // One call per run of glyphs on the same page (a single call for one-page fonts).
    size_t i = 0;
    while (i < m_glyphs.size()) {
        // Glyphs keep their text order and are not sorted by page, so pages 0, 0, 1, 0 take three
        // calls.
        unsigned page = m_glyphs[i].page;
        m_scratch.clear();
        for (; i < m_glyphs.size() && m_glyphs[i].page == page; ++i) {
            Quad q = m_glyphs[i].quad;
            for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->position = nodeToWorld.apply(v->position);
            setQuadColor(q, color);
            m_scratch.push_back(q);
        }
        renderer.drawQuads(m_font->getPageTexture(page), BlendMode::Premultiplied, m_scratch.data(),
                           m_scratch.size());
    }
}

}  // namespace engine

/*
 * Draws a string from a texture cut into a grid of equal cells, one cell per byte of text. Setting
 * the text updates the content size and rebuilds the quads in local coordinates; draw moves and
 * colours a scratch copy, so the stored quads can serve again under another transform. Without a
 * texture or with a zero cell size no quads are built, and draw returns at once.
 */
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

LabelAtlas::LabelAtlas() {
    setAnchorPoint(Vec2(0.f, 0.f));
}

LabelAtlas::~LabelAtlas() {
    if (m_texture) m_texture->release();
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                               unsigned itemHeight, unsigned startChar) {
    LabelAtlas* label = new LabelAtlas();
    label->init();
    label->autorelease();
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);  // logs when missing
    label->initWithString(text, texture, itemWidth, itemHeight, startChar);
    if (itemWidth == 0 || itemHeight == 0) {
        logError("character map %s with an empty glyph size %u x %u", charMapFile.c_str(), itemWidth,
                 itemHeight);
    }
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, unsigned itemWidth,
                                unsigned itemHeight, unsigned startChar) {
    // Retain comes before release, so passing the texture already in use cannot free it in
    // between.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startChar;
    m_string.clear();
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    m_string = text;
    // Each byte counts towards the width, even one without a cell: updateQuads places by i, so a
    // skipped character leaves a gap.
    setContentSize(
        Size(float(m_string.size()) * float(m_itemWidth), m_string.empty() ? 0.f : float(m_itemHeight)));
    updateQuads();
}

void LabelAtlas::updateQuads() {
    m_quads.clear();
    // Room for a few more glyphs than now, so a counting label rarely grows while it counts.
    m_quads.reserve(m_string.size() + 4);
    m_scratch.reserve(m_quads.capacity());
    if (!m_texture || m_itemWidth == 0 || m_itemHeight == 0) return;
    const unsigned columns = unsigned(m_texture->getPixelsWide()) / m_itemWidth;
    const unsigned rows = unsigned(m_texture->getPixelsHigh()) / m_itemHeight;
    const float w = float(m_itemWidth), h = float(m_itemHeight);
    for (size_t i = 0; i < m_string.size(); ++i) {
        // The cast keeps bytes from 0x80 up positive where char is signed.
        unsigned c = static_cast<unsigned char>(m_string[i]);
        if (c < m_startChar) continue;
        unsigned index = c - m_startChar;
        if (columns == 0 || index >= columns * rows) continue;
        // Cells are counted row by row: with a start character of 48 and 8 columns, '9' (57) has
        // index 9, so column 1 of row 1.
        Rect glyph(float(index % columns) * w, float(index / columns) * h, w, h);
        Quad quad;
        setQuadPositions(quad, AffineTransform::identity(), Rect(float(i) * w, 0.f, w, h));
        setQuadTexCoords(quad, m_texture, glyph, false);
        m_quads.push_back(quad);
    }
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) {
    if (m_quads.empty()) return;
    const Color4B color = quadColor(m_color, drawnOpacity, BlendMode::Premultiplied);
    // Assigning into the scratch vector reuses the capacity reserved in updateQuads, so drawing
    // need not allocate.
    m_scratch = m_quads;
    for (Quad& q : m_scratch) {
        for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->position = nodeToWorld.apply(v->position);
        setQuadColor(q, color);
    }
    renderer.drawQuads(m_texture, BlendMode::Premultiplied, m_scratch.data(), m_scratch.size());
}

}  // namespace engine

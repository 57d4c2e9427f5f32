/*
 * Draws a picture cut into a three by three grid, so that it can be resized while its corners keep
 * their size and the parts between them stretch. The factories make an autoreleased sprite and
 * pass texture, source rectangle and insets to initWithTexture, which sets the rectangle before
 * the insets that are clamped to it. At draw time makeQuads splits the current content size along
 * both axes and emits up to nine quads, which go to the renderer in one call.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// The texture rectangle of a part (`sub`, upright picture pixels from its top-left) of a picture
// stored at `rect`, possibly turned clockwise.
Rect textureRectOf(const Rect& rect, bool rotated, const Rect& sub) {
    if (!rotated)
        return Rect(rect.origin.x + sub.origin.x, rect.origin.y + sub.origin.y, sub.size.width,
                    sub.size.height);
    // The region of a turned picture is rect.size.height wide, and picture rows run from its right
    // side leftwards. For a 30x40 picture stored at (10, 20), the 5x8 part at its top-left starts
    // at x = 10 + 40 - 0 - 8 = 42, y = 20. The size stays upright because setQuadTexCoords swaps
    // it.
    return Rect(rect.origin.x + rect.size.height - sub.origin.y - sub.size.height,
                rect.origin.y + sub.origin.x, sub.size.width, sub.size.height);
}

// Splits a drawn length among the two caps and the stretching middle.
void splitLength(float total, float first, float last, float out[3]) {
    float caps = first + last;
    // Caps of 5 and 5 in a length of 30 give 5, 20, 5. Caps summing to zero also come here, which
    // keeps the other branch from dividing by zero.
    if (caps <= total || caps <= 0.f) {
        out[0] = first;
        out[1] = std::max(0.f, total - caps);
        out[2] = last;
    } else {
        // Too short for both caps: they shrink in proportion and the middle vanishes. Caps of 12
        // and 8 in a length of 10 become 6 and 4.
        float s = std::max(0.f, total) / caps;
        out[0] = first * s;
        out[1] = 0.f;
        out[2] = last * s;
    }
}

}  // namespace

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scale9Sprite::~Scale9Sprite() {
    if (m_texture) m_texture->release();
}

// Returns a sprite even when the picture can't be loaded or the rectangle misses it; makeQuads
// yields nothing while there is no texture.
Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Scale9Sprite* sprite = new Scale9Sprite();
    sprite->init();
    sprite->autorelease();
    Texture2D* texture = TextureCache::getInstance()->addImage(file);  // logs when missing
    if (!texture) return sprite;
    Rect whole(Vec2(), texture->getContentSize());
    Rect source = (rect.size.width > 0.f && rect.size.height > 0.f && finiteRect(rect)) ? rect : whole;
    // Keep the source inside the picture.
    float x0 = std::max(0.f, source.getMinX()), y0 = std::max(0.f, source.getMinY());
    // A rectangle at x = 90 that is 20 wide, in a picture 100 wide, is cut to a width of 10.
    float x1 = std::min(whole.getMaxX(), source.getMaxX()), y1 = std::min(whole.getMaxY(), source.getMaxY());
    if (x1 <= x0 || y1 <= y0) {
        logError("nine-slice source rectangle lies outside picture %s", file.c_str());
        return sprite;
    }
    sprite->initWithTexture(texture, Rect(x0, y0, x1 - x0, y1 - y0), false, capInsets);
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (!frame) logError("sprite frame %s is not loaded", frameName.c_str());
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Scale9Sprite* sprite = new Scale9Sprite();
    sprite->init();
    sprite->autorelease();
    if (frame) sprite->initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
    return sprite;
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                   const Rect& capInsets) {
    // Retained before the old one is released, since both may be the same texture.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_rect = finiteRect(rect) ? rect : Rect();
    m_rotated = rotated;
    setCapInsets(capInsets);
    setContentSize(m_rect.size);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    float w = m_rect.size.width, h = m_rect.size.height;
    Rect insets = capInsets;
    // An all-zero or non-finite rectangle means equal thirds: a 30x60 picture gets a middle of
    // 10x20 starting at (10, 20).
    if (!finiteRect(insets) || insets == Rect()) insets = Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    float x = std::min(std::max(insets.origin.x, 0.f), w);
    float y = std::min(std::max(insets.origin.y, 0.f), h);
    // The middle may not reach past the picture: with w = 30 and x = 25, a width of 10 becomes 5
    // and the right cap is 0.
    float iw = std::min(std::max(insets.size.width, 0.f), w - x);
    float ih = std::min(std::max(insets.size.height, 0.f), h - y);
    m_capInsets = Rect(x, y, iw, ih);
}

// Fills out from the front and returns how many quads were written, so entries past that count are
// left untouched.
size_t Scale9Sprite::makeQuads(const AffineTransform& nodeToWorld, uint8_t drawnOpacity, Quad out[9]) const {
    if (!m_texture || m_rect.size.width <= 0.f || m_rect.size.height <= 0.f) return 0;
    const float w = m_rect.size.width, h = m_rect.size.height;
    // Source columns (left to right) and rows (top to bottom) in upright picture pixels.
    const float srcX[4] = {0.f, m_capInsets.getMinX(), m_capInsets.getMaxX(), w};
    const float srcY[4] = {0.f, m_capInsets.getMinY(), m_capInsets.getMaxY(), h};
    float cols[3], rows[3];  // drawn widths; drawn heights from the top
    splitLength(m_contentSize.width, srcX[1], w - srcX[2], cols);
    splitLength(m_contentSize.height, srcY[1], h - srcY[2], rows);

    const Color4B color = quadColor(m_color, drawnOpacity, m_blend);
    size_t count = 0;
    // Source rows count downwards but node y grows upwards, so the walk starts at the top edge and
    // subtracts row heights.
    float top = rows[0] + rows[1] + rows[2];
    for (int row = 0; row < 3; ++row) {
        float bottom = top - rows[row];
        float left = 0.f;
        for (int col = 0; col < 3; ++col) {
            float right = left + cols[col];
            // Parts with no drawn area are skipped, such as the whole middle column once the caps
            // fill the width.
            if (cols[col] > 0.f && rows[row] > 0.f) {
                Rect src(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
                Quad& quad = out[count++];
                setQuadPositions(quad, nodeToWorld, Rect(left, bottom, right - left, top - bottom));
                setQuadTexCoords(quad, m_texture, textureRectOf(m_rect, m_rotated, src), m_rotated);
                setQuadColor(quad, color);
            }
            // The next part starts at exactly the value where this one ended, so neighbours share
            // their edge without a gap.
            left = right;
        }
        top = bottom;
    }
    return count;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) {
    Quad quads[9];
    size_t count = makeQuads(nodeToWorld, drawnOpacity, quads);
    if (count) renderer.drawQuads(m_texture, m_blend, quads, count);
}

}  // namespace engine

/*
 * Shows one picture, or a region of one, as a single quad, and supplies the quad helpers for
 * positions, texture coordinates and colour. The factories start from an empty autoreleased sprite
 * and fill it from a texture or a sprite frame; both paths end in setTextureRect, which also sets
 * the content size. The sprite holds its own reference to the texture and to the displayed frame.
 * Flips are stored as flags and take effect when draw builds the quad from the current state.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

// The rectangle's size is that of the upright picture, even when it is stored turned. A missing or
// zero-sized texture gives zero coordinates instead of a division by zero.
void setQuadTexCoords(Quad& quad, const Texture2D* texture, const Rect& rect, bool rotated, bool flipX,
                      bool flipY) {
    float texW = texture ? float(texture->getPixelsWide()) : 0.f;
    float texH = texture ? float(texture->getPixelsHigh()) : 0.f;
    if (texW <= 0.f || texH <= 0.f) {
        quad.bl.u = quad.br.u = quad.tl.u = quad.tr.u = 0.f;
        quad.bl.v = quad.br.v = quad.tl.v = quad.tr.v = 0.f;
        return;
    }
    // The region the picture covers in the texture.
    float regionW = rotated ? rect.size.height : rect.size.width;
    float regionH = rotated ? rect.size.width : rect.size.height;
    // In a texture 100 pixels wide, a 30x40 picture at x = 10 spans u from 0.1 to 0.4 when upright
    // and from 0.1 to 0.5 when turned.
    float u0 = rect.origin.x / texW, u1 = (rect.origin.x + regionW) / texW;
    float v0 = rect.origin.y / texH, v1 = (rect.origin.y + regionH) / texH;  // v0 is the top row

    // Texture coordinates of the upright picture's corners.
    struct UV {
        float u, v;
    } bl, br, tl, tr;
    if (!rotated) {
        bl = {u0, v1};
        br = {u1, v1};
        tl = {u0, v0};
        tr = {u1, v0};
    } else {
        // Turned clockwise: the picture's top edge runs down the region's right side.
        bl = {u0, v0};
        br = {u0, v1};
        tl = {u1, v0};
        tr = {u1, v1};
    }
    // Done after the turn has been resolved, so the swaps act along the picture's own axes,
    // whichever way it is stored. Both flips together amount to a half turn.
    if (flipX) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flipY) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    quad.bl.u = bl.u, quad.bl.v = bl.v;
    quad.br.u = br.u, quad.br.v = br.v;
    quad.tl.u = tl.u, quad.tl.v = tl.v;
    quad.tr.u = tr.u, quad.tr.v = tr.v;
}

// The four corners are transformed one by one, so a rotated or skewed node gives a quad that is no
// longer an upright rectangle.
void setQuadPositions(Quad& quad, const AffineTransform& nodeToWorld, const Rect& rect) {
    float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    quad.bl.position = nodeToWorld.apply(Vec2(x0, y0));
    quad.br.position = nodeToWorld.apply(Vec2(x1, y0));
    quad.tl.position = nodeToWorld.apply(Vec2(x0, y1));
    quad.tr.position = nodeToWorld.apply(Vec2(x1, y1));
}

// Outside additive blending the colour is multiplied by the opacity here, while additive quads
// keep the full colour and carry the opacity in alpha alone.
Color4B quadColor(const Color3B& color, uint8_t opacity, BlendMode blend) {
    if (blend == BlendMode::Additive) return Color4B(color.r, color.g, color.b, opacity);
    // Adding 127 rounds to the nearest value: 100 at opacity 128 gives 12927 / 255 = 50. Opacity
    // 255 leaves the channel unchanged.
    auto mul = [opacity](uint8_t c) { return uint8_t((unsigned(c) * opacity + 127) / 255); };
    return Color4B(mul(color.r), mul(color.g), mul(color.b), opacity);
}

void setQuadColor(Quad& quad, const Color4B& color) {
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
}

// ---------------------------------------------------------------------------------------------

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
    if (m_frame) m_frame->release();
}

// The other factories build on this empty sprite, so when their picture or frame is missing the
// caller still gets an object, which draw skips.
Sprite* Sprite::create() {
    Sprite* sprite = new Sprite();
    sprite->initWithTexture(nullptr, Rect());
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& imagePath) {
    Sprite* sprite = create();
    // A missing or damaged picture was logged by the cache, naming the file.
    if (Texture2D* texture = TextureCache::getInstance()->addImage(imagePath)) {
        sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    }
    return sprite;
}

Sprite* Sprite::create(const std::string& imagePath, const Rect& rect) {
    Sprite* sprite = create();
    if (Texture2D* texture = TextureCache::getInstance()->addImage(imagePath))
        sprite->initWithTexture(texture, rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    if (frame) {
        sprite->initWithSpriteFrame(frame);
    } else {
        logError("sprite frame %s is not loaded", frameName.c_str());
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (frame) {
        sprite->initWithSpriteFrame(frame);
    } else {
        logError("sprite made from a missing sprite frame");
    }
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    if (texture) sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* sprite = create();
    if (texture) sprite->initWithTexture(texture, rect);
    return sprite;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // Taken before the frame is released, so that a texture kept alive by that frame already has
    // this sprite's reference.
    setTexture(texture);
    if (m_frame) {
        m_frame->release();
        m_frame = nullptr;
    }
    m_flipX = m_flipY = false;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

// A null frame leaves the sprite as it was and returns false.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    m_flipX = m_flipY = false;
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // Without this return the result would be the same, but the reference count would go up and
    // down for nothing.
    if (texture == m_texture) return;
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize, const Vec2& offset) {
    m_textureRect = rect;
    m_rectRotated = rotated;
    // The trimmed size stands in when neither untrimmed dimension is positive.
    Size size = (untrimmedSize.width > 0.f || untrimmedSize.height > 0.f) ? untrimmedSize : rect.size;
    // Finds the bottom-left corner of the trimmed picture inside the untrimmed area; offset is the
    // distance between their centres. A 40x30 picture in a 100x50 area with offset (5, 0) lands at
    // (30 + 5, 10 + 0) = (35, 10).
    m_offsetPosition = Vec2((size.width - rect.size.width) * 0.5f + offset.x,
                            (size.height - rect.size.height) * 0.5f + offset.y);
    setContentSize(size);
}

// Keeps the flip flags, unlike initWithSpriteFrame, so changing frames on a mirrored sprite leaves
// it mirrored.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained first because the new frame may be the one already displayed.
    frame->retain();
    if (m_frame) m_frame->release();
    m_frame = frame;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize(), frame->getOffset());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    // A different frame object also counts if it names the same region of the same texture;
    // original size and offset are not compared.
    return frame == m_frame || (frame->getTexture() == m_texture && frame->getRect() == m_textureRect &&
                                frame->isRotated() == m_rectRotated);
}

// Null after initWithTexture, which drops the frame. The caller gets no reference of its own.
SpriteFrame* Sprite::getDisplayFrame() const {
    return m_frame;
}

void Sprite::setFlipX(bool flip) {
    m_flipX = flip;
}

void Sprite::setFlipY(bool flip) {
    m_flipY = flip;
}

bool Sprite::hasPicture() const {
    return m_texture && m_textureRect.size.width > 0.f && m_textureRect.size.height > 0.f;
}

Rect Sprite::getPictureRect() const {
    Rect r(m_offsetPosition, m_textureRect.size);
    // Mirrors the trimmed margins too: a 40 wide picture at x = 35 in a width of 100 moves to 100
    // - 35 - 40 = 25.
    if (m_flipX) r.origin.x = m_contentSize.width - r.origin.x - r.size.width;
    if (m_flipY) r.origin.y = m_contentSize.height - r.origin.y - r.size.height;
    return r;
}

Quad Sprite::makeQuad(const AffineTransform& nodeToWorld, uint8_t drawnOpacity) const {
    Quad quad;
    setQuadPositions(quad, nodeToWorld, getPictureRect());
    // The flip is needed here as well as in getPictureRect: that one moves the rectangle, this one
    // mirrors the image inside it.
    setQuadTexCoords(quad, m_texture, m_textureRect, m_rectRotated, m_flipX, m_flipY);
    setQuadColor(quad, quadColor(m_color, drawnOpacity, m_blend));
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) {
    if (!hasPicture()) return;
    Quad quad = makeQuad(nodeToWorld, drawnOpacity);
    renderer.drawQuads(m_texture, m_blend, &quad, 1);
}

}  // namespace engine

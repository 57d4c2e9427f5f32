/*
 * Builds autoreleased descriptions of a rectangle within a texture, each holding a reference to
 * that texture from create until its destructor.
 */
#include "engine/SpriteFrame.h"

#include "engine/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    SpriteFrame* frame = new SpriteFrame();
    frame->m_texture = texture;
    if (texture) texture->retain();
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    // Untrimmed pictures: the original size is the rectangle's.
    frame->m_originalSize =
        (originalSize.width > 0.f && originalSize.height > 0.f) ? originalSize : rect.size;
    // The caller gets no reference of its own and must retain the frame to keep it, as
    // addSpriteFrame does.
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

}  // namespace engine

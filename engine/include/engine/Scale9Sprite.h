#pragma once
// A nine-slice sprite: a source rectangle of a picture cut by its cap insets into a 3 x 3 grid.
// Drawn at any size, the four corners keep their size, the edges stretch along one axis and the
// centre along both. When the size is smaller than the corners, the corners shrink proportionally.

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    Scale9Sprite();  // anchor at the centre
    ~Scale9Sprite() override;

    // `rect` is in the picture's pixels (origin top-left); the whole picture when empty.
    // `capInsets` is the stretchable centre, relative to `rect` (origin top-left); when empty the
    // centre third of each side stretches. A missing picture logs one line and draws nothing.
    static Scale9Sprite* create(const std::string& file, const Rect& rect = Rect(),
                                const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());

    // `rect` in texture pixels; `rotated` as for sprite frames (rect.size is the upright size).
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    // The drawn size (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    // The insets in use (after the defaults and clamping to the source rectangle).
    const Rect& getCapInsets() const { return m_capInsets; }
    const Rect& getSourceRect() const { return m_rect; }
    Texture2D* getTexture() const { return m_texture; }
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // Fills `out` with the slices to draw (at most 9) and returns how many.
    size_t makeQuads(const AffineTransform& nodeToWorld, uint8_t drawnOpacity, Quad out[9]) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) override;

private:
    Texture2D* m_texture = nullptr;  // retained
    Rect m_rect;
    bool m_rotated = false;
    Rect m_capInsets;
    BlendMode m_blend = BlendMode::Premultiplied;
};

}  // namespace engine

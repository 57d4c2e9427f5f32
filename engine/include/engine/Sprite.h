#pragma once
// A textured quad: from an image file, a named sprite frame, a texture rectangle, or empty.

#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();  // empty: no picture, draws nothing
    // Missing files and frames log "pic error:..." lines in the game; here they log and give an
    // empty sprite of zero size rather than nullptr, so callers never crash on a missing picture.
    static Sprite* create(const std::string& imagePath);
    static Sprite* create(const std::string& imagePath, const Rect& rect);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    ~Sprite() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    // Rectangle in texture pixels (origin top-left).
    void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = Size());
    const Rect& getTextureRect() const { return m_textureRect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    SpriteFrame* getDisplayFrame() const;
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // The quad in world points for the given transform and opacity (used by batches and the renderer).
    Quad makeQuad(const AffineTransform& nodeToWorld, uint8_t drawnOpacity) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) override;

protected:
    Texture2D* m_texture = nullptr;  // retained
    SpriteFrame* m_frame = nullptr;  // retained, the frame last displayed (may be null)
    Rect m_textureRect;
    bool m_rectRotated = false;
    Vec2 m_offsetPosition;  // trimmed picture inside the content size
    bool m_flipX = false;
    bool m_flipY = false;
    BlendMode m_blend = BlendMode::Premultiplied;
};

// Children must be sprites of the batch's texture; they are drawn in one pass with it.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& imagePath, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    ~SpriteBatchNode() override;
    Texture2D* getTexture() const { return m_texture; }
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;

private:
    Texture2D* m_texture = nullptr;  // retained
    std::vector<Quad> m_quads;       // reused every frame
};

}  // namespace engine

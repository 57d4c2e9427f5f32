#pragma once
// A textured quad: from an image file, a named sprite frame, a texture rectangle, or empty.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// Texture coordinates for a quad that shows `rect` of `texture` (texture pixels, origin top-left).
// For a `rotated` picture (stored turned 90 degrees clockwise) `rect.size` is the upright size and
// the picture covers rect.size.height x rect.size.width pixels of the texture. Flips mirror it.
void setQuadTexCoords(Quad& quad, const Texture2D* texture, const Rect& rect, bool rotated,
                      bool flipX = false, bool flipY = false);
// The quad's corners for the content-space rectangle `rect` mapped by `nodeToWorld`.
void setQuadPositions(Quad& quad, const AffineTransform& nodeToWorld, const Rect& rect);
// The corner colour of a node colour drawn at `opacity`: premultiplied for the premultiplied blend,
// straight (alpha = opacity) for additive blending, which multiplies by alpha itself.
Color4B quadColor(const Color3B& color, uint8_t opacity, BlendMode blend);
void setQuadColor(Quad& quad, const Color4B& color);

class Sprite : public Node {
public:
    Sprite();                 // anchor at the centre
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
    // Rectangle in texture pixels (origin top-left). The content size becomes `untrimmedSize` (the
    // rectangle's size when empty) and the picture sits at its centre moved by `offset` (y up).
    void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = Size(),
                        const Vec2& offset = Vec2());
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

    // False for an empty sprite (no texture or an empty rectangle): it draws nothing.
    bool hasPicture() const;
    // Where the (trimmed) picture lies in content space, flips applied.
    Rect getPictureRect() const;
    // The quad in world points for the given transform and opacity (used by batches and the renderer).
    Quad makeQuad(const AffineTransform& nodeToWorld, uint8_t drawnOpacity) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) override;

protected:
    Texture2D* m_texture = nullptr;  // retained
    SpriteFrame* m_frame = nullptr;  // retained, the frame last displayed (may be null)
    Rect m_textureRect;
    bool m_rectRotated = false;
    Vec2 m_offsetPosition;  // trimmed picture inside the content size (bottom-left corner, unflipped)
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
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }
    // Draws every descendant sprite (in drawing order) in one drawQuads call. A sprite of another
    // texture or blend mode would be drawn wrongly by the batch, so it gets a call of its own.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;

private:
    void collect(Renderer& renderer, Node* node, const AffineTransform& parentToWorld, uint8_t parentOpacity);
    void flush(Renderer& renderer);

    Texture2D* m_texture = nullptr;  // retained
    BlendMode m_blend = BlendMode::Premultiplied;
    std::vector<Quad> m_quads;  // reused every frame
    Texture2D* m_runTexture = nullptr;
    BlendMode m_runBlend = BlendMode::Premultiplied;
};

}  // namespace engine

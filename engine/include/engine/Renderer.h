#pragma once
// The renderer interface. Nodes hand it quads in world (design) points; the renderer maps the
// design area onto the viewport the Director gives. The GLES 2 renderer batches consecutive quads of
// one texture and blend mode into one draw call; the null renderer draws nothing but counts.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Types.h"

namespace engine {

class QuadBatcher;
class Texture2D;

struct V2F_C4B_T2F {
    Vec2 position;  // design points
    Color4B color;  // premultiplied by opacity where the blend mode expects it
    float u = 0.f, v = 0.f;
};

// Corners of a textured quad: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    V2F_C4B_T2F bl, br, tl, tr;
};

enum class BlendMode {
    Premultiplied,  // one, one-minus-src-alpha: the default for our premultiplied textures
    Additive,       // src-alpha, one
};

struct FrameStats {
    unsigned drawCalls = 0;
    unsigned quads = 0;
    unsigned textures = 0;    // different textures (and blend modes) drawn in the frame
    float frameTimeMs = 0.f;  // CPU time of the last drawn frame
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame: the design area (`designSize` points, bottom-left at `designOrigin`) fills the
    // pixel rectangle `viewport` (x, y, w, h, from the bottom-left of the surface).
    virtual void beginFrame(const Rect& viewport, const Size& designSize, const Color4F& clear) = 0;
    // `texture` may be null for an untextured (solid colour) quad.
    virtual void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) = 0;
    // Debug drawing in design points.
    virtual void drawLines(const Vec2* points, size_t count, bool closed, const Color4F& color) = 0;
    virtual void drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill) = 0;
    virtual void endFrame() = 0;

    // After a GL context loss: forget GPU handles, rebuild shaders, upload textures again on use.
    virtual void reloadResources() {}
    // Reads the last drawn frame (RGBA8, top row first); false when unsupported.
    virtual bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
        (void)width, (void)height, (void)rgba;
        return false;
    }

    const FrameStats& getFrameStats() const { return m_stats; }

protected:
    FrameStats m_stats;
};

// Draws nothing; counts the quads that would reach the screen and the draw calls they would take
// with the GL renderer's batching.
class NullRenderer : public Renderer {
public:
    NullRenderer();
    ~NullRenderer() override;
    void beginFrame(const Rect& viewport, const Size& designSize, const Color4F& clear) override;
    void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) override;
    void drawLines(const Vec2* points, size_t count, bool closed, const Color4F& color) override;
    void drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill) override;
    void endFrame() override;

private:
    void closeRuns();

    std::unique_ptr<QuadBatcher> m_batcher;
    unsigned m_closedCalls = 0, m_closedQuads = 0;  // of runs ended by debug drawing
    std::vector<std::pair<uintptr_t, BlendMode>> m_seen;
    double m_frameStartMs = 0.0;
};

}  // namespace engine

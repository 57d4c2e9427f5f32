#pragma once
// The GLES 2.0 renderer. A frame's quads are collected on the CPU, ordered by the QuadBatcher into
// runs of one texture and blend mode (without changing a pixel) and sent as one vertex upload and
// one indexed draw call per run. Textures are uploaded when first
// drawn (and again when their pixels change); GL objects are made on the first frame, so the
// renderer can be created before a context exists. After a context loss reloadResources() forgets
// every GL object; the next frame rebuilds the shaders and uploads the textures again from the
// pixels each Texture2D keeps.
//
// Every method must be called with the renderer's GL context current, on that context's thread.

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/QuadBatcher.h"
#include "engine/Renderer.h"

namespace engine {

class GLES2Renderer : public Renderer {
public:
    GLES2Renderer();
    // Deletes the renderer's GL objects; destroy it while its context is current (or once the
    // context is gone, when the calls do nothing).
    ~GLES2Renderer() override;
    GLES2Renderer(const GLES2Renderer&) = delete;
    GLES2Renderer& operator=(const GLES2Renderer&) = delete;

    void beginFrame(const Rect& viewport, const Size& designSize, const Color4F& clear) override;
    void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) override;
    void drawLines(const Vec2* points, size_t count, bool closed, const Color4F& color) override;
    void drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill) override;
    void endFrame() override;
    void reloadResources() override;
    // Reads the whole surface (see setSurfaceSize), top row first.
    bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

    // The size of the bound framebuffer in pixels, the area readPixels reads. Until it is set, the
    // part of the last viewport that lies on positive coordinates is read.
    void setSurfaceSize(int width, int height);
    // A texture that has not been drawn for this many frames gives its GPU memory back; it is
    // uploaded again when next drawn. 0 keeps every texture resident.
    void setTextureIdleFrames(unsigned frames) { m_idleFrames = frames; }

    // Builds the GL objects and has the driver compile its shader for both blend modes, drawing
    // nothing visible. A host may call it, with the context current, before the first frame (on
    // another thread while the game loads, as long as nothing else touches this renderer then).
    void warmUp();

    // Introspection for hosts and tests.
    bool isReady() const { return m_ready; }
    unsigned getUploadCount() const { return m_uploads; }
    size_t getResidentTextureCount() const;

    // Pixels a frame's end uploads ahead, of textures loaded but never drawn yet (at least one
    // texture a frame while any waits, and only in frames that uploaded nothing themselves): a
    // screen loaded during a fade finds its sheets on the GPU instead of uploading them all in its
    // first frame.
    static constexpr size_t kUploadAheadBytesPerFrame = size_t(4) << 20;

    // Quads in one draw call at most (16-bit indices).
    static constexpr size_t kMaxQuadsPerDraw = 16384;

private:
    struct TextureSlot {
        const Texture2D* texture = nullptr;  // compared, never dereferenced
        unsigned name = 0;                   // GL texture
        unsigned generation = 0;
        unsigned lastFrame = 0;
    };

    bool ensureResources();
    void releaseResources();
    void forgetResources();
    unsigned textureName(Texture2D* texture);
    void flush();
    void drawDebug(unsigned mode, const Vec2* points, size_t count, const Color4F& color);
    void applyBlend(BlendMode blend);
    void bindTexture(unsigned unit, unsigned name);
    // Forgets where `name` (0: every texture) is bound.
    void forgetBinding(unsigned name);
    void bindVertexArrays();
    void pointVertexArraysAt(size_t firstVertex);
    void evictIdleTextures();
    void uploadAhead();
    // Frees the GPU side of a texture that is being destroyed.
    void releaseTexture(unsigned handle, const Texture2D* texture);
    static void onTextureReleased(unsigned handle, const Texture2D* texture);

    bool m_ready = false;
    bool m_broken = false;  // shaders failed: frames are cleared but nothing is drawn
    unsigned m_program = 0;
    unsigned m_vertexBuffer = 0;
    unsigned m_unitBuffer = 0;  // one float per vertex: the unit of its quad's texture
    unsigned m_indexBuffer = 0;
    unsigned m_whiteTexture = 0;
    int m_transformLocation = -1;
    unsigned m_units = 1;  // texture units one draw samples
    int m_maxTextureSize = 2048;

    std::vector<TextureSlot> m_slots;
    std::vector<size_t> m_freeSlots;
    unsigned m_idleFrames = 0;  // off: dying textures free their GPU side at once
    unsigned m_frame = 0;
    unsigned m_uploads = 0;
    unsigned m_uploadsAtFrameStart = 0;

    // The frame's quads, collected until the frame ends (or debug drawing needs the GL).
    QuadBatcher m_batcher;
    std::vector<Quad> m_ordered;
    std::vector<QuadBatcher::Run> m_runs;
    std::vector<QuadBatcher::Draw> m_draws;
    std::vector<float> m_vertexUnits;
    std::vector<std::pair<uintptr_t, BlendMode>> m_seenKeys;  // this frame's, for the stats
    bool m_blendKnown = false;
    BlendMode m_currentBlend = BlendMode::Premultiplied;
    unsigned m_bound[QuadBatcher::kMaxUnits] = {};  // texture names by unit
    unsigned m_activeUnit = 0;

    bool m_inFrame = false;
    Rect m_viewport;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    std::chrono::steady_clock::time_point m_frameStart;
};

}  // namespace engine

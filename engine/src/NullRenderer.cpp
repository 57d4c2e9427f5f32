#include <chrono>

#include "engine/Renderer.h"

namespace engine {

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void NullRenderer::beginFrame(const Rect& viewport, const Size& designSize, const Color4F& clear) {
    (void)viewport, (void)designSize, (void)clear;
    m_stats.drawCalls = 0;
    m_stats.quads = 0;
    m_batchOpen = false;
    m_lastTexture = nullptr;
    m_lastBlend = BlendMode::Premultiplied;
    m_frameStartMs = nowMs();
}

void NullRenderer::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    // Same rule as the GL renderer: consecutive quads of one texture and blend mode share a call.
    if (!m_batchOpen || texture != m_lastTexture || blend != m_lastBlend) {
        ++m_stats.drawCalls;
        m_batchOpen = true;
        m_lastTexture = texture;
        m_lastBlend = blend;
    }
    m_stats.quads += static_cast<unsigned>(count);
}

void NullRenderer::drawLines(const Vec2* points, size_t count, bool closed, const Color4F& color) {
    (void)closed, (void)color;
    if (!points || count < 2) return;
    ++m_stats.drawCalls;
    m_batchOpen = false;
}

void NullRenderer::drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill) {
    (void)fill;
    if (!points || count < 3) return;
    ++m_stats.drawCalls;
    m_batchOpen = false;
}

void NullRenderer::endFrame() {
    m_batchOpen = false;
    m_stats.frameTimeMs = static_cast<float>(nowMs() - m_frameStartMs);
}

}  // namespace engine

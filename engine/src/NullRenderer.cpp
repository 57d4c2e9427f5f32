/*
 * A renderer that draws nothing and only keeps the frame's statistics. beginFrame resets the
 * counters, and drawQuads collects quads in the batcher. Lines, polygons and endFrame close the
 * open batch, moving its counts into the m_closed totals. While a batch is open, the published
 * figures are those totals plus its current counts.
 */
#include <chrono>

#include "engine/QuadBatcher.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

double nowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// As the GL renderer's 16-bit indices allow.
constexpr size_t kMaxQuadsPerDraw = 16384;

}  // namespace

NullRenderer::NullRenderer() : m_batcher(std::make_unique<QuadBatcher>()) {
    m_seen.reserve(64);
}
NullRenderer::~NullRenderer() = default;

void NullRenderer::beginFrame(const Rect& viewport, const Size& designSize, const Color4F& clear) {
    (void)viewport, (void)clear;
    m_stats.drawCalls = m_closedCalls = 0;
    m_stats.quads = m_closedQuads = 0;
    m_batcher->clear();
    m_seen.clear();
    m_stats.textures = 0;
    if (designSize.width > 0.f && designSize.height > 0.f)
        m_batcher->setCullRect(0.f, 0.f, designSize.width, designSize.height);
    m_frameStartMs = nowMs();
}

void NullRenderer::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) {
    if (!quads || count == 0) return;
    // Same rule as the GL renderer: its draws are counted as they grow.
    m_batcher->add(reinterpret_cast<uintptr_t>(texture), blend, quads, count);
    // Recomputed for the whole open batch, not added up: with 2 closed calls and a batch that
    // still fits in one draw, the result stays 3 however many quads arrive.
    m_stats.drawCalls =
        m_closedCalls + unsigned(m_batcher->countDrawCalls(QuadBatcher::kMaxUnits, kMaxQuadsPerDraw));
    m_stats.quads = m_closedQuads + unsigned(m_batcher->quadCount());
}

void NullRenderer::closeRuns() {
    // The keys must be collected before clear empties the batcher. m_seen lasts until the next
    // beginFrame.
    m_batcher->collectKeys(m_seen);
    m_stats.textures = unsigned(m_seen.size());
    m_closedCalls += unsigned(m_batcher->countDrawCalls(QuadBatcher::kMaxUnits, kMaxQuadsPerDraw));
    m_closedQuads += unsigned(m_batcher->quadCount());
    m_batcher->clear();
    m_stats.drawCalls = m_closedCalls;
    m_stats.quads = m_closedQuads;
}

void NullRenderer::drawLines(const Vec2* points, size_t count, bool closed, const Color4F& color) {
    (void)closed, (void)color;
    if (!points || count < 2) return;
    // Quads drawn before and after a line must not share a draw call, or the drawing order would
    // be lost.
    closeRuns();
    m_stats.drawCalls = ++m_closedCalls;
}

void NullRenderer::drawSolidPolygon(const Vec2* points, size_t count, const Color4F& fill) {
    (void)fill;
    if (!points || count < 3) return;
    closeRuns();
    m_stats.drawCalls = ++m_closedCalls;
}

void NullRenderer::endFrame() {
    closeRuns();
    m_stats.frameTimeMs = static_cast<float>(nowMs() - m_frameStartMs);
}

}  // namespace engine

// 2000 sprites of one sheet drawn offscreen at 800 x 480: the draw calls a frame takes and the
// renderer's CPU time per frame (tree visit, quad building, batching and submission).

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/GLES2Renderer.h"
#include "engine/Node.h"
#include "engine/OffscreenGL.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace {

using namespace engine;

// Measures how fast a renderer draws a fixed scene of 2000 sprites, split into whole frames and
// bare quad submission. The benchmarks share one lazily built stage, which owns the GL context,
// the renderer and the node tree. Two of them visit the tree through drawFrame; the third collects
// the sprites' quads beforehand and passes them straight to the renderer. Each frame is bracketed
// by beginFrame and endFrame, and the frame statistics are read after the latter.
struct Stage {
    std::unique_ptr<OffscreenGL> gl;
    std::unique_ptr<GLES2Renderer> renderer;
    RefPtr<Node> root;
};

// Built on the first call and never freed, so setup stays outside the timed loops. If no context
// can be made, the stage comes back with a null renderer and root, so callers must test the
// renderer first.
Stage* stage() {
    static Stage* s = [] {
        auto* st = new Stage();
        st->gl = OffscreenGL::create(800, 480);
        if (!st->gl) return st;
        st->renderer = std::make_unique<GLES2Renderer>();
        st->renderer->setSurfaceSize(800, 480);
        // A 128 x 128 sheet of four 64 x 64 pictures.
        std::vector<uint8_t> px(128 * 128 * 4);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                uint8_t* p = &px[(size_t(y) * 128 + size_t(x)) * 4];
                // x, y and x ^ y stay within 127, so doubling gives at most 254 and fits a byte.
                p[0] = uint8_t(x * 2), p[1] = uint8_t(y * 2), p[2] = uint8_t((x ^ y) * 2), p[3] = 255;
            }
        Texture2D* sheet = Texture2D::createWithRGBA(128, 128, px.data());
        st->root = RefPtr<Node>(Node::create());
        for (int i = 0; i < 2000; ++i) {
            // Cycles through the four pictures: i = 3 takes the one at (64, 64), i = 4 is back at
            // (0, 0).
            Sprite* s = Sprite::createWithTexture(
                sheet, Rect(float((i % 2) * 64), float(((i / 2) % 2) * 64), 64, 64));
            // Fixed arithmetic instead of random numbers keeps the scene identical between runs; i
            // = 100 lands at (500, 20).
            s->setPosition(float((i * 37) % 800), float((i * 53) % 480));
            s->setRotation(float(i % 360));
            s->setScale(0.5f + float(i % 5) * 0.1f);
            s->setOpacity(uint8_t(128 + i % 128));
            st->root->addChild(s);
        }
        // Drained only after the root is held by its RefPtr and the sprites are attached to it.
        AutoreleasePool::shared().drain();
        return st;
    }();
    return s;
}

void drawFrame(Stage* s) {
    s->renderer->beginFrame(Rect(0, 0, 800, 480), Size(800, 480), Color4F(0, 0, 0, 1));
    s->root->visit(*s->renderer, AffineTransform::identity(), 255);
    s->renderer->endFrame();
}

// CPU side only: the GL queue is drained outside the timed region.
void BM_Render2000SpritesCpu(benchmark::State& state) {
    Stage* s = stage();
    if (!s->renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    double cpuMs = 0;
    for (auto _ : state) {
        drawFrame(s);
        cpuMs += s->renderer->getFrameStats().frameTimeMs;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    // Draw calls and quads describe the last frame only, while the CPU time is averaged over all
    // iterations.
    state.counters["draw_calls"] = double(s->renderer->getFrameStats().drawCalls);
    state.counters["quads"] = double(s->renderer->getFrameStats().quads);
    state.counters["renderer_cpu_ms"] = cpuMs / double(state.iterations());
}
BENCHMARK(BM_Render2000SpritesCpu)->Unit(benchmark::kMillisecond);

// Whole frames including the software rasteriser (llvmpipe here; a GPU elsewhere).
void BM_Render2000SpritesFinished(benchmark::State& state) {
    Stage* s = stage();
    if (!s->renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    for (auto _ : state) {
        drawFrame(s);
        // Inside the timed region, so each iteration waits until GL has completed the frame.
        glFinish();
    }
    state.counters["draw_calls"] = double(s->renderer->getFrameStats().drawCalls);
}
BENCHMARK(BM_Render2000SpritesFinished)->Unit(benchmark::kMillisecond);

// The renderer alone: 2000 ready-made quads handed in one at a time, as sprites do.
void BM_Submit2000Quads(benchmark::State& state) {
    Stage* s = stage();
    if (!s->renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    std::vector<Quad> quads;
    Sprite* first = static_cast<Sprite*>(s->root->getChildren()[0]);
    // Transforms and quads are computed once here, which leaves only submission to be timed.
    for (Node* n : s->root->getChildren())
        quads.push_back(static_cast<Sprite*>(n)->makeQuad(n->nodeToParentTransform(), 255));
    for (auto _ : state) {
        s->renderer->beginFrame(Rect(0, 0, 800, 480), Size(800, 480), Color4F(0, 0, 0, 1));
        // The first sprite's texture serves for every quad because all sprites share one sheet.
        for (const Quad& q : quads)
            s->renderer->drawQuads(first->getTexture(), BlendMode::Premultiplied, &q, 1);
        s->renderer->endFrame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = double(s->renderer->getFrameStats().drawCalls);
}
BENCHMARK(BM_Submit2000Quads)->Unit(benchmark::kMillisecond);

}  // namespace

// One frame of the engine with 2000 sprites: the update half (actions, then per-frame updates
// and interval callbacks through the Director's scheduler), the tree visit with the null renderer,
// and the whole mainLoop frame.

#include <benchmark/benchmark.h>
#include <engine/Action.h>
#include <engine/Actions.h>
#include <engine/Director.h>
#include <engine/Renderer.h>
#include <engine/Scene.h>
#include <engine/Scheduler.h>
#include <engine/Sprite.h>
#include <engine/Texture2D.h>

#include <vector>

using namespace engine;

namespace {

constexpr int kNodes = 2000;
constexpr float kDt = 1.f / 60.f;

// A sprite that drifts a little every frame, as game items do in their per-frame update.
class Drifter : public Sprite {
public:
    void update(float dt) override { setPosition(getPositionX() + dt, getPositionY()); }
};

Texture2D* sheetTexture() {
    static Texture2D* texture = [] {
        std::vector<uint8_t> pixels(64 * 64 * 4, 255);
        Texture2D* t = Texture2D::createWithRGBA(64, 64, pixels.data());
        t->retain();
        return t;
    }();
    return texture;
}

// A running scene of kNodes sprites in 20 layers of 100, each sprite with a per-frame update, every
// tenth also with an interval callback and a running action.
Scene* buildScene() {
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(1920, 1080);
    director->setDesignResolutionSize(800, 480, ResolutionPolicy::NoBorder);
    Scene* scene = Scene::create();
    for (int l = 0; l < kNodes / 100; ++l) {
        Layer* layer = Layer::create();
        scene->addChild(layer, l);
        for (int i = 0; i < 100; ++i) {
            auto* s = new Drifter();
            s->initWithTexture(sheetTexture(), Rect(0, 0, 16, 16));
            s->setPosition(static_cast<float>((l * 37 + i * 11) % 800), static_cast<float>((i * 7) % 480));
            s->setRotation(static_cast<float>(i));
            layer->addChild(s, i % 3);
            s->release();
            s->scheduleUpdate();
            if (i % 10 == 0) {
                s->schedule(
                    "tick", [](float) {}, 0.1f);
                s->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
            }
        }
    }
    director->runWithScene(scene);
    director->mainLoop(kDt);  // settles the autorelease pool
    return scene;
}

void BM_FrameUpdate2000(benchmark::State& state) {
    buildScene();
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->getActionManager()->update(kDt);
        director->getScheduler()->update(kDt);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
    director->reset();
}
BENCHMARK(BM_FrameUpdate2000);

void BM_TreeVisit2000(benchmark::State& state) {
    Scene* scene = buildScene();
    NullRenderer renderer;
    for (auto _ : state) {
        renderer.beginFrame(Rect(0, 0, 1920, 1080), Size(800, 480), Color4F());
        scene->visit(renderer, AffineTransform::identity(), 255);
        renderer.endFrame();
    }
    state.counters["quads"] = renderer.getFrameStats().quads;
    state.counters["drawCalls"] = renderer.getFrameStats().drawCalls;
    state.SetItemsProcessed(state.iterations() * kNodes);
    Director::getInstance()->reset();
}
BENCHMARK(BM_TreeVisit2000);

void BM_MainLoop2000(benchmark::State& state) {
    buildScene();
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(kDt);
    state.SetItemsProcessed(state.iterations() * kNodes);
    director->reset();
}
BENCHMARK(BM_MainLoop2000);

}  // namespace

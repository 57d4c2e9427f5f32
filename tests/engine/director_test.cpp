// The Director: design resolution and the fill policy, the order of one frame, scene replacement
// with and without a fade, input queued by the host, the back key, pause and stopped frames.

#include <engine/Action.h>
#include <engine/Director.h>
#include <engine/Renderer.h>
#include <engine/Scene.h>
#include <engine/Touch.h>
#include <engine/Transition.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "scene_support.h"

using namespace engine;
using scene_test::Journal;
using scene_test::JScene;
using scene_test::make;
using scene_test::only;

namespace {

class DirectorTest : public scene_test::DirectorFixture {};

// Queues one finger event in surface pixels, with y counted down from the top. Nothing is
// delivered here: the layers hear it when the next frame runs.
void queueTouch(TouchPhase phase, int id, Vec2 pixel) {
    Director::getInstance()->queueTouches(static_cast<int>(phase), {id}, {pixel});
}

// A layer that journals its input and its per-frame update.
class InputLayer : public Layer {
public:
    // Listens for touches, the back key and updates from construction on, though input arrives
    // only while the layer is in the running scene. A test that wants less switches it off
    // afterwards. The journal is borrowed and must outlive the layer.
    InputLayer(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {
        init();
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        scheduleUpdate();
    }
    bool onTouchBegan(Touch* t) override {
        m_journal->push_back(m_name + ":began");
        // Copies the touch, so a test can read its positions after the frame that delivered it.
        last = *t;
        // Claims the finger. The tests rely on this to see the later moved, ended or cancelled
        // events for it.
        return true;
    }
    void onTouchMoved(Touch* t) override {
        m_journal->push_back(m_name + ":moved");
        last = *t;
    }
    void onTouchEnded(Touch* t) override {
        m_journal->push_back(m_name + ":ended");
        last = *t;
    }
    void onTouchCancelled(Touch*) override { m_journal->push_back(m_name + ":cancelled"); }
    void onBackKey() override { m_journal->push_back(m_name + ":back"); }
    void update(float) override { m_journal->push_back(m_name + ":update"); }
    Touch last;

private:
    Journal* m_journal;
    std::string m_name;
};

// Journals each step and never reports itself done, so it stays active for as long as its node
// runs it and marks where actions fall within a frame.
class JournalAction : public Action {
public:
    explicit JournalAction(Journal* journal) : m_journal(journal) {}
    Action* clone() const override { return new JournalAction(m_journal); }
    bool isDone() const override { return false; }
    void step(float) override { m_journal->push_back("action"); }

private:
    Journal* m_journal;
};

// Writes "released" when destroyed. Autoreleased during a frame, it shows the moment at which the
// pool is drained.
class Tracked : public Ref {
public:
    explicit Tracked(Journal* journal) : m_journal(journal) {}
    ~Tracked() override { m_journal->push_back("released"); }

private:
    Journal* m_journal;
};

// The null renderer, keeping the quads of the last frame.
class KeepingRenderer : public NullRenderer {
public:
    void beginFrame(const Rect& viewport, const Size& design, const Color4F& clear) override {
        // Emptied at the start of a frame and not at its end, so a test can inspect the quads
        // after the frame has finished.
        quads.clear();
        textures.clear();
        lastViewport = viewport;
        // The base class still gets the call, here and in drawQuads, so that getFrameStats keeps
        // counting.
        NullRenderer::beginFrame(viewport, design, clear);
    }
    void drawQuads(Texture2D* texture, BlendMode blend, const Quad* q, size_t count) override {
        quads.insert(quads.end(), q, q + count);
        // Adds the texture once per quad, which keeps textures[i] paired with quads[i] even when
        // one call draws several.
        textures.insert(textures.end(), count, texture);
        NullRenderer::drawQuads(texture, blend, q, count);
    }
    std::vector<Quad> quads;
    std::vector<Texture2D*> textures;
    Rect lastViewport;
};

}  // namespace

TEST_F(DirectorTest, FillPolicyCoversTheScreenWithOneScaleAndCentresTheDesignArea) {
    struct Case {
        const char* name;
        float frameW, frameH;
        ResolutionPolicy policy;
        float scale;
        Size visible;
        Vec2 origin;
    };
    // NoBorder takes the larger of the two ratios and ShowAll the smaller. For 1920 x 1080 the
    // ratios are 1920/800 = 2.4 and 1080/480 = 2.25. NoBorder picks 2.4, which leaves 1080/2.4 =
    // 450 of the 480 design points visible, and half of the missing 30 gives the origin y of 15.
    // For 1024 x 768 they are 1.28 and 1.6: NoBorder shows 1024/1.6 = 640 points across from x =
    // 80, while ShowAll at 1.28 shows the full area.
    const Case cases[] = {
        {"16:9 no border", 1920, 1080, ResolutionPolicy::NoBorder, 2.4f, {800, 450}, {0, 15}},
        {"4:3 no border", 1024, 768, ResolutionPolicy::NoBorder, 1.6f, {640, 480}, {80, 0}},
        {"same shape", 1600, 960, ResolutionPolicy::NoBorder, 2.f, {800, 480}, {0, 0}},
        {"4:3 show all", 1024, 768, ResolutionPolicy::ShowAll, 1.28f, {800, 480}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director()->setFrameSize(c.frameW, c.frameH);
        director()->setDesignResolutionSize(800, 480, c.policy);
        EXPECT_EQ(director()->getWinSize(), Size(800, 480));
        EXPECT_NEAR(director()->getScaleX(), c.scale, 1e-4f);
        EXPECT_NEAR(director()->getScaleY(), c.scale, 1e-4f);
        const Size visible = director()->getVisibleSize();
        const Vec2 origin = director()->getVisibleOrigin();
        EXPECT_NEAR(visible.width, c.visible.width, 1e-3f);
        EXPECT_NEAR(visible.height, c.visible.height, 1e-3f);
        EXPECT_NEAR(origin.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(origin.y, c.origin.y, 1e-3f);
        // The surface's corners land on the corners of the visible part of the design area.
        const Vec2 topLeft = director()->convertToGL(Vec2(0, 0));
        const Vec2 bottomRight = director()->convertToGL(Vec2(c.frameW, c.frameH));
        // ShowAll is left out because its surface corners can lie outside the design area:
        // 768/1.28 = 600 points of height are more than the 480 designed. The y values also check
        // the flip, since pixel row 0 must map to the top of the visible part.
        if (c.policy == ResolutionPolicy::NoBorder) {
            EXPECT_NEAR(topLeft.x, origin.x, 1e-3f);
            EXPECT_NEAR(topLeft.y, origin.y + visible.height, 1e-3f);
            EXPECT_NEAR(bottomRight.x, origin.x + visible.width, 1e-3f);
            EXPECT_NEAR(bottomRight.y, origin.y, 1e-3f);
        }
    }
    // A 16:9 surface draws the 800 x 480 area into a centred viewport taller than the surface.
    auto renderer = std::make_unique<KeepingRenderer>();
    // The Director takes ownership of the renderer, so this plain pointer is kept to look inside
    // it and is valid while that renderer stays installed.
    KeepingRenderer* keep = renderer.get();
    director()->setRenderer(std::move(renderer));
    director()->setFrameSize(1920, 1080);
    director()->setDesignResolutionSize(800, 480, ResolutionPolicy::NoBorder);
    frames(1);
    EXPECT_NEAR(keep->lastViewport.origin.x, 0, 1e-3f);
    // The design height becomes 480 * 2.4 = 1152 pixels on a 1080 pixel surface, so the viewport
    // starts at (1080 - 1152) / 2 = -36 and overhangs equally at both ends.
    EXPECT_NEAR(keep->lastViewport.origin.y, -36, 1e-3f);
    EXPECT_NEAR(keep->lastViewport.size.width, 1920, 1e-3f);
    EXPECT_NEAR(keep->lastViewport.size.height, 1152, 1e-3f);
}

TEST_F(DirectorTest, OneFrameRunsInputActionsUpdatesSceneChangeDrawThenDrainsThePool) {
    auto* scene = make<JScene>(&journal, "old");
    auto* layer = make<InputLayer>(&journal, "layer");
    scene->addChild(layer);
    director()->runWithScene(scene);
    auto* action = new JournalAction(&journal);
    scene->runAction(action);
    // Gives up the reference that came from new. From here on the running action is kept alive by
    // the engine alone.
    action->release();
    auto* next = make<JScene>(&journal, "new");
    next->retain();
    frames(1);  // let the new scene's autorelease go; `next` is held here

    // The update priorities fix the order under test: the scene at -1 goes first, the layer at its
    // default next, and the hook at 10 last.
    scene->scheduleUpdate(-1);
    journal.clear();
    queueTouch(TouchPhase::Began, 1, Vec2(10, 10));
    // Acts from inside the update phase. It leaves an autoreleased object in the pool and asks for
    // a new scene, so the journal shows that both take effect later in the same frame.
    struct Hook : Node {
        Journal* journal;
        Scene* next;
        void update(float) override {
            (new Tracked(journal))->autorelease();
            Director::getInstance()->replaceScene(next);
        }
    };
    auto* hook = make<Hook>();
    hook->journal = &journal;
    hook->next = next;
    layer->addChild(hook);
    hook->scheduleUpdate(10);
    frames(1);
    // The Director holds the scene as the running one by now, so the test's own reference can go
    // before the last check.
    next->release();

    // The finger is still down when the scene changes, so the layer hears a cancel before the old
    // scene exits. There is no "old:draw", because the change comes before drawing, and "released"
    // is last because the pool is drained after the draw.
    const Journal expected{"layer:began",     "action",   "old:update",  "layer:update",
                           "layer:cancelled", "old:exit", "old:cleanup", "new:enter",
                           "new:entered",     "new:draw", "released"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(director()->getRunningScene(), next);
}

TEST_F(DirectorTest, ReplacingASceneWaitsForTheFrameAndEndsTheOldOne) {
    auto* first = make<JScene>(&journal, "first");
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    // With no scene running yet, the first one enters at once and does not wait for a frame.
    EXPECT_EQ(journal, (Journal{"first:enter", "first:entered"}));

    bool ticked = false;
    first->schedule("tick", [&](float) { ticked = true; });
    // Keeps the old scene alive past its replacement, so that its state can still be examined
    // below.
    first->retain();
    auto* second = make<JScene>(&journal, "second");
    journal.clear();
    director()->replaceScene(second);
    // replaceScene only records the request. Until the next frame the old scene stays the running
    // one and the new one is reported as pending.
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(director()->getNextScene(), second);
    EXPECT_TRUE(journal.empty());

    frames(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    // The old scene is fully exited and cleaned up before the new one enters, and the new one is
    // drawn in that same frame.
    EXPECT_EQ(journal,
              (Journal{"first:exit", "first:cleanup", "second:enter", "second:entered", "second:draw"}));
    EXPECT_FALSE(first->isRunning());
    // The cleanup dropped the scheduled callback, even though the scene object itself still
    // exists.
    EXPECT_FALSE(first->isScheduled("tick"));
    EXPECT_EQ(first->getReferenceCount(), 1u);  // the Director let it go
    first->release();
    (void)ticked;
}

TEST_F(DirectorTest, FadeTransitionHandsOverAtTheMiddleAndRunsTheNewSceneAtTheEnd) {
    const float dt = 0.125f;  // exact in binary: the middle and the end fall on frames 5 and 9
    auto* oldScene = make<JScene>(&journal, "old");
    oldScene->retain();  // the fade lets it go at the middle
    auto* oldLayer = make<InputLayer>(&journal, "oldLayer");
    oldScene->addChild(oldLayer);
    director()->runWithScene(oldScene);
    auto* newScene = make<JScene>(&journal, "new");
    auto* newLayer = make<InputLayer>(&journal, "newLayer");
    newScene->addChild(newLayer);

    // The fade takes over during frame 1 without advancing, so frame n shows it at (n - 1) * 0.125
    // seconds: 0.25 at frame 3, 0.5 at frame 5, 0.75 at frame 7 and 1 at frame 9. The frame counts
    // below follow from this.
    TransitionFade* fade = TransitionFade::create(1.f, newScene, Color3B(255, 0, 0));
    fade->retain();
    director()->replaceScene(fade);
    queueTouch(TouchPhase::Began, 1, Vec2(100, 100));  // held on the old scene as the fade starts
    journal.clear();
    frames(1, dt);
    EXPECT_EQ(director()->getRunningScene(), fade);
    // Input is handled before the scene change, so the old layer still gets the touch and one
    // update, then a cancel as the fade takes over. The old scene is not exited yet: the fade goes
    // on drawing it.
    EXPECT_EQ(journal, (Journal{"oldLayer:began", "oldLayer:update", "oldLayer:cancelled", "old:draw"}));
    EXPECT_TRUE(oldScene->isRunning());
    EXPECT_FALSE(newScene->isRunning());

    // During the fade neither scene hears touches or the back key.
    queueTouch(TouchPhase::Began, 2, Vec2(100, 100));
    director()->queueBackKey();
    frames(2, dt);
    // The veil becomes opaque over the first half, so at 0.25 of the whole its opacity is 0.25 * 2
    // * 255 = 127.5, rounded to 128.
    EXPECT_EQ(fade->getVeilOpacity(), 128);  // a quarter through: half way to the colour
    EXPECT_FALSE(fade->isShowingInScene());
    frames(2, dt);
    // At the middle the veil is opaque and hides the swap: the old scene has stopped and the new
    // one runs, while the fade remains the Director's running scene.
    EXPECT_TRUE(fade->isShowingInScene());
    EXPECT_EQ(fade->getVeilOpacity(), 255);
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_TRUE(newScene->isRunning());
    EXPECT_EQ(director()->getRunningScene(), fade);
    // Finger 2 lifts and finger 3 goes down while the new scene is already showing. Neither may
    // reach its layer before the fade ends.
    queueTouch(TouchPhase::Ended, 2, Vec2(100, 100));
    queueTouch(TouchPhase::Began, 3, Vec2(100, 100));
    frames(2, dt);
    // At 0.75 the veil is half way back to clear, the mirror image of frame 3.
    EXPECT_EQ(fade->getVeilOpacity(), 128);
    frames(2, dt);
    EXPECT_EQ(director()->getRunningScene(), newScene);
    EXPECT_FALSE(fade->isRunning());

    // The old scene is drawn in frames 1 to 4 and exits in frame 5, before that frame draws, hence
    // four draws.
    EXPECT_EQ(only(journal, "old:"),
              (Journal{"old:draw", "old:draw", "old:draw", "old:draw", "old:exit", "old:cleanup"}));
    const Journal newEvents = only(journal, "new:");
    ASSERT_GE(newEvents.size(), 2u);
    EXPECT_EQ(newEvents.front(), "new:enter");
    // The new scene enters at the middle and gets "entered" separately. Each must come exactly
    // once, so the handover at the end may not enter it again.
    EXPECT_EQ(std::count(newEvents.begin(), newEvents.end(), "new:enter"), 1);
    EXPECT_EQ(std::count(newEvents.begin(), newEvents.end(), "new:entered"), 1);
    EXPECT_EQ(only(journal, "oldLayer:b"), (Journal{"oldLayer:began"}));  // frame 1, before the fade
    // The filter "newLayer:b" catches both "began" and "back", so the back key queued during the
    // fade is covered along with the touches.
    EXPECT_TRUE(only(journal, "newLayer:b").empty());
    EXPECT_TRUE(only(journal, "newLayer:e").empty());

    // Afterwards the new scene takes touches again; the finger that went down mid-fade stays ignored.
    journal.clear();
    queueTouch(TouchPhase::Ended, 3, Vec2(100, 100));
    queueTouch(TouchPhase::Began, 4, Vec2(100, 100));
    director()->queueBackKey();
    frames(1, dt);
    // Finger 3 ends here but never began on this layer, so no "ended" appears. The new touch and
    // the back key both arrive before the update.
    EXPECT_EQ(only(journal, "newLayer:"), (Journal{"newLayer:began", "newLayer:back", "newLayer:update"}));
    // One reference is left, the test's own: the Director and the fade have both let the old scene
    // go.
    EXPECT_EQ(oldScene->getReferenceCount(), 1u);
    oldScene->release();
    fade->release();
}

TEST_F(DirectorTest, AFadeReplacedMidwayLetsBothOfItsScenesGo) {
    director()->runWithScene(make<JScene>(&journal, "a"));
    auto* b = make<JScene>(&journal, "b");
    b->retain();
    director()->replaceScene(TransitionFade::create(1.f, b));
    // Six frames bring the fade to 0.625, past the handover at 0.5 but short of the end.
    frames(6, 0.125f);  // past the middle: b has entered
    EXPECT_TRUE(b->isRunning());
    auto* c = make<JScene>(&journal, "c");
    director()->replaceScene(c);
    frames(1, 0.125f);
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_FALSE(b->isRunning());
    // The scene was drawn in frames 5 and 6 and then left. It has no "b:entered", because that
    // belongs to the end of a fade and this one was cut short.
    EXPECT_EQ(only(journal, "b:"), (Journal{"b:enter", "b:draw", "b:draw", "b:exit", "b:cleanup"}));
    EXPECT_EQ(b->getReferenceCount(), 1u);
    b->release();
    // A fade holds back touches while it runs. One that is broken off must still turn dispatching
    // on again, or the next scene would hear none.
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
}

TEST_F(DirectorTest, AskingForAFadesIncomingSceneEarlyTakesItOverIntact) {
    director()->runWithScene(Scene::create());
    auto* b = make<JScene>(&journal, "b");
    int ticks = 0;
    b->schedule("tick", [&](float) { ++ticks; });
    director()->replaceScene(TransitionFade::create(1.f, b));
    frames(6, 0.125f);
    // By now the scene is already running inside the fade, and the test holds no reference of its
    // own. The Director has to take it over before the fade lets it go.
    director()->replaceScene(b);
    frames(1, 0.125f);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(b->isRunning());
    const int before = ticks;
    frames(1, 0.125f);
    // The callback scheduled before the fade still fires, and once per frame. A cleanup during the
    // takeover would have removed it.
    EXPECT_EQ(ticks, before + 1);
    // The filter "b:e" also matches "b:exit", so this shows that the scene entered once, finished
    // entering and never left.
    EXPECT_EQ(only(journal, "b:e"), (Journal{"b:enter", "b:entered"}));
}

TEST_F(DirectorTest, TheBackKeyReachesEachLayerOnceLatestFirst) {
    Scene* scene = Scene::create();
    auto* under = make<InputLayer>(&journal, "under");
    auto* over = make<InputLayer>(&journal, "over");
    auto* off = make<InputLayer>(&journal, "off");
    // The constructor switched the back key on, so this layer is in the running scene but must
    // stay silent.
    off->setKeypadEnabled(false);
    scene->addChild(under);
    scene->addChild(over);
    scene->addChild(off);
    make<InputLayer>(&journal, "elsewhere");  // in no running scene
    director()->runWithScene(scene);

    director()->queueBackKey();
    EXPECT_TRUE(only(journal, "over:back").empty());  // waits for the frame
    frames(1);
    Journal backs;
    for (const std::string& e : journal) {
        if (e.find(":back") != std::string::npos) backs.push_back(e);
    }
    // The layer added later is asked first, and handling the key there does not stop it from
    // reaching the one below.
    EXPECT_EQ(backs, (Journal{"over:back", "under:back"}));
    // Two more frames show that the queued key was used up and is not delivered again.
    frames(2);
    size_t count = 0;
    for (const std::string& e : journal) count += e.find(":back") != std::string::npos;
    EXPECT_EQ(count, 2u);
}

TEST_F(DirectorTest, QueuedTouchesAreConvertedToDesignPointsAndTrackedPerFinger) {
    director()->setFrameSize(1600, 960);
    director()->setDesignResolutionSize(800, 480, ResolutionPolicy::NoBorder);
    Scene* scene = Scene::create();
    auto* layer = make<InputLayer>(&journal, "layer");
    scene->addChild(layer);
    director()->runWithScene(scene);

    queueTouch(TouchPhase::Began, 7, Vec2(100, 760));
    EXPECT_TRUE(journal.empty());
    frames(1);
    EXPECT_EQ(journal.front(), "layer:began");  // before the frame's updates
    // The scale is 1600/800 = 2, so pixel (100, 760) becomes x = 100/2 = 50 and y = (960 - 760)/2
    // = 100, measured from the bottom.
    EXPECT_EQ(layer->last.getLocation(), Vec2(50, 100));

    queueTouch(TouchPhase::Moved, 7, Vec2(300, 560));
    queueTouch(TouchPhase::Moved, 7, Vec2(400, 560));
    queueTouch(TouchPhase::Ended, 7, Vec2(400, 560));
    journal.clear();
    frames(1);
    // Two moves of the same finger within one frame are delivered separately and in order, not
    // merged into one.
    EXPECT_EQ(journal, (Journal{"layer:moved", "layer:moved", "layer:ended", "layer:update"}));
    // The finger lifts where the second move left it, (400, 560) in pixels or (200, 200) in design
    // points, so that is its previous location. The start location still dates from the first
    // touch, one frame earlier.
    EXPECT_EQ(layer->last.getPreviousLocation(), Vec2(200, 200));
    EXPECT_EQ(layer->last.getStartLocation(), Vec2(50, 100));

    // Unknown phases, mismatched lists and positions that are not finite do no harm.
    director()->queueTouches(9, {1}, {Vec2(0, 0)});
    // Wrong in two ways at once: two ids come with a single position, and that position has a NaN
    // coordinate.
    director()->queueTouches(0, {1, 2}, {Vec2(std::nanf(""), 0)});
    journal.clear();
    frames(1);
    // The update still runs, so the bad input was dropped without upsetting the rest of the frame.
    EXPECT_EQ(journal, (Journal{"layer:update"}));
}

TEST_F(DirectorTest, PauseHoldsUpdatesButStillDrawsAndStoppedAnimationRunsNoFrames) {
    Scene* scene = Scene::create();
    auto* layer = make<InputLayer>(&journal, "layer");
    scene->addChild(layer);
    scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255)));
    director()->runWithScene(scene);

    director()->pause();
    frames(3);
    EXPECT_TRUE(only(journal, "layer:update").empty());
    // Drawing goes on during the pause. The colour layer is the only thing in the scene that
    // draws, so the frame holds one quad.
    EXPECT_EQ(director()->getRenderer()->getFrameStats().quads, 1u);
    director()->resume();
    frames(1);
    EXPECT_EQ(only(journal, "layer:update").size(), 1u);

    const unsigned before = director()->getTotalFrames();
    director()->stopAnimation();
    frames(3);
    // Calls the loop directly as well, to show that it is the Director that refuses to run a frame
    // while stopped.
    director()->mainLoop();
    EXPECT_EQ(director()->getTotalFrames(), before);
    director()->startAnimation();
    director()->mainLoop();
    EXPECT_EQ(director()->getTotalFrames(), before + 1);
    EXPECT_EQ(director()->getDeltaTime(), 0.f);  // no time passes across the stop
    director()->mainLoop();
    // This delta comes from the real clock, and two loops can follow each other within its
    // resolution, so zero has to be allowed.
    EXPECT_GE(director()->getDeltaTime(), 0.f);
}

TEST_F(DirectorTest, AColourLayerDrawsOneUntexturedPremultipliedQuadOverTheWindow) {
    auto renderer = std::make_unique<KeepingRenderer>();
    KeepingRenderer* keep = renderer.get();
    director()->setRenderer(std::move(renderer));
    Scene* scene = Scene::create();
    LayerColor* veil = LayerColor::create(Color4B(200, 100, 0, 128));
    // No size was given, so the layer takes the design size of the window.
    EXPECT_EQ(veil->getContentSize(), Size(800, 480));
    scene->addChild(veil);
    director()->runWithScene(scene);
    frames(1);
    // Asserted because the lines below index into the lists.
    ASSERT_EQ(keep->quads.size(), 1u);
    EXPECT_EQ(keep->textures[0], nullptr);
    EXPECT_EQ(keep->getFrameStats().drawCalls, 1u);
    const Quad& q = keep->quads[0];
    EXPECT_EQ(q.bl.position, Vec2(0, 0));
    EXPECT_EQ(q.tr.position, Vec2(800, 480));
    // The colour is multiplied by the opacity before it reaches the renderer: 200 * 128/255 is
    // about 100.4 and gives 100, and 100 * 128/255 is about 50.2 and gives 50. The alpha stays
    // 128.
    EXPECT_EQ(q.tl.color, Color4B(100, 50, 0, 128));
}

namespace {

// A layer that asks for a scene change when a finger lifts on it.
class LeavingLayer : public InputLayer {
public:
    // The next scene is kept as a plain pointer without a reference, so the test that creates this
    // layer has to keep that scene alive.
    LeavingLayer(Journal* journal, Scene* next) : InputLayer(journal, "leaving"), m_next(next) {}
    void onTouchEnded(Touch* t) override {
        // Journals the touch first, so the request for a new scene comes after this "ended" is on
        // record.
        InputLayer::onTouchEnded(t);
        Director::getInstance()->replaceScene(m_next);
    }

private:
    Scene* m_next;
};

TEST_F(DirectorTest, AScreenThatAsksForASceneChangeHearsNoFurtherTouches) {
    auto* scene = make<JScene>(&journal, "old");
    auto* next = make<JScene>(&journal, "new");
    next->retain();
    auto* layer = make<LeavingLayer>(&journal, next);
    scene->addChild(layer);
    director()->runWithScene(scene);
    frames(1);
    journal.clear();
    // Two fingers in one event, then another finger's tap in the same frame.
    queueTouch(TouchPhase::Began, 1, Vec2(10, 10));
    director()->queueTouches(static_cast<int>(TouchPhase::Began), {2}, {Vec2(20, 20)});
    director()->queueTouches(static_cast<int>(TouchPhase::Ended), {1, 2}, {Vec2(10, 10), Vec2(20, 20)});
    queueTouch(TouchPhase::Began, 3, Vec2(30, 30));
    queueTouch(TouchPhase::Ended, 3, Vec2(30, 30));
    frames(1);
    const Journal touches = only(journal, "leaving:");
    // Fingers 1 and 2 both went down, giving two "began". Lifting finger 1 asks for the new scene,
    // and from then on the layer hears neither the lift of finger 2 in the same event nor the
    // whole tap of finger 3.
    EXPECT_EQ(std::count(touches.begin(), touches.end(), "leaving:ended"), 1)
        << ::testing::PrintToString(touches);
    EXPECT_EQ(std::count(touches.begin(), touches.end(), "leaving:began"), 2)
        << ::testing::PrintToString(touches);
    EXPECT_EQ(director()->getRunningScene(), next);

    // The new scene takes touches as usual from the next frame on.
    auto* newLayer = make<InputLayer>(&journal, "newLayer");
    next->addChild(newLayer);
    journal.clear();
    queueTouch(TouchPhase::Began, 4, Vec2(10, 10));
    frames(1);
    // Touches are cut off just for the rest of the frame that asked for the change. If the block
    // outlasted it, the new scene would hear nothing.
    EXPECT_EQ(only(journal, "newLayer:b"), (Journal{"newLayer:began"}));
    next->release();
}

}  // namespace

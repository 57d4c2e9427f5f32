// The scene-graph node: drawing order, transforms and conversions, bounding boxes and hit tests,
// opacity, ownership and the enter/exit/cleanup lifecycle.

#include <engine/Action.h>
#include <engine/Director.h>
#include <engine/Node.h>
#include <engine/Renderer.h>

#include <cmath>

#include "scene_support.h"

using namespace engine;
using scene_test::JNode;
using scene_test::Journal;
using scene_test::JScene;
using scene_test::make;

namespace {

class NodeTest : public scene_test::DirectorFixture {};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Steps forever and counts its steps.
class CountingAction : public Action {
public:
    explicit CountingAction(int* steps) : m_steps(steps) {}
    Action* clone() const override { return new CountingAction(m_steps); }
    bool isDone() const override { return false; }
    void step(float) override { ++*m_steps; }

private:
    int* m_steps;
};

class Counted : public Node {
public:
    explicit Counted(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Counted() override { --*m_alive; }

private:
    int* m_alive;
};

}  // namespace

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrivalAndDrawnAroundTheParent) {
    auto* parent = make<JNode>(&journal, "parent");
    auto* a = make<JNode>(&journal, "a");
    auto* b = make<JNode>(&journal, "b");
    auto* c = make<JNode>(&journal, "c");
    auto* d = make<JNode>(&journal, "d");
    auto* e = make<JNode>(&journal, "e");
    parent->addChild(a, 2);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->addChild(d, -1);
    parent->addChild(e, 2);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a, e}));

    NullRenderer renderer;
    parent->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(journal, (Journal{"b:draw", "d:draw", "parent:draw", "c:draw", "a:draw", "e:draw"}));

    // A reordered child goes behind the others of its new z-order.
    parent->reorderChild(a, -1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c, e}));
    d->setZOrder(5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c, e, d}));

    // Invisible nodes skip their whole subtree.
    journal.clear();
    c->addChild(make<JNode>(&journal, "c.child"));
    c->setVisible(false);
    parent->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(journal, (Journal{"b:draw", "a:draw", "parent:draw", "e:draw", "d:draw"}));
}

TEST_F(NodeTest, NodeToParentTransformPlacesContentByPositionAnchorScaleAndClockwiseRotation) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Vec2 local, expected;
    };
    const Case cases[] = {
        {"anchor centre", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, false, {0, 0}, {90, 45}},
        {"anchor top right", {100, 50}, {1, 1}, {20, 10}, 1, 1, 0, false, {20, 10}, {100, 50}},
        {"clockwise 90", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {10, 0}, {0, -10}},
        {"clockwise 90 about anchor", {50, 50}, {0.5f, 0.5f}, {10, 10}, 1, 1, 90, false, {10, 5}, {50, 45}},
        {"scale x and y", {0, 0}, {0.5f, 0.5f}, {10, 10}, 2, 3, 0, false, {10, 10}, {10, 15}},
        {"ignored anchor", {10, 10}, {0.5f, 0.5f}, {20, 20}, 1, 1, 0, true, {0, 0}, {10, 10}},
        {"ignored anchor still turns about it",
         {10, 10},
         {0.5f, 0.5f},
         {20, 20},
         1,
         1,
         180,
         true,
         {0, 0},
         {30, 30}},
        {"negative scale mirrors", {0, 0}, {0.5f, 0.5f}, {10, 10}, -1, 1, 0, false, {0, 0}, {5, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(n->nodeToParentTransform().apply(c.local), c.expected);
    }
    // Values that are not finite keep the old ones.
    Node* n = Node::create();
    n->setPosition(3, 4);
    n->setPosition(std::nanf(""), 1);
    n->setRotation(INFINITY);
    n->setScale(std::nanf(""));
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    EXPECT_EQ(n->getRotation(), 0.f);
    EXPECT_EQ(n->getScaleX(), 1.f);
}

TEST_F(NodeTest, WorldAndNodeSpaceConversionsGoThroughEveryAncestor) {
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    child->setRotation(90);
    root->addChild(child);

    // The child's anchor sits at root-local (10, 0): world (120, 100).
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 100));
    expectNear(child->convertToWorldSpace(child->getAnchorPointInPoints()), Vec2(120, 100));
    // One point along the child's x axis turns clockwise to point down, twice as long in the world.
    expectNear(child->convertToWorldSpaceAR(Vec2(1, 0)), Vec2(120, 98));
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 98)), Vec2(1, 0));
    expectNear(child->convertToNodeSpace(Vec2(120, 100)), Vec2(5, 10));
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -7), Vec2(10, 20)}) {
        expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);
    }
    // Moving an ancestor moves the child's world transform (no stale cache).
    root->setPosition(0, 0);
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(20, 0));
}

TEST_F(NodeTest, BoundingBoxHoldsTheTransformedContentInParentSpace) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(50, 50);
    Rect box = n->boundingBox();
    EXPECT_EQ(box, Rect(45, 45, 10, 10));

    n->setRotation(45);
    box = n->boundingBox();
    const float half = 5.f * std::sqrt(2.f);
    EXPECT_NEAR(box.getMinX(), 50 - half, 1e-3f);
    EXPECT_NEAR(box.getMaxY(), 50 + half, 1e-3f);

    n->setRotation(0);
    n->setScaleX(-2);  // flipped: still a proper box
    box = n->boundingBox();
    EXPECT_NEAR(box.getMinX(), 40, 1e-3f);
    EXPECT_NEAR(box.size.width, 20, 1e-3f);
}

TEST_F(NodeTest, HitTestingInNodeSpaceFollowsRotation) {
    // A 100 x 10 bar turned upright inside a moved layer: a touch is inside when its point in the
    // bar's own space lies in the bar's content rectangle.
    Node* layer = Node::create();
    layer->setPosition(200, 100);
    Node* bar = Node::create();
    bar->setContentSize(Size(100, 10));
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setPosition(100, 100);
    bar->setRotation(90);
    layer->addChild(bar);
    auto hit = [&](Vec2 world) {
        const Size s = bar->getContentSize();
        return Rect(0, 0, s.width, s.height).containsPoint(bar->convertToNodeSpace(world));
    };
    EXPECT_TRUE(hit(Vec2(300, 200)));   // centre
    EXPECT_TRUE(hit(Vec2(300, 245)));   // near the top end of the upright bar
    EXPECT_FALSE(hit(Vec2(345, 200)));  // where the end would be, had it not turned
    EXPECT_FALSE(hit(Vec2(300, 260)));
    // The parent-space box gives the same answer for the upright bar.
    EXPECT_TRUE(bar->boundingBox().containsPoint(layer->convertToNodeSpace(Vec2(300, 245))));
    EXPECT_FALSE(bar->boundingBox().containsPoint(layer->convertToNodeSpace(Vec2(345, 200))));
}

TEST_F(NodeTest, DrawnOpacityCascadesOnlyFromParentsThatAskForIt) {
    auto* root = make<JNode>(nullptr, "root");
    auto* mid = make<JNode>(nullptr, "mid");
    auto* leaf = make<JNode>(nullptr, "leaf");
    root->addChild(mid);
    mid->addChild(leaf);
    mid->setOpacity(128);
    leaf->setOpacity(128);
    NullRenderer renderer;

    root->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(mid->drawnOpacity(), 128);
    EXPECT_EQ(leaf->drawnOpacity(), 128);  // mid does not cascade

    mid->setCascadeOpacityEnabled(true);
    root->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(leaf->drawnOpacity(), 64);

    mid->setOpacity(0);
    root->visit(renderer, AffineTransform::identity(), 255);
    EXPECT_EQ(leaf->drawnOpacity(), 0);
}

TEST_F(NodeTest, ParentsRetainChildrenAndReleaseThemOnRemovalAndDestruction) {
    int alive = 0;
    auto* parent = new Node();
    auto* kept = new Counted(&alive);
    auto* dropped = new Counted(&alive);
    parent->addChild(kept, 0, 7);
    parent->addChild(dropped);
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    kept->release();
    dropped->release();
    EXPECT_EQ(parent->getChildByTag(7), kept);
    EXPECT_EQ(kept->getParent(), parent);

    parent->removeChild(dropped);
    EXPECT_EQ(alive, 1);
    parent->addChild(parent->getChildByTag(7));  // already has a parent: refused, nothing changes
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    parent->release();
    EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, EnterAndExitPropagateAndGateScheduledUpdates) {
    RefPtr<JScene> scene(make<JScene>(&journal, "scene"));
    auto* child = make<JNode>(&journal, "child");
    child->scheduleUpdate();  // not running yet: registered but held
    scene->addChild(child);
    frames(1);
    EXPECT_TRUE(scene_test::only(journal, "child:update").empty());

    director()->runWithScene(scene.get());
    EXPECT_TRUE(child->isRunning());
    frames(2);
    EXPECT_EQ(scene_test::only(journal, "child:update").size(), 2u);

    // A grandchild added to the running tree enters at once.
    auto* late = make<JNode>(&journal, "late");
    journal.clear();
    child->addChild(late);
    EXPECT_EQ(journal, (Journal{"late:enter", "late:entered"}));
    EXPECT_TRUE(late->isRunning());

    // Removed without cleanup: paused; re-added: resumes.
    child->retain();
    scene->removeChild(child, false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(late->isRunning());
    journal.clear();
    frames(2);
    EXPECT_TRUE(scene_test::only(journal, "child:update").empty());
    scene->addChild(child);
    child->release();
    frames(1);
    EXPECT_EQ(scene_test::only(journal, "child:update").size(), 1u);

    // Removed with cleanup: callbacks and actions of the subtree are gone for good.
    int steps = 0;
    auto* action = new CountingAction(&steps);
    late->runAction(action);
    action->release();
    bool tick = false;
    late->schedule("tick", [&](float) { tick = true; });
    frames(1);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(tick);

    child->retain();
    journal.clear();
    scene->removeChild(child, true);
    EXPECT_EQ(journal, (Journal{"child:exit", "late:exit", "child:cleanup", "late:cleanup"}));
    EXPECT_EQ(late->numberOfRunningActions(), 0u);
    EXPECT_FALSE(late->isScheduled("tick"));
    scene->addChild(child);
    child->release();
    tick = false;
    journal.clear();
    frames(2);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(tick);
    EXPECT_TRUE(scene_test::only(journal, "child:update").empty());
}

TEST_F(NodeTest, RunActionOnANodeOutsideTheRunningSceneWaitsForItToEnter) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    int steps = 0;
    RefPtr<Node> n(Node::create());
    auto* action = new CountingAction(&steps);
    n->runAction(action);
    action->release();
    frames(2);
    EXPECT_EQ(steps, 0);
    scene->addChild(n.get());
    frames(2);
    EXPECT_EQ(steps, 2);
}

namespace {

// Removes its children from inside its per-frame update.
class Pruner : public Node {
public:
    void update(float) override {
        ++updates;
        removeAllChildrenWithCleanup(true);
    }
    int updates = 0;
};

class Counter : public Node {
public:
    void update(float) override { ++updates; }
    int updates = 0;
};

class SelfRemover : public Node {
public:
    void update(float) override {
        ++updates;
        removeFromParentAndCleanup(true);  // drops the last reference while running
        markSeen = true;
    }
    int updates = 0;
    bool markSeen = false;
};

}  // namespace

TEST_F(NodeTest, RemovingChildrenFromInsideAnUpdateIsSafe) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    auto* pruner = make<Pruner>();
    scene->addChild(pruner);
    pruner->scheduleUpdate(0);

    // The child's update comes later in the same frame; it was removed first, so it never runs.
    auto* counter = new Counter();
    pruner->addChild(counter);
    counter->scheduleUpdate(1);
    counter->release();  // only the parent holds it now

    auto* self = make<SelfRemover>();
    scene->addChild(self);
    self->scheduleUpdate(2);
    self->retain();

    frames(1);
    EXPECT_EQ(pruner->updates, 1);
    EXPECT_EQ(pruner->getChildrenCount(), 0u);
    EXPECT_EQ(self->updates, 1);
    EXPECT_TRUE(self->markSeen);
    EXPECT_EQ(self->getParent(), nullptr);
    frames(2);
    EXPECT_EQ(self->updates, 1);
    self->release();
}

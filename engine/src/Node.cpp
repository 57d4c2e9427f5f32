/*
 * The scene tree's base node: transform, ownership of children, lifecycle, and access to the
 * node's actions and scheduled callbacks. Setters store a value and mark the cached matrix stale;
 * nodeToParentTransform rebuilds it on demand, and the world conversions and visit multiply such
 * matrices along the tree. A parent retains a child from addChild until removal or its own
 * destruction, while the child points back without a reference. The running flag, set in onEnter
 * and cleared in onExit, decides whether an added child is entered at once and whether new actions
 * and callbacks start paused.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {

// Shared by all nodes, so a higher number means added or reordered later. It settles the order
// among children of equal z.
unsigned s_nextOrderOfArrival = 1;

constexpr float kPi = 3.14159265358979323846f;

// A snapshot of children that stays valid while callbacks add or remove children.
class RetainedChildren {
public:
    // The references keep a child's memory valid even if a sibling's callback removes it. It may
    // no longer belong to the parent by then, which is why the lifecycle loops check m_parent
    // again.
    explicit RetainedChildren(const std::vector<Node*>& children) : m_nodes(children) {
        for (Node* n : m_nodes) n->retain();
    }
    ~RetainedChildren() {
        for (Node* n : m_nodes) n->release();
    }
    // A copied snapshot would release nodes it had not retained.
    RetainedChildren(const RetainedChildren&) = delete;
    RetainedChildren& operator=(const RetainedChildren&) = delete;
    std::vector<Node*>::const_iterator begin() const { return m_nodes.begin(); }
    std::vector<Node*>::const_iterator end() const { return m_nodes.end(); }

private:
    std::vector<Node*> m_nodes;
};

bool finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A value that is not finite keeps the old one. Such values tend to come every frame (a broken
// body, a division by zero), so only the first few are logged.
bool accept(bool ok, const char* what) {
    // One counter serves all nodes and all properties, so at most eight lines are logged in total,
    // the eighth with the closing note.
    static int s_logged = 0;
    if (!ok && s_logged < 8) {
        ++s_logged;
        logError("Node: %s that is not finite ignored%s", what,
                 s_logged == 8 ? " (further ones not logged)" : "");
    }
    return ok;
}

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // A node may go without cleanup (removed with cleanup = false, then released): whatever the
    // scheduler and the action manager still hold for it must not outlive it.
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAll(this);
    // onExit leaves the target paused in both managers, so the resumes take that back as well.
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getActionManager()->resumeTarget(this);

    for (Node* child : m_children) {
        // A child retained elsewhere outlives this node and must not keep a pointer to it.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    if (m_userObject) m_userObject->release();
}

// ---- transform ----

void Node::setPosition(const Vec2& position) {
    // A NaN let in here would spread through the matrix to the world position of the whole
    // subtree.
    if (!accept(finite(position), "a position")) return;
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (!accept(finite(anchor), "an anchor point")) return;
    m_anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // An anchor of (0.5, 0.5) on a 100 by 40 node gives (50, 20).
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (!accept(std::isfinite(size.width) && std::isfinite(size.height), "a content size")) return;
    m_contentSize = size;
    // The size matters to the transform because the anchor is stored as a fraction of it.
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (!accept(std::isfinite(degrees), "a rotation")) return;
    m_rotation = degrees;
    markTransformDirty();
}

void Node::setScale(float scale) {
    if (!accept(std::isfinite(scale), "a scale")) return;
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    if (!accept(std::isfinite(scaleX), "a scale")) return;
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (!accept(std::isfinite(scaleY), "a scale")) return;
    m_scaleY = scaleY;
    markTransformDirty();
}

AffineTransform Node::nodeToParentTransform() const {
    // Only the matrix relative to the parent is cached. World matrices are multiplied afresh on
    // each request, so moving a parent leaves its children's caches valid.
    if (!m_transformDirty) return m_transform;
    // translate(position) * rotate(clockwise) * scale * translate(-anchor). When the anchor is ignored
    // for the position, the bottom-left corner of the unrotated content sits at the position, while
    // rotation and scale still turn about the anchor.
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = m_position;
    if (m_ignoreAnchorPointForPosition) origin += anchor;
    float c = 1.f, s = 0.f;
    if (m_rotation != 0.f) {
        const float radians = m_rotation * kPi / 180.f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    t.a = c * m_scaleX;
    // Positive angles turn clockwise with y pointing up: at 90 degrees and scale 1, a = 0 and b =
    // -1, so the direction (1, 0) becomes (0, -1).
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    // Chosen so that the anchor lands exactly on origin. With position (100, 50), anchor point
    // (10, 5), scale 2 and no rotation, tx = 100 - 20 = 80 and ty = 50 - 10 = 40, and the point
    // (10, 5) maps back to (100, 50).
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform is applied first and the
    // root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor instead of the bottom-left corner: with the anchor at (50, 20), the
    // local point (60, 25) becomes (10, 5).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::boundingBox() const {
    // In the parent's coordinates, and from this node's content size alone; children that reach
    // beyond it are not counted.
    return nodeToParentTransform().applyToRect(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

// ---- tree ----

void Node::addChild(Node* child) {
    // A null child is passed on with placeholder values so that the full overload can log it.
    // Otherwise the child keeps the z order and tag it already has.
    addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : -1);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : -1);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        logError("Node: addChild of a null node ignored");
        return;
    }
    // A node sits in one child list at a time, so it has to be removed from its old parent before
    // it can be added here.
    if (child->m_parent) {
        logError("Node: addChild of a node that already has a parent ignored");
        return;
    }
    // Starting at this node also catches an attempt to add a node to itself.
    for (const Node* p = this; p; p = p->m_parent) {
        if (p == child) {
            logError("Node: addChild would make a cycle; ignored");
            return;
        }
    }
    child->retain();
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = s_nextOrderOfArrival++;
    child->m_parent = this;
    // Appending keeps a sorted list sorted unless the last child has a higher z. After a last z of
    // 5, a new 5 needs no sort because it arrived later, while a new 3 does.
    if (!m_children.empty() && m_children.back()->m_zOrder > zOrder) m_childrenDirty = true;
    m_children.push_back(child);
    // In a running tree the child is entered right away; otherwise it waits for this node's own
    // onEnter.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // The invalid tag finds nothing, even if some children carry it. For other tags shared by
    // several children, the first in the current list order wins.
    if (tag == kNodeTagInvalid) return nullptr;
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    // Sorting is put off until someone needs the order. The caller gets the live list, so adding
    // or removing children while iterating over it invalidates the iterators.
    sortChildrenIfNeeded();
    return m_children;
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty) return;
    // std::sort does not keep equal elements in place, so the arrival number is needed to give
    // children of equal z a fixed order.
    std::sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder
                                          : a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // Reached when a callback below removes the same child again: it has left the list but still
    // has its parent pointer. Going on would release it twice.
    if (it == m_children.end()) return;
    // Out of the list first, so that callbacks running during onExit see the tree as it will be.
    m_children.erase(it);
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and callbacks paused by onExit are kept, and onEnter resumes
    // them if the node is added again.
    if (cleanup) child->cleanup();
    // Cleared only now, so the exit callbacks can still reach the parent, and addChild refuses the
    // node until its removal is complete.
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node: removeChildByTag(%d): no such child", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // After the swap the callbacks see an empty list. Children they add go into the new list and
    // survive this call.
    children.swap(m_children);
    m_childrenDirty = false;
    for (Node* child : children) {
        if (child->m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may be gone when the call returns;
    // touch no member after it.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    child->m_zOrder = zOrder;
    // A fresh number moves the child behind its equals in the list, so it is drawn after them even
    // when zOrder is unchanged.
    child->m_orderOfArrival = s_nextOrderOfArrival++;
    m_childrenDirty = true;
}

void Node::setZOrder(int zOrder) {
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        // Without a parent the value is only stored; the one-argument addChild uses it later.
        m_zOrder = zOrder;
    }
}

void Node::setUserObject(Ref* object) {
    // Retain before release, so that setting the same object again cannot destroy it in between.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the children are entered, so a child added from one of their callbacks is entered
    // by addChild itself. The m_running check in the loop then keeps it from entering twice.
    m_running = true;
    resumeSchedulerAndActions();
    RetainedChildren children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    RetainedChildren children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    RetainedChildren children(m_children);
    for (Node* child : children) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    m_running = false;
    RetainedChildren children(m_children);
    for (Node* child : children) {
        // Children that an earlier callback has already removed or taken out of the running state
        // are skipped.
        if (child->m_parent == this && child->m_running) child->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    RetainedChildren children(m_children);
    for (Node* child : children) child->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument starts the action paused while the node is not running; onEnter resumes
    // it.
    Director::getInstance()->getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // Only the action is passed, not this node, unlike the calls by tag, which are limited to this
    // target.
    if (action) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

unsigned Node::numberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(this);
}

// ---- scheduling ----
// Callbacks of a node that is not in a running scene are registered paused; onEnter resumes them.

void Node::scheduleUpdate(int priority) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!m_running) scheduler->pauseTarget(this);
    scheduler->scheduleUpdate(this, priority);
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> callback, float interval,
                    unsigned repeat, float delay) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!m_running) scheduler->pauseTarget(this);
    scheduler->schedule(this, key, std::move(callback), interval, repeat, delay);
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay) {
    // Uses the same keys as schedule, so unschedule and isScheduled work on it too.
    schedule(key, std::move(callback), 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    Director::getInstance()->getScheduler()->unscheduleAll(this);
}

void Node::pauseSchedulerAndActions() {
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    // Hiding a node hides its whole subtree, whatever the children's own flags say.
    if (!m_visible) return;
    const AffineTransform toWorld = parentToWorld * nodeToParentTransform();
    // Adding 127 rounds to the nearest value: opacity 200 under 150 gives (30000 + 127) / 255 =
    // 118, where plain division would give 117.
    const uint8_t drawn =
        static_cast<uint8_t>((static_cast<unsigned>(m_opacity) * parentOpacity + 127) / 255);
    // Without cascading the children start again from 255, so the opacity of nodes further up does
    // not reach them either.
    const uint8_t forChildren = m_cascadeOpacity ? drawn : 255;

    sortChildrenIfNeeded();
    // By index, re-reading the list: a child's draw may add children (appended, drawn this frame)
    // or remove some; each child is kept alive while it draws.
    size_t i = 0;
    // Children with negative z are drawn before the node and so lie behind it. The second loop
    // carries on from the same index.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        Node* child = m_children[i];
        child->retain();
        child->visit(renderer, toWorld, forChildren);
        child->release();
    }
    draw(renderer, toWorld, drawn);
    for (; i < m_children.size(); ++i) {
        Node* child = m_children[i];
        child->retain();
        child->visit(renderer, toWorld, forChildren);
        child->release();
    }
}

// Empty by default: a plain node only groups and transforms its children.
void Node::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) {
    (void)renderer;
    (void)nodeToWorld;
    (void)drawnOpacity;
}

}  // namespace engine

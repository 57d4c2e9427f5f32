#pragma once
// The scene-graph node: a 2D transform (position, anchor, scale, clockwise rotation in degrees),
// a content size, visibility, opacity and colour, a z-order and tag, children ordered by z-order
// then insertion, enter/exit/cleanup, node<->world conversion, actions and scheduled updates.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- transform ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }

    // Normalised (0..1) anchor; the point of the content that sits at the position.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // Scenes and layers place their bottom-left corner at the position, whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setScale(float scale);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const { return m_scaleX; }  // meaningful when x and y agree
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Parent space <- node space.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // As above, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned box of the transformed content).
    Rect boundingBox() const;

    // ---- look ----
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }
    // When on, children are drawn with their opacity multiplied by this node's drawn opacity.
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const;  // sorted by z-order, then insertion
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup = true);
    virtual void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return m_zOrder; }
    void setZOrder(int zOrder);  // reorders within the parent
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    Ref* getUserObject() const { return m_userObject; }
    void setUserObject(Ref* object);  // retained

    // ---- lifecycle ----
    bool isRunning() const { return m_running; }
    // Called when the node joins (leaves) a running scene; overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops actions and scheduled callbacks of this node and of every descendant.
    virtual void cleanup();

    // ---- actions ----
    Action* runAction(Action* action);  // the action is retained while it runs
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // ---- scheduling ----
    // Calls update(dt) every frame (lower priority first; equal priority in registration order).
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // Calls `callback(elapsed)` every `interval` seconds (0: every frame), `repeat` further times
    // after the first (forever when repeat is kRepeatForever), first after `delay`. The key names it.
    static constexpr unsigned kRepeatForever = 0xfffffffe;
    void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0.f,
                  unsigned repeat = kRepeatForever, float delay = 0.f);
    void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();  // interval callbacks and the per-frame update
    // Pauses (resumes) this node's scheduled callbacks and actions.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // ---- drawing ----
    // Draws this node and its children: children with negative z first, then the node, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity);
    // Draws only this node's own content; `nodeToWorld` maps content space to world (design) points.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity);

protected:
    void sortChildrenIfNeeded() const;
    void markTransformDirty() { m_transformDirty = true; }

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_rotation = 0.f;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_cascadeOpacity = false;

    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;  // retained
    mutable bool m_childrenDirty = false;
    int m_zOrder = 0;
    unsigned m_orderOfArrival = 0;
    int m_tag = -1;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;
    bool m_running = false;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    friend class Director;
};

constexpr int kNodeTagInvalid = -1;

}  // namespace engine

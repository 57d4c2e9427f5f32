#pragma once
// A level item with physics: one Box2D body with one fixture built from the shape properties, the
// marks that contacts and mechanisms set on it, the child items it owns, and the per-frame update
// that keeps the sprite on the body and carries out the marks (fire, black hole, teleport, respawn).

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "Geometry.h"
#include "VisioElement.h"

class Bomb;
class Bubble;
class FanDock;
class MirrorDock;
class Ragdoll;

class GameItem : public VisioElement {
public:
    static const float BURN_OUT_TIME;                   // 2 s from catching fire to destruction
    static const int FIRE_ANIM_FRAME_COUNT;             // 3
    static const float DISAPPEARING_TIME_IN_BLACKHOLE;  // 1 s
    static const float MIN_TELEPORT_INTERVAL;           // 1 s

    GameItem();
    // Deletes the children, destroys the body and releases the fire action.
    ~GameItem() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    virtual void Dismiss(int strength);
    virtual void CheckForSmallY();
    virtual void Reset();
    virtual void ApplyBlackHoleEffect(Ragdoll* ragdoll);
    virtual void DoTransport();
    virtual void InitBody(PropMap& props);
    virtual void InitFixture(PropMap& props);
    virtual void CreateFireAction();
    virtual void CreateJointForContainedItem();

    // ---- shape ----
    void InitContainsItem(PropMap& props);
    // Splits a vertex string at "," and appends the pieces.
    void GetShapeVertices(const std::string& text, std::vector<std::string>& out);
    // Fills a polygon (fewer than 9 vertices) or a chain loop from the pieces. False, with the shape
    // untouched, when Box2D would reject the outline; the problem is logged against the item.
    bool SetShapeVertices(const std::vector<std::string>& pieces, b2Shape& shape);

    b2Body* GetBody() const { return m_pBody; }

    // ---- recursive setters ----
    void SetOpacity(int opacity);
    void SetBodyType(b2BodyType type);
    void SetFriction(float friction);
    void ResetFilterContact(uint16 categoryBits);
    void ActiveBodies();
    void DeactiveBodies();
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float w);
    void SetGravityScale(float scale);

    // ---- hierarchy ----
    void AttachChildGameItem(GameItem* child);
    void RemoveChildGameItem(GameItem* child);
    void SetParentGameItem(GameItem* parent) { m_pParentGameItem = parent; }
    GameItem* GetParentGameItem() const { return m_pParentGameItem; }
    std::vector<GameItem*> GetChildGameItems() const { return m_ChildGameItems; }

    // ---- joints, held items, actions ----
    void CreateJointsForBubble(Bubble* bubble);
    GameItem* RemoveJointOnItem();
    void TriggerAction(std::string action, std::string targets);

    // ---- fire ----
    void SetUpFire();

    // ---- black hole ----
    bool ShouldBeInBlackHole(Ragdoll* ragdoll);
    void SetInBlackHoleStatus(b2Vec2 centre);
    void UpdateForRagdollBlackHole(float dt);

    // ---- teleport ----
    void Transport(MirrorDock* from, MirrorDock* to);
    bool ShouldTransportImmediately(MirrorDock* from);
    void UpdateVelocityForTransport(MirrorDock* from, MirrorDock* to);

    // ---- pushes ----
    void ApplyFanImpluse(float power, TLine line, FanDock* dock);
    void ApplyBombImpluse(Bomb* bomb);

    b2Body* m_pBody;
    b2Fixture* m_pFixture;
    std::vector<GameItem*> m_ChildGameItems;  // owned
    GameItem* m_pParentGameItem;
    bool m_bIsInBubble;
    bool m_bIsStuckInWeb;
    bool m_bCanBeStuck;
    bool m_bIsEmpty;
    bool m_bCatchFire;
    bool m_bCanBeInBlackHole;
    bool m_bCanBeBlown;
    bool m_bShouldEnterBlackHole;
    bool m_bIsInBlackHole;
    float m_fBlackHoleTime;
    bool m_bAutoReset;
    float m_fAutoResetInterval;
    float m_fAutoResetTimer;
    float m_fInitX;
    float m_fInitY;
    float m_fInitAngle;
    PropMap m_ItemProperties;
    engine::Action* m_pFireAction;  // retained
    bool m_bIsBurning;
    float m_fBurnTime;
    std::string m_strContainedItemName;
    bool m_bIsDismissed;
    b2Vec2 m_BlackHoleCenter;
    float m_fBlackHoleStartDistance;
    bool m_bShouldTransport;
    MirrorDock* m_pTransportFrom;
    MirrorDock* m_pTransportTo;
    float m_fTimeSinceTeleport;

protected:
    void UpdateForBurning(float dt);
    void UpdateForAutoReset(float dt);
    // The box of the item's width and height (never smaller than a couple of points).
    void SetAsItemBox(b2PolygonShape& shape) const;
};

// The item a fixture belongs to (its user data), or null.
GameItem* GameItemOfFixture(b2Fixture* fixture);
// The item of a body's first fixture, or null.
GameItem* GameItemOfBody(b2Body* body);

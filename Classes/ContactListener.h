#pragma once
// Every rule that starts with two things touching. The handlers run inside the world step, so they
// never create or destroy anything: they set marks and requests that the items carry out in their
// own updates after the step.

#include <box2d/box2d.h>

class GameItem;
class Ragdoll;

class ContactListener : public b2ContactListener {
public:
    ~ContactListener() override = default;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    void CheckForBomb(GameItem* a, GameItem* b);
    void CheckForBombImpl(GameItem* item, GameItem* other);
    void CheckFire(GameItem* a, GameItem* b);
    void CheckFireImpl(GameItem* item, GameItem* other);
    // True when a mirror took the item (the contact is then disabled for this step).
    bool CheckForMirror(GameItem* a, GameItem* b);
    bool CheckForMirrorImpl(GameItem* item, GameItem* other);
    void CheckForDrawOrbitAndBlackHoleRagdollImpl(GameItem* item, GameItem* other, b2Contact* contact);
    void RagdollTouchedGameItem(Ragdoll* ragdoll, GameItem* item, b2Contact* contact);

    void HandleRagdollShootApple(GameItem* item, GameItem* other);
    void HandleRagdollActiveCannon(GameItem* item, GameItem* other);
    void HandleRagdollAppleTouchBubble(GameItem* item, GameItem* other);
    void HandleRagdollShootBallon(GameItem* item, GameItem* other);
    void HandleBubbleBlast(GameItem* item, GameItem* other);
    void HandleHeavyCannonBreakUpRope(GameItem* item, GameItem* other);
    void HandleIceRagdollTouchHotItems(GameItem* item, GameItem* other);
    void HandleRagdollTouchElasticBoard(GameItem* item, GameItem* other);

    // Set by the first post-solve handler that acts on a contact; the later ones then leave it.
    bool m_bContactHandled = false;
};

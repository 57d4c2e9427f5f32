#pragma once
// The character the player fires: ten ragdoll parts (chest, head, arms, hands, legs, feet), each an
// item with its own body, held together by revolute joints the ragdoll owns. The ragdoll itself has
// no body and no sprite. Four kinds derive from it (normal, fire, ice, heavy); each writes its own
// layout into the shared layout values below and makes its own parts.
//
// A ragdoll is built once, parked far outside the level with inactive bodies, and fired again and
// again: firing allocates nothing.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "GameItem.h"
#include "RagdollBlackHole.h"
#include "RagdollPart.h"
#include "RagdollPenetrateAnim.h"
#include "engine/Types.h"

class Ragdoll;

enum RagdollKind {
    RAGDOLL_KIND_NORMAL = 0,
    RAGDOLL_KIND_FIRE = 2,
    RAGDOLL_KIND_ICE = 3,
    RAGDOLL_KIND_HEAVY = 4,
};

class Ragdoll : public GameItem {
public:
    static const std::string RAGDOLL_TYPE;  // "Ragdoll": in the name of every ragdoll and part
    static const int RAGDOLL_START_X;       // -5000: parking position of the chest, points
    static const int RAGDOLL_START_Y;       // -5000
    static const float CHEST_HEAD_DENSITY;
    static const float LEG_ARM_DENSITY;  // also how the contact filter tells a light limb
    static const float HEAVY_RAGDOLL_DENSITY_COEF;
    static const float HEAVY_RAGDOLL_SHOOT_SPEED_COEF;
    static const float MAX_SHOOT_SPEED;  // upper bound of each launch velocity component, m/s
    static const float BLACK_HOLE_EFFECT_RADIUS;

    // The layout of the kind last prepared (InitDataForRagdollType), in points relative to the chest
    // centre with the ragdoll upright: each part's centre (OFFSET), own angle, the polar form of the
    // offset (DISTANCE and ORIG_ANGLE, degrees), and the anchor of the joint that attaches it.
    static float RAGDOLL_HEAD_OFFSET_X, RAGDOLL_HEAD_OFFSET_Y, RAGDOLL_HEAD_SELF_ROTATION_DEGREE,
        RAGDOLL_HEAD_DISTANCE, RAGDOLL_HEAD_ORIG_ANGLE, RAGDOLL_HEAD_JOINT_OFFSET_X,
        RAGDOLL_HEAD_JOINT_OFFSET_Y;
    static float RAGDOLL_LEFT_ARM_OFFSET_X, RAGDOLL_LEFT_ARM_OFFSET_Y, RAGDOLL_LEFT_ARM_SELF_ROTATION_DEGREE,
        RAGDOLL_LEFT_ARM_DISTANCE, RAGDOLL_LEFT_ARM_ORIG_ANGLE, RAGDOLL_LEFT_ARM_JOINT_OFFSET_X,
        RAGDOLL_LEFT_ARM_JOINT_OFFSET_Y;
    static float RAGDOLL_LEFT_HAND_OFFSET_X, RAGDOLL_LEFT_HAND_OFFSET_Y,
        RAGDOLL_LEFT_HAND_SELF_ROTATION_DEGREE, RAGDOLL_LEFT_HAND_DISTANCE, RAGDOLL_LEFT_HAND_ORIG_ANGLE,
        RAGDOLL_LEFT_HAND_JOINT_OFFSET_X, RAGDOLL_LEFT_HAND_JOINT_OFFSET_Y;
    static float RAGDOLL_RIGHT_ARM_OFFSET_X, RAGDOLL_RIGHT_ARM_OFFSET_Y,
        RAGDOLL_RIGHT_ARM_SELF_ROTATION_DEGREE, RAGDOLL_RIGHT_ARM_DISTANCE, RAGDOLL_RIGHT_ARM_ORIG_ANGLE,
        RAGDOLL_RIGHT_ARM_JOINT_OFFSET_X, RAGDOLL_RIGHT_ARM_JOINT_OFFSET_Y;
    static float RAGDOLL_RIGHT_HAND_OFFSET_X, RAGDOLL_RIGHT_HAND_OFFSET_Y,
        RAGDOLL_RIGHT_HAND_SELF_ROTATION_DEGREE, RAGDOLL_RIGHT_HAND_DISTANCE, RAGDOLL_RIGHT_HAND_ORIG_ANGLE,
        RAGDOLL_RIGHT_HAND_JOINT_OFFSET_X, RAGDOLL_RIGHT_HAND_JOINT_OFFSET_Y;
    static float RAGDOLL_LEFT_LEG_OFFSET_X, RAGDOLL_LEFT_LEG_OFFSET_Y, RAGDOLL_LEFT_LEG_SELF_ROTATION_DEGREE,
        RAGDOLL_LEFT_LEG_DISTANCE, RAGDOLL_LEFT_LEG_ORIG_ANGLE, RAGDOLL_LEFT_LEG_JOINT_OFFSET_X,
        RAGDOLL_LEFT_LEG_JOINT_OFFSET_Y;
    static float RAGDOLL_LEFT_FOOT_OFFSET_X, RAGDOLL_LEFT_FOOT_OFFSET_Y,
        RAGDOLL_LEFT_FOOT_SELF_ROTATION_DEGREE, RAGDOLL_LEFT_FOOT_DISTANCE, RAGDOLL_LEFT_FOOT_ORIG_ANGLE,
        RAGDOLL_LEFT_FOOT_JOINT_OFFSET_X, RAGDOLL_LEFT_FOOT_JOINT_OFFSET_Y;
    static float RAGDOLL_RIGHT_LEG_OFFSET_X, RAGDOLL_RIGHT_LEG_OFFSET_Y,
        RAGDOLL_RIGHT_LEG_SELF_ROTATION_DEGREE, RAGDOLL_RIGHT_LEG_DISTANCE, RAGDOLL_RIGHT_LEG_ORIG_ANGLE,
        RAGDOLL_RIGHT_LEG_JOINT_OFFSET_X, RAGDOLL_RIGHT_LEG_JOINT_OFFSET_Y;
    static float RAGDOLL_RIGHT_FOOT_OFFSET_X, RAGDOLL_RIGHT_FOOT_OFFSET_Y,
        RAGDOLL_RIGHT_FOOT_SELF_ROTATION_DEGREE, RAGDOLL_RIGHT_FOOT_DISTANCE, RAGDOLL_RIGHT_FOOT_ORIG_ANGLE,
        RAGDOLL_RIGHT_FOOT_JOINT_OFFSET_X, RAGDOLL_RIGHT_FOOT_JOINT_OFFSET_Y;

    Ragdoll();
    // Destroys the ragdoll's joints, then the parts go as children.
    ~Ragdoll() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    // A ragdoll is never removed for falling low; leaving the level parks it instead.
    void CheckForSmallY() override {}
    void Reset() override;
    void DoTransport() override;

    virtual void Shoot(engine::Vec2 aim);
    virtual RagdollPart* CreateNewChest();
    virtual RagdollPart* CreateNewHead();
    virtual RagdollPart* CreateNewLeftArm();
    virtual RagdollPart* CreateNewLeftHand();
    virtual RagdollPart* CreateNewRightArm();
    virtual RagdollPart* CreateNewRightHand();
    virtual RagdollPart* CreateNewLeftLeg();
    virtual RagdollPart* CreateNewLeftFoot();
    virtual RagdollPart* CreateNewRightLeg();
    virtual RagdollPart* CreateNewRightFoot();
    // Writes the kind's layout into the shared layout values.
    virtual void InitDataForRagdollType();

    // Places the whole figure: the chest at (x, y) metres, the figure turned by `angle` degrees.
    void SetInitTransform(float x, float y, float angle);
    void SetAngularVelocity(float w);
    bool IsOutOfView();
    void DrawOrbit();
    void ResetStateFromWeb();
    // Puts the parts' collision categories back to the ones they were made with.
    void ResetFilterContactToOrig();

    // Power-ups (black hole, penetrate).
    // Builds the hole welded to the chest; a shot calls it after placing the figure.
    void SetUpBlackhole();
    // Opens the hole once its trigger is set: swallows what is near and holds the figure still.
    void ApplyBlackHoleEffectToGameItems();
    // Ends the effect: the figure falls as a plain ragdoll again and the hole is deleted.
    // Harmless without a hole. Never called from inside the hole's own update.
    void BlackHoleEffectFinished();
    // The hole has closed and waits for its ragdoll to end the effect.
    bool HasClosedBlackHole() const;
    // The glow and tail of a penetrating flight, made at the shot and gone when the ragdoll is
    // parked or fired again.
    void SetUpPenetrateAnim();
    void FinishPenetrateAnim();
    // Dim (and light again) every item but the apple for the penetrating ragdoll.
    static void SetUpPenetrate();
    static void FinishPenetrate();
    // An item is going away: no ragdoll may keep it as the item that opened its hole.
    static void ForgetBlackHoleTriggerItem(const GameItem* item);

    // Writes one part's layout: its offset and joint offset; the own angle is 0 and the polar form
    // is derived. `part` counts head, left arm, left hand, right arm, right hand, left leg, left foot,
    // right leg, right foot from 0.
    static void SetPartLayout(int part, float offsetX, float offsetY, float jointX, float jointY);
    // The launch speed law of a shot from `pivot` towards `aim` (world points), after the minimum
    // push and before the upper bound: velocity (m/s), launch point (points), body angle (degrees).
    // An aim at the pivot itself has no direction; `fallbackDegrees` (the barrel's direction,
    // counter-clockwise) stands in for it.
    struct Launch {
        b2Vec2 velocity;
        engine::Vec2 start;
        float bodyAngle;
    };
    static Launch CalcLaunch(engine::Vec2 pivot, engine::Vec2 aim, float speedFactor, float fallbackDegrees);

    bool m_bShouldReset;
    std::string m_strShootCannonName;
    int m_nRagdollKind;
    int m_nRagdollIndex;
    RagdollPart* m_pChest;
    RagdollPart* m_pHead;
    RagdollPart* m_pLeftArm;
    RagdollPart* m_pLeftHand;
    RagdollPart* m_pRightArm;
    RagdollPart* m_pRightHand;
    RagdollPart* m_pLeftLeg;
    RagdollPart* m_pLeftFoot;
    RagdollPart* m_pRightLeg;
    RagdollPart* m_pRightFoot;
    bool m_bHasPlayedRopeSound;
    bool m_bDrawOrbit;
    bool m_bIsBlackHole;
    bool m_bBlackHoleTriggered;
    bool m_bBlackHoleShown;
    RagdollBlackHole* m_pBlackHole;          // the black-hole effect item (a child), while the effect lasts
    GameItem* m_pBlackHoleTriggerItem;       // the item whose touch opened the hole, until the effect ends
    RagdollPenetrateAnim* m_pPenetrateAnim;  // a child, during a penetrating flight
    bool m_bIsPenetrate;
    float m_fShootVelocityX;
    float m_fShootVelocityY;
    std::vector<b2Joint*> m_Joints;

protected:
    // The parts other than the chest in placement order (head first); null where a kind has none.
    RagdollPart* PlacedPart(int part) const;
};

/*
 * Builds the fired figure from its parts, joins them, and handles its launch, flight, mirror
 * travel and return to the parking place. Init makes the parts through the virtual CreateNew
 * methods and pins them with revolute joints at anchors read from the shared layout values, so a
 * kind's layout must be written before the joints are made. SetInitTransform is the common way to
 * move the figure: Shoot, Reset and DoTransport all go through it. A flight starts in Shoot, is
 * watched by Update, and ends in Reset, which disables the bodies so that the same figure can be
 * fired again.
 */
#include "Ragdoll.h"

#include <cmath>

#include "AssertMessage.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "Geometry.h"
#include "MirrorBoard.h"
#include "MirrorDock.h"
#include "RagdollManager.h"
#include "SoundManager.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

const std::string Ragdoll::RAGDOLL_TYPE = "Ragdoll";
// Points, so Reset divides by the points-per-metre ratio before handing them to SetInitTransform,
// which takes metres.
const int Ragdoll::RAGDOLL_START_X = -5000;
const int Ragdoll::RAGDOLL_START_Y = -5000;
const float Ragdoll::CHEST_HEAD_DENSITY = 1.52232f;
const float Ragdoll::LEG_ARM_DENSITY = 1.32235f;
const float Ragdoll::HEAVY_RAGDOLL_DENSITY_COEF = 3.f;
// Multiplies the common speed factor, so a heavy shot uses 1.3 * 1.2 = 1.56 where the others use
// 1.3.
const float Ragdoll::HEAVY_RAGDOLL_SHOOT_SPEED_COEF = 1.2f;
// Shoot compares each velocity component with this on its own, so the total speed can be higher:
// (50, 50) passes unchanged.
const float Ragdoll::MAX_SHOOT_SPEED = 50.f;
const float Ragdoll::BLACK_HOLE_EFFECT_RADIUS = 3.f;

// These stay zero until a kind writes them through SetPartLayout. All ragdolls share the one set,
// so nothing may rely on the values left by an earlier call for another kind; SetInitTransform has
// them rewritten before each placement.
float Ragdoll::RAGDOLL_HEAD_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_HEAD_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_HEAD_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_HEAD_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_HEAD_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_HEAD_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_HEAD_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_ARM_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_LEFT_ARM_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_LEFT_ARM_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_LEFT_ARM_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_ARM_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_HAND_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_LEFT_HAND_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_LEFT_HAND_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_LEFT_HAND_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_HAND_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_ARM_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_ARM_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_ARM_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_ARM_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_ARM_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_HAND_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_HAND_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_HAND_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_HAND_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_HAND_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_LEG_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_LEFT_LEG_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_LEFT_LEG_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_LEFT_LEG_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_LEG_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_LEFT_FOOT_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_LEFT_FOOT_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_LEFT_FOOT_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_LEFT_FOOT_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_LEFT_FOOT_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_LEG_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_LEG_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_LEG_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_LEG_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_LEG_JOINT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_Y = 0.f;
float Ragdoll::RAGDOLL_RIGHT_FOOT_SELF_ROTATION_DEGREE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_FOOT_DISTANCE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_FOOT_ORIG_ANGLE = 0.f;
float Ragdoll::RAGDOLL_RIGHT_FOOT_JOINT_OFFSET_X = 0.f;
float Ragdoll::RAGDOLL_RIGHT_FOOT_JOINT_OFFSET_Y = 0.f;

namespace {

// Points per metre. Sprites, aim points and the layout are in points, Box2D bodies in metres, so
// points are divided by this on the way to a body.
const float PTM = GameConstants::PTM_RATIO;
const float DEG_TO_RAD = 0.017453292f;
const float RAD_TO_DEG = 57.29578f;
const float PI = 3.14159265f;

// Launch: 20 points of aim distance make one unit; the launch point lies this far from the pivot.
const float AIM_UNIT = 20.f;
const float LAUNCH_DISTANCE = 36.f;
const float SPEED_FACTOR = 1.3f;
// The slowest a shot leaves the barrel along its main axis, m/s.
const float MIN_PUSH = 5.f;
// A ragdoll that falls this far below the level's bottom edge has left it, points.
const float OUT_OF_VIEW_BELOW = 100.f;

// Index of each part placed around the chest. The rows of LAYOUT, the cases of PlacedPart and the
// part argument of SetPartLayout all depend on this order. The chest has no index because it is
// the origin of the layout; loops that include it start at -1.
enum {
    HEAD,
    LEFT_ARM,
    LEFT_HAND,
    RIGHT_ARM,
    RIGHT_HAND,
    LEFT_LEG,
    LEFT_FOOT,
    RIGHT_LEG,
    RIGHT_FOOT,
    PART_COUNT
};

// Pointers to the seven named layout values of one part, so that loops can reach by index what the
// rest of the program reaches by name.
struct LayoutRef {
    float* offsetX;
    float* offsetY;
    float* selfRotation;
    float* distance;
    float* origAngle;
    float* jointX;
    float* jointY;
};

// The rows must stand in enum order. The compiler does not check this: two swapped rows would
// silently give each part the other's place, and a missing row would leave null pointers at the
// end.
const LayoutRef LAYOUT[PART_COUNT] = {
    {&Ragdoll::RAGDOLL_HEAD_OFFSET_X, &Ragdoll::RAGDOLL_HEAD_OFFSET_Y,
     &Ragdoll::RAGDOLL_HEAD_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_HEAD_DISTANCE,
     &Ragdoll::RAGDOLL_HEAD_ORIG_ANGLE, &Ragdoll::RAGDOLL_HEAD_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_HEAD_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_X, &Ragdoll::RAGDOLL_LEFT_ARM_OFFSET_Y,
     &Ragdoll::RAGDOLL_LEFT_ARM_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_LEFT_ARM_DISTANCE,
     &Ragdoll::RAGDOLL_LEFT_ARM_ORIG_ANGLE, &Ragdoll::RAGDOLL_LEFT_ARM_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_LEFT_ARM_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_X, &Ragdoll::RAGDOLL_LEFT_HAND_OFFSET_Y,
     &Ragdoll::RAGDOLL_LEFT_HAND_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_LEFT_HAND_DISTANCE,
     &Ragdoll::RAGDOLL_LEFT_HAND_ORIG_ANGLE, &Ragdoll::RAGDOLL_LEFT_HAND_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_LEFT_HAND_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_X, &Ragdoll::RAGDOLL_RIGHT_ARM_OFFSET_Y,
     &Ragdoll::RAGDOLL_RIGHT_ARM_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_RIGHT_ARM_DISTANCE,
     &Ragdoll::RAGDOLL_RIGHT_ARM_ORIG_ANGLE, &Ragdoll::RAGDOLL_RIGHT_ARM_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_RIGHT_ARM_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_X, &Ragdoll::RAGDOLL_RIGHT_HAND_OFFSET_Y,
     &Ragdoll::RAGDOLL_RIGHT_HAND_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_RIGHT_HAND_DISTANCE,
     &Ragdoll::RAGDOLL_RIGHT_HAND_ORIG_ANGLE, &Ragdoll::RAGDOLL_RIGHT_HAND_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_RIGHT_HAND_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_X, &Ragdoll::RAGDOLL_LEFT_LEG_OFFSET_Y,
     &Ragdoll::RAGDOLL_LEFT_LEG_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_LEFT_LEG_DISTANCE,
     &Ragdoll::RAGDOLL_LEFT_LEG_ORIG_ANGLE, &Ragdoll::RAGDOLL_LEFT_LEG_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_LEFT_LEG_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_X, &Ragdoll::RAGDOLL_LEFT_FOOT_OFFSET_Y,
     &Ragdoll::RAGDOLL_LEFT_FOOT_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_LEFT_FOOT_DISTANCE,
     &Ragdoll::RAGDOLL_LEFT_FOOT_ORIG_ANGLE, &Ragdoll::RAGDOLL_LEFT_FOOT_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_LEFT_FOOT_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_X, &Ragdoll::RAGDOLL_RIGHT_LEG_OFFSET_Y,
     &Ragdoll::RAGDOLL_RIGHT_LEG_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_RIGHT_LEG_DISTANCE,
     &Ragdoll::RAGDOLL_RIGHT_LEG_ORIG_ANGLE, &Ragdoll::RAGDOLL_RIGHT_LEG_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_RIGHT_LEG_JOINT_OFFSET_Y},
    {&Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_X, &Ragdoll::RAGDOLL_RIGHT_FOOT_OFFSET_Y,
     &Ragdoll::RAGDOLL_RIGHT_FOOT_SELF_ROTATION_DEGREE, &Ragdoll::RAGDOLL_RIGHT_FOOT_DISTANCE,
     &Ragdoll::RAGDOLL_RIGHT_FOOT_ORIG_ANGLE, &Ragdoll::RAGDOLL_RIGHT_FOOT_JOINT_OFFSET_X,
     &Ragdoll::RAGDOLL_RIGHT_FOOT_JOINT_OFFSET_Y},

};

// The joints in creation order: the part they attach, the part (or the chest) they attach it to,
// and the angle limits in radians.
struct JointSpec {
    int part;
    int parent;  // -1: the chest
    float lower;
    float upper;
};

// Limits count from the pose the parts are built in, since Initialize takes the angle between the
// two bodies at that moment as zero. Left and right mirror each other: the left shoulder turns
// from -1.2 to 0.2 rad, the right one from -0.2 to 1.2. A part may name another part as its parent
// in any order, because all bodies exist before the first joint is made.
const JointSpec JOINTS[] = {
    {HEAD, -1, -1.0471976f, 1.0471976f},   // neck
    {LEFT_ARM, -1, -1.2f, 0.2f},           // left shoulder
    {LEFT_HAND, LEFT_ARM, -1.5f, 1.5f},    // left elbow
    {RIGHT_ARM, -1, -0.2f, 1.2f},          // right shoulder
    {RIGHT_HAND, RIGHT_ARM, -1.5f, 1.5f},  // right elbow
    {LEFT_LEG, -1, -1.5f, 0.2f},           // left hip
    {LEFT_FOOT, LEFT_LEG, -1.5f, 1.5f},    // left knee (on the chest without legs)
    {RIGHT_LEG, -1, -0.2f, 1.5f},          // right hip
    {RIGHT_FOOT, RIGHT_LEG, -1.5f, 1.5f},  // right knee (on the chest without legs)
};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool Finite(float v) {
    return std::isfinite(v);
}

// Searches the joints registered with GameLayer, skipping null entries. The revolute joints made
// in Init are kept in m_Joints and are not entered in this map there, so they do not count as a
// match by themselves.
bool JointUsesBody(b2Body* body) {
    for (const auto& entry : GameLayer::s_Joints)
        if (entry.second && (entry.second->GetBodyA() == body || entry.second->GetBodyB() == body))
            return true;
    return false;
}

}  // namespace

// The part pointers start null and stay null for a part that is not made, which is what the null
// checks throughout the class rely on. Init reads the kind, so a ragdoll that is not normal must
// have its kind set before Init runs.
Ragdoll::Ragdoll()
    : m_bShouldReset(false),
      m_nRagdollKind(RAGDOLL_KIND_NORMAL),
      m_nRagdollIndex(0),
      m_pChest(nullptr),
      m_pHead(nullptr),
      m_pLeftArm(nullptr),
      m_pLeftHand(nullptr),
      m_pRightArm(nullptr),
      m_pRightHand(nullptr),
      m_pLeftLeg(nullptr),
      m_pLeftFoot(nullptr),
      m_pRightLeg(nullptr),
      m_pRightFoot(nullptr),
      m_bHasPlayedRopeSound(false),
      m_bDrawOrbit(false),
      m_bIsBlackHole(false),
      m_bBlackHoleTriggered(false),
      m_bBlackHoleShown(false),
      m_pBlackHole(nullptr),
      m_pBlackHoleTriggerItem(nullptr),
      m_pPenetrateAnim(nullptr),
      m_bIsPenetrate(false),
      m_fShootVelocityX(0.f),
      m_fShootVelocityY(0.f) {
    // Room for any cannon's name, so that a shot never allocates.
    m_strShootCannonName.reserve(64);
}

Ragdoll::~Ragdoll() {
    // The joints have to go while their bodies still exist. Box2D frees a body's joints together
    // with the body, so the pointers held here would be stale if the parts went first.
    for (b2Joint* joint : m_Joints)
        if (joint) joint->GetBodyA()->GetWorld()->DestroyJoint(joint);
    m_Joints.clear();
}

// The ten base versions make nothing. A kind overrides the ones it needs; for a null result Init
// logs an error and leaves that part out.
RagdollPart* Ragdoll::CreateNewChest() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewHead() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewLeftArm() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewLeftHand() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewRightArm() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewRightHand() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewLeftLeg() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewLeftFoot() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewRightLeg() {
    return nullptr;
}
RagdollPart* Ragdoll::CreateNewRightFoot() {
    return nullptr;
}

void Ragdoll::InitDataForRagdollType() {
    // Only the kinds know their layout; the values stay as they are.
    ShowAssertMessage("jni/../../Classes/Items/Ragdoll/Ragdoll/Ragdoll", "InitDataForRagdollType", 510);
}

void Ragdoll::SetPartLayout(int part, float offsetX, float offsetY, float jointX, float jointY) {
    if (part < 0 || part >= PART_COUNT) return;
    const LayoutRef& l = LAYOUT[part];
    *l.offsetX = offsetX;
    *l.offsetY = offsetY;
    *l.selfRotation = 0.f;
    *l.distance = Geometry::PointToPointDistance(TPoint(0.f, 0.f), TPoint(offsetX, offsetY));
    *l.origAngle = Geometry::PointToPointAngle(TPoint(0.f, 0.f), TPoint(offsetX, offsetY)) - 90.f;
    *l.jointX = jointX;
    *l.jointY = jointY;
}

// Gives null both for a part that was not made and for an index outside the enum, including the -1
// that stands for the chest, so callers handle the chest themselves.
RagdollPart* Ragdoll::PlacedPart(int part) const {
    switch (part) {
        case HEAD:
            return m_pHead;
        case LEFT_ARM:
            return m_pLeftArm;
        case LEFT_HAND:
            return m_pLeftHand;
        case RIGHT_ARM:
            return m_pRightArm;
        case RIGHT_HAND:
            return m_pRightHand;
        case LEFT_LEG:
            return m_pLeftLeg;
        case LEFT_FOOT:
            return m_pLeftFoot;
        case RIGHT_LEG:
            return m_pRightLeg;
        case RIGHT_FOOT:
            return m_pRightFoot;
        default:
            return nullptr;
    }
}

// Works in two passes: first every part is made and gets its body, then the joints are added,
// since a joint needs both of its bodies. The figure's own properties are not used, and each part
// is given an empty map.
void Ragdoll::Init(PropMap& props, engine::Layer* layer) {
    (void)props;
    m_pLayer = layer;
    const bool heavy = m_nRagdollKind == RAGDOLL_KIND_HEAVY;
    // One part to make: the factory method, the member that receives the result, and whether it is
    // a leg. Calling through the member pointer still dispatches virtually, so the kind's override
    // runs.
    struct Slot {
        RagdollPart* (Ragdoll::*make)();
        RagdollPart** member;
        bool leg;
    };
    const Slot slots[] = {
        {&Ragdoll::CreateNewChest, &m_pChest, false},
        {&Ragdoll::CreateNewHead, &m_pHead, false},
        {&Ragdoll::CreateNewLeftArm, &m_pLeftArm, false},
        {&Ragdoll::CreateNewLeftHand, &m_pLeftHand, false},
        {&Ragdoll::CreateNewRightArm, &m_pRightArm, false},
        {&Ragdoll::CreateNewRightHand, &m_pRightHand, false},
        {&Ragdoll::CreateNewLeftLeg, &m_pLeftLeg, true},
        {&Ragdoll::CreateNewLeftFoot, &m_pLeftFoot, false},
        {&Ragdoll::CreateNewRightLeg, &m_pRightLeg, true},
        {&Ragdoll::CreateNewRightFoot, &m_pRightFoot, false},
    };
    PropMap empty;
    for (const Slot& slot : slots) {
        // A heavy ragdoll has no legs. Skipping the slot keeps the leg pointers null and avoids
        // the error logged for a part that failed.
        if (slot.leg && heavy) continue;
        RagdollPart* part = (this->*slot.make)();
        if (part == nullptr) {
            engine::logError("ragdoll %s: a part could not be made", m_strItemName.c_str());
            continue;
        }
        // Init must follow directly on the making of the part. A part's constructor sets values
        // shared by the whole part class, and the next constructor overwrites them; making all
        // parts first would initialise each one with the last part's name, picture and position.
        part->Init(empty, layer);
        AttachChildGameItem(part);
        *slot.member = part;
    }

    if (m_pChest == nullptr || m_pChest->m_pBody == nullptr || GameLayer::s_ptrWorld == nullptr) return;
    // The joint anchors are added to this point without any rotation, so the figure must stand
    // upright when it is built.
    const b2Vec2 centre = m_pChest->m_pBody->GetWorldCenter();
    for (const JointSpec& spec : JOINTS) {
        RagdollPart* part = PlacedPart(spec.part);
        RagdollPart* parent = spec.parent < 0 ? m_pChest : PlacedPart(spec.parent);
        // Only the heavy kind gets this substitute. Its two leg rows are skipped as the part is
        // null, and each foot row falls back to the chest, leaving seven joints instead of nine.
        // In another kind a missing parent simply means no joint.
        if (parent == nullptr && heavy) parent = m_pChest;  // the feet hang from the chest
        if (part == nullptr || parent == nullptr || part->m_pBody == nullptr || parent->m_pBody == nullptr)
            continue;
        // The anchor belongs to the attached part, not to its parent, so a foot hung from the
        // chest still uses the foot's own joint offset.
        const LayoutRef& l = LAYOUT[spec.part];
        b2RevoluteJointDef def;
        def.Initialize(parent->m_pBody, part->m_pBody, centre + b2Vec2(*l.jointX / PTM, *l.jointY / PTM));
        def.enableLimit = true;
        def.lowerAngle = spec.lower;
        def.upperAngle = spec.upper;
        def.enableMotor = false;
        def.collideConnected = false;
        m_Joints.push_back(GameLayer::s_ptrWorld->CreateJoint(&def));
    }
}

void Ragdoll::SetAngularVelocity(float w) {
    GameItem::SetAngularVelocity(w);
}

// Moves every body in one pass to its place in the upright layout turned by the given angle, so
// the joint anchors still meet and the solver has nothing to pull together. Bent limbs are
// straightened. Spin is cleared, but moving a body in Box2D keeps its linear velocity, which
// callers set or turn themselves. It must not run while the world is stepping, because Box2D does
// not allow a body to be moved then.
void Ragdoll::SetInitTransform(float x, float y, float angle) {
    // Another kind may have written the shared layout since this figure was last placed, so it is
    // refreshed before it is read.
    InitDataForRagdollType();
    // A bad number is refused before any body is touched, so the figure is never left half moved.
    if (!Finite(x) || !Finite(y) || !Finite(angle)) {
        engine::logError("ragdoll %s: placement (%g, %g, %g) is not a number; it stays where it is",
                         m_strItemName.c_str(), x, y, angle);
        return;
    }
    SetAngularVelocity(0.f);
    if (m_pChest && m_pChest->m_pBody) m_pChest->m_pBody->SetTransform(b2Vec2(x, y), angle * PI / 180.f);
    for (int i = 0; i < PART_COUNT; ++i) {
        RagdollPart* part = PlacedPart(i);
        if (part == nullptr || part->m_pBody == nullptr) continue;
        const LayoutRef& l = LAYOUT[i];
        // The stored angle runs counter-clockwise from straight up, while sin for x and cos for y
        // measure clockwise, hence the minus sign. A head straight above the chest has angle 0;
        // with the figure turned by 90 degrees, a is -90 degrees and the head lands at x - d, to
        // the left.
        const float a = -(*l.origAngle + angle) * DEG_TO_RAD;
        const float d = *l.distance / PTM;
        part->m_pBody->SetTransform(b2Vec2(x + std::sin(a) * d, y + std::cos(a) * d),
                                    (*l.selfRotation + angle) * PI / 180.f);
    }
}

// Pure arithmetic on its arguments. An aim 200 points right of the pivot is 10 units, which at
// factor 1.3 gives velocity (13, 0), a start 36 points to the right, and body angle -90, so the
// figure flies head first.
Ragdoll::Launch Ragdoll::CalcLaunch(engine::Vec2 pivot, engine::Vec2 aim, float speedFactor,
                                    float fallbackDegrees) {
    float dx = (aim.x - pivot.x) / AIM_UNIT;
    float dy = (aim.y - pivot.y) / AIM_UNIT;
    float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negated comparison so that a NaN length also ends up here; the second test
    // catches infinity. With the barrel at 90 degrees and factor 1.3 the shot goes up at 1.3,
    // which the minimum push below raises to 5.
    if (!(length > 1e-6f) || !Finite(length)) {
        // No direction to aim at: one unit along the barrel.
        const float r = (Finite(fallbackDegrees) ? fallbackDegrees : 90.f) * DEG_TO_RAD;
        dx = std::cos(r);
        dy = std::sin(r);
        length = 1.f;
    }
    // The direction of the aim seen from the pivot, clockwise from straight up.
    float t = std::asin(std::fmax(-1.f, std::fmin(1.f, dx / length))) * RAD_TO_DEG;
    // The arcsine only covers the upper half. For an aim straight down it gives 0, corrected here
    // to 180; down and to the left at 45 degrees gives -45, corrected to 225.
    if (dy < 0.f) t = 180.f - t;

    Launch launch;
    launch.start = engine::Vec2(pivot.x + LAUNCH_DISTANCE * std::sin(t * DEG_TO_RAD),
                                pivot.y + LAUNCH_DISTANCE * std::cos(t * DEG_TO_RAD));
    float vx = dx * speedFactor;
    float vy = dy * speedFactor;
    const float ax = std::fabs(vx), ay = std::fabs(vy);
    // Only the larger component is raised, and it keeps its sign: (2.6, 1.3) becomes (5, 1.3),
    // which also tilts the flight towards that axis.
    if (ax > ay && vx > 0.f && vx < MIN_PUSH)
        vx = MIN_PUSH;
    else if (ax > ay && vx < 0.f && vx > -MIN_PUSH)
        vx = -MIN_PUSH;
    else if (ax < ay && vy > 0.f && vy < MIN_PUSH)
        vy = MIN_PUSH;
    else if (ax < ay && vy < 0.f && vy > -MIN_PUSH)
        vy = -MIN_PUSH;
    launch.velocity.Set(vx, vy);

    // The body angle comes from the velocity after the push, so the head points along the real
    // launch direction and not along the aim. The result is counter-clockwise: straight up gives
    // 0, straight down -180.
    const float speed = std::sqrt(vx * vx + vy * vy);
    const float s = std::asin(std::fmax(-1.f, std::fmin(1.f, vx / speed))) * RAD_TO_DEG;
    launch.bodyAngle = vy >= 0.f ? -s : s - 180.f;
    return launch;
}

// Clears what the last flight left behind, places the figure at the muzzle, and only then adds
// power-ups and speed.
void Ragdoll::Shoot(engine::Vec2 aim) {
    Cannon* cannon = Cannon::GetActiveCannon();
    // Checked before anything changes, so without a cannon the ragdoll stays as it was.
    if (cannon == nullptr) {
        engine::logError("ragdoll %s: no active cannon to fire from", m_strItemName.c_str());
        return;
    }
    SoundManager::Instance()->playSound(SoundManager::SOUND_SHOOT);
    m_bDrawOrbit = true;
    ResetStateFromWeb();
    ActiveBodies();
    m_bIsInBubble = false;
    SetGravityScale(1.f);
    SetOpacity(255);
    ResetFilterContactToOrig();
    SetBodyType(b2_dynamicBody);
    // The previous flight's effects end here, before the flags for the new shot are read below;
    // done later, this would remove the effects just set up.
    BlackHoleEffectFinished();
    FinishPenetrateAnim();

    m_strShootCannonName = cannon->m_strItemName;
    const engine::Vec2 pivot = cannon->m_JointPoint;
    if (!Finite(aim.x) || !Finite(aim.y) || pivot.distance(aim) < 1e-4f)
        engine::logError(
            "ragdoll %s: the aim (%g, %g) gives no direction from the pivot; fired along the barrel",
            m_strItemName.c_str(), aim.x, aim.y);
    // Used only when the aim gives no direction. A cannon without a body counts as pointing
    // straight up.
    const float barrel = cannon->m_pBody ? cannon->m_pBody->GetAngle() * RAD_TO_DEG : 90.f;
    float k = SPEED_FACTOR;
    if (m_nRagdollKind == RAGDOLL_KIND_HEAVY) k *= HEAVY_RAGDOLL_SHOOT_SPEED_COEF;
    const Launch launch = CalcLaunch(pivot, aim, k, barrel);

    m_bIsPenetrate = GameStatus::s_IsUsingPenetrateRagdoll;
    SetInitTransform(launch.start.x / PTM, launch.start.y / PTM, launch.bodyAngle);
    // The hole is attached to the chest, so it is set up only after the figure stands at its
    // launch place.
    m_bIsBlackHole = GameStatus::s_IsUsingBlackHoleRagdoll;
    if (m_bIsBlackHole) SetUpBlackhole();
    if (m_bIsPenetrate) SetUpPenetrateAnim();

    // Only the upper bound: a shot to the left or downwards keeps its speed.
    float vx = launch.velocity.x, vy = launch.velocity.y;
    // An aim 1000 points right and 400 up gives (65, 26) and leaves as (50, 26): the axes are cut
    // separately, so the flight can be steeper than the aim.
    if (vx > MAX_SHOOT_SPEED) vx = MAX_SHOOT_SPEED;
    if (vy > MAX_SHOOT_SPEED) vy = MAX_SHOOT_SPEED;
    m_fShootVelocityX = vx;
    m_fShootVelocityY = vy;
    SetLinearVelocity(vx, vy);
    SetAngularVelocity(0.f);
    // The dock is pushed with the velocity really given to the figure, after the cut, in the
    // opposite direction. A cannon may have no dock.
    if (CannonDock* dock = cannon->GetCannonDock()) dock->ApplyRecoil(b2Vec2(-vx, -vy));
}

void Ragdoll::Update(float dt) {
    // Raising the flag puts the parking off until this point, and the rest of the update is
    // skipped for that frame.
    if (m_bShouldReset) {
        Reset();
        return;
    }
    ApplyBlackHoleEffectToGameItems();
    GameItem::Update(dt);
    if (IsOutOfView())
        Reset();
    else
        DrawOrbit();
}

// Judged by the chest alone, in points. The sides have no margin, but the bottom allows 100
// points: with the lower edge at 0, a chest at -90 is still in play and one at -101 is out. A
// figure without a chest or its sprite counts as out, and Reset then copes with a missing chest.
bool Ragdoll::IsOutOfView() {
    if (m_pChest == nullptr || m_pChest->m_pSprite == nullptr) return true;
    GameLayer* layer = RagdollManager::s_ptrGameLayer;
    if (layer == nullptr) {
        // Without a play layer there is no level to leave; only a parked ragdoll is out.
        return m_pChest->m_pBody == nullptr || !m_pChest->m_pBody->IsEnabled();
    }
    const engine::Vec2 p = m_pChest->m_pSprite->getPosition();
    // No test against the top: a ragdoll may fly high and come back.
    return p.x < layer->m_ptOverviewMin.x || p.y < layer->m_ptOverviewMin.y - OUT_OF_VIEW_BELOW ||
           p.x > layer->m_ptOverviewMax.x;
}

void Ragdoll::DrawOrbit() {
    if (m_bDrawOrbit) RagdollManager::DrawOrbit(this);
}

void Ragdoll::Reset() {
    // A parked figure has a disabled chest body, so repeated calls cost nothing. This matters
    // because the parking place can count as out of view, and Update then calls this each time.
    if (m_pChest == nullptr || m_pChest->m_pBody == nullptr || !m_pChest->m_pBody->IsEnabled()) return;
    // Disabled before the move, since disabled bodies take no part in collisions and so touch
    // nothing at the parking place.
    DeactiveBodies();
    SetInitTransform(RAGDOLL_START_X / PTM, RAGDOLL_START_Y / PTM, 0.f);
    SetAngularVelocity(0.f);
    SetGravityScale(1.f);
    m_bShouldReset = false;
    m_bIsInBubble = false;
    m_bDrawOrbit = false;
    m_bHasPlayedRopeSound = false;
    BlackHoleEffectFinished();
    FinishPenetrateAnim();
}

void Ragdoll::ResetStateFromWeb() {
    m_bIsStuckInWeb = false;
    ResetFilterContactToOrig();
    // Looked up first: most shots have no web joint, and the removal's bookkeeping allocates.
    if (m_pChest && m_pChest->m_pBody && JointUsesBody(m_pChest->m_pBody))
        GameLayer::destroyJointsByBody(m_pChest->m_pBody);
}

void Ragdoll::ResetFilterContactToOrig() {
    for (int i = -1; i < PART_COUNT; ++i) {
        RagdollPart* part = i < 0 ? m_pChest : PlacedPart(i);
        if (part == nullptr) continue;
        const std::string& name = part->m_strItemName;
        // The category is chosen by the part's name, case-sensitively. A chest or head whose name
        // lacks that word would be given the limb category.
        part->ResetFilterContact(Contains(name, "Chest") || Contains(name, "Head")
                                     ? GameConstants::RAGDOLL_CHEST_HEAD_PHYSICS_CATEGORY_BITS
                                     : GameConstants::RAGDOLL_LIMB_PHYSICS_CATEGORY_BITS);
    }
}

// Carries the figure from one mirror to the other: its place relative to the source is turned by
// the angle between the mirrors and rebuilt at the target, then the parts' velocities are updated.
void Ragdoll::DoTransport() {
    MirrorDock* source = m_pTransportFrom;
    MirrorDock* target = m_pTransportTo;
    b2Body* chest = m_pChest ? m_pChest->m_pBody : nullptr;
    if (source == nullptr || target == nullptr || source->m_pBody == nullptr || target->m_pBody == nullptr ||
        chest == nullptr) {
        // Nothing to travel through; a request left standing would freeze the ragdoll's updates.
        m_bShouldTransport = false;
        return;
    }
    // The request is left standing here, so a later call can try again.
    if (!ShouldTransportImmediately(source)) return;

    const float a1 = source->m_pBody->GetAngle() * RAD_TO_DEG;
    const float a2 = target->m_pBody->GetAngle() * RAD_TO_DEG;
    const float d = a2 - a1;
    const TPoint p1(source->m_pBody->GetWorldCenter().x, source->m_pBody->GetWorldCenter().y);
    const TPoint p2(target->m_pBody->GetWorldCenter().x, target->m_pBody->GetWorldCenter().y);
    const TLine l1 = Geometry::LineFromPointAndAngle(p1, a1);
    const TLine l2 = Geometry::LineFromPointAndAngle(p2, a2);

    // Reflect across the source, turn by d about its centre, reflect across the target. The two
    // reflections together keep the figure on the matching side: with mirrors at 0 and 90 degrees,
    // a chest 1 m above the source is reflected below it, turned to the right of the target, and
    // reflected to 1 m on its left, the side its normal points to.
    const TPoint s =
        Geometry::SymmetricalPointOfLine(TPoint(chest->GetWorldCenter().x, chest->GetWorldCenter().y), l1);
    const float r = Geometry::PointToPointDistance(s, p1);
    const float p = Geometry::PointToPointAngle(p1, s);
    const TPoint q(p2.x + r * std::cos((p + d) * DEG_TO_RAD), p2.y + r * std::sin((p + d) * DEG_TO_RAD));
    const TPoint mirrored = Geometry::SymmetricalPointOfLine(q, l2);
    const float h = target->m_pSprite ? target->m_pSprite->getContentSize().height : 0.f;
    const float normal = (a2 + 90.f) * DEG_TO_RAD;
    // Moves the chest a further half of the target's picture height along the normal, away from
    // its centre line. Without a sprite the shift is zero.
    const float tx = mirrored.x + (h * 0.5f / PTM) * std::cos(normal);
    const float ty = mirrored.y + (h * 0.5f / PTM) * std::sin(normal);
    const float c = chest->GetAngle() * RAD_TO_DEG;
    // Reflects the body's heading at the source mirror, then turns it by d. With both mirrors at 0
    // degrees, a figure diving head down at 180 gives 2 * 90 - 180 = 0 and comes out upright, head
    // first again.
    const float angle = std::fmod(std::fmod(2.f * (a1 + 90.f) - c, 360.f) + d, 360.f);
    SetInitTransform(tx, ty, angle);
    for (int i = -1; i < PART_COUNT; ++i) {
        RagdollPart* part = i < 0 ? m_pChest : PlacedPart(i);
        // Runs after the placement, which kept each part's incoming linear velocity but cleared
        // the spin.
        if (part) part->UpdateVelocityForTransport(source, target);
    }

    m_bShouldTransport = false;
    m_fTimeSinceTeleport = 0.f;
    MirrorBoard::CreateWhiteLight(source->m_pBoard);
    MirrorBoard::CreateWhiteLight(target->m_pBoard);
}

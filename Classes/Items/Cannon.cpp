/*
 * Builds the level's barrels on their docks, then aims and fires the active one. CreateCannons
 * sorts the docks and fills s_Cannons; CreateCannonJointDock must follow it, since it names each
 * joint after the barrel's place in that list, and GetDockJoint finds the joint again by the same
 * name. Fire only sets the joint's motor and limit; the physics steps turn the barrel, and Update
 * watches for its arrival and then calls ShootRagdoll. That runs an action whose last step asks
 * the play layer for the ragdoll, so a tap and its shot are several frames apart.
 */
#include "Cannon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CannonDock.h"
#include "FireCannon.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "HeavyCannon.h"
#include "IceCannon.h"
#include "Ragdoll.h"
#include "SoundManager.h"
#include "Utils.h"
#include "VisioElement.h"
#include "WheelCannonDock.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string Cannon::CANNON_TYPE = "Cannon";
const std::string Cannon::CANNON_VERTICE = "16,1,84,1,84,53,21,53,8,46,0,33,1,19";
const std::string Cannon::CANNON_DOCK_JOINT_PREFIX = "Cannon_Joint_Dock_";
const std::string Cannon::CANNON_DUST = "CannonDust";
const int Cannon::CANNON_WIDTH = 84;
const int Cannon::CANNON_HEIGHT = 58;
const float Cannon::START_ANGLE = 15.f;
// The two limits are measured from the dock's own angle. 345 is the same direction as -15, so the
// barrel may aim from -15 through straight up to 195, and the sector between 195 and 345 is
// closed.
const float Cannon::LEFT_LIMIT_ANGLE = 345.f;
const float Cannon::RIGHT_LIMIT_ANGLE = 195.f;
const float Cannon::CANNON_ON_WIND_MILL_SHOOT_MIN_ANGLE = 0.f;
const float Cannon::CANNON_ON_WIND_MILL_SHOOT_MAX_ANGLE = 110.f;
std::vector<Cannon*> Cannon::s_Cannons;
bool Cannon::s_bActivateCannon = false;

namespace {

const float PTM = GameConstants::PTM_RATIO;
const float DEG_TO_RAD = 0.017453292f;
const float RAD_TO_DEG = 57.29578f;
const float TWO_PI = 6.2831853f;
// The tilt of the barrels at the start: the active one 15 degrees up, the others 15 down.
const float START_TILT = 0.2617994f;
const float MOTOR_TORQUE = 700.f;
// Limits far enough that a barrel turning towards its target never meets the other one.
const float OPEN_LIMIT = 1000.f;
// The barrel counts as arrived this close to its target, radians (the limit holds it a hair short).
const float ARRIVAL_TOLERANCE = 0.01f;
const int ACTIVE_FRAMES = 16;
const float ACTIVE_FRAME_DELAY = 0.05f;
const int DUST_FRAMES = 7;
const float DUST_FRAME_DELAY = 0.05f;
const float KICK_DISTANCE = -10.f;  // points along the barrel
const float KICK_TIME = 0.1f;
const float RETURN_TIME = 0.05f;
const uint8_t BLACK_HOLE_MARKER_OPACITY = 190;
const float VORTEX_SPIN = 100.f;  // degrees per second

struct Kind {
    int ragdollKind;
    const std::string* type;
    const std::string* vertices;
};

// The grouping of codes here must match the switch in CreateCannons: this one picks the ragdoll
// kind, animation name and outline, the other picks the class. An unlisted code, 0 included, gives
// the plain cannon.
Kind KindOfCode(int code) {
    switch (code) {
        case 2:
        case 5:
            return {RAGDOLL_KIND_FIRE, &FireCannon::FIRE_CANNON_TYPE, &FireCannon::FIRE_CANNON_VERTICE};
        case 3:
        case 6:
            return {RAGDOLL_KIND_ICE, &IceCannon::ICE_CANNON_TYPE, &IceCannon::ICE_CANNON_VERTICE};
        case 4:
        case 7:
            return {RAGDOLL_KIND_HEAVY, &HeavyCannon::HEAVY_CANNON_TYPE, &HeavyCannon::HEAVY_CANNON_VERTICE};
        default:
            return {RAGDOLL_KIND_NORMAL, &Cannon::CANNON_TYPE, &Cannon::CANNON_VERTICE};
    }
}

// Whole degrees in 0..359 (truncated first, the remainder keeps the sign, then made positive).
float WholeDegrees(float degrees) {
    // Converting NaN or infinity to int is undefined, so such input becomes 0. For other input
    // fmod brings the value into int range before the cast: -15.7 becomes -15 and then 345.
    if (!std::isfinite(degrees)) return 0.f;
    int value = static_cast<int>(std::fmod(degrees, 360.f)) % 360;
    if (value < 0) value += 360;
    return static_cast<float>(value);
}

// The pointer is taken by reference and cleared, so a second call on the same member does nothing.
void ReleaseAction(engine::Action*& action) {
    if (action) action->release();
    action = nullptr;
}

// Detaches the sprite from its parent before giving up the reference this class holds, then clears
// the member.
void RemoveSprite(engine::Sprite*& sprite) {
    if (sprite == nullptr) return;
    sprite->removeFromParentAndCleanup(true);
    sprite->release();
    sprite = nullptr;
}

}  // namespace

// The order matters: the position and the other properties must be in props before GameItem::Init
// reads them, and InitBlackHole comes after it because it takes its z order from the barrel's
// sprite. A null dock is tolerated and gives a plain cannon at angle 0 without a position.
Cannon::Cannon(CannonDock* dock, engine::Layer* layer, int width, int height)
    : m_bIsActive(false),
      m_bHasShot(false),
      m_nRagdollKind(RAGDOLL_KIND_NORMAL),
      m_fDockAngle(0.f),
      m_fDockAngleAtFire(0.f),
      m_bTargetAngleClamped(false),
      m_bDustStarted(false),
      m_pDustAction(nullptr),
      m_pCannonDock(dock),
      m_pShootAction(nullptr),
      m_pActiveAction(nullptr),
      m_bRotatingToTarget(false),
      m_fTargetAngle(0.f),
      m_pDustSprite(nullptr),
      m_pBlackHoleCircle(nullptr),
      m_pBlackHoleVortex(nullptr) {
    m_pLayer = layer;
    const Kind kind = KindOfCode(dock ? dock->m_nCannonType : 0);
    m_nRagdollKind = kind.ragdollKind;
    // The action may come back null, which is why the code that runs or retains it tests it first.
    VisioElement::CreateAnimationAction(ACTIVE_FRAMES, *kind.type, ACTIVE_FRAME_DELAY, true,
                                        &m_pActiveAction);
    if (m_pActiveAction) m_pActiveAction->retain();
    VisioElement::CreateAnimationAction(DUST_FRAMES, CANNON_DUST, DUST_FRAME_DELAY, false, &m_pDustAction);
    if (m_pDustAction) m_pDustAction->retain();
    m_strDockJointName.reserve(32);  // the dock joint's name fits without allocating when first made
    // The deltas are zero for now. ShootRagdoll sets them for the direction of each shot, and the
    // sequence below is built from these same two objects.
    m_pKickOut = engine::MoveBy::create(KICK_TIME, engine::Vec2());
    m_pKickBack = engine::MoveBy::create(RETURN_TIME, engine::Vec2());
    // The call holds a bare this pointer, so it must not run once the cannon is gone. The layer is
    // looked at when the action runs, and a layer that is not a GameLayer gets no shot.
    m_pFire = engine::CallFunc::create([this]() {
        if (GameLayer* playLayer = dynamic_cast<GameLayer*>(m_pLayer)) playLayer->ShootRagdoll();
    });
    m_pKickAndFire = engine::Sequence::create({m_pKickOut, m_pKickBack, m_pFire});
    // These references last for the cannon's whole life and are given back in the destructor, so
    // an action stays valid between shots when no sprite is running it.
    for (engine::Ref* kept :
         std::initializer_list<engine::Ref*>{m_pKickOut, m_pKickBack, m_pFire, m_pKickAndFire})
        kept->retain();

    const float dockAngle = dock ? dock->m_fAngle : 0.f;
    m_fDockAngle = dockAngle;
    PropMap props;
    props["ItemVertice"] = *kind.vertices;
    props["width"] = Utils::itoa(width);
    props["height"] = Utils::itoa(height);
    props["angle"] = Utils::ftoa(dockAngle);
    // One step below the APPLE_ZORDER that CreateCannons gives the dock, so the dock covers the
    // foot of the barrel.
    props["ItemZOrder"] = Utils::itoa(GameConstants::APPLE_ZORDER - 1);
    props["ItemName"] = GetCannonName(dock ? dock->m_strItemName : std::string());
    props["ItemResource"] = dock ? dock->GetCannonResource(dock->m_strItemResource) : std::string();
    props["ItemBodyType"] = "dynamic";
    GetPositionXY(props);
    GetJointPoint();
    GameItem::Init(props, layer);
    InitCannonDust();
    InitBlackHole();
}

Cannon::~Cannon() {
    // This gives back only the extra reference ShootRagdoll took on the current shot action; the
    // loop below gives back the ones from the constructor.
    ReleaseAction(m_pShootAction);
    ReleaseAction(m_pActiveAction);
    ReleaseAction(m_pDustAction);
    for (engine::Ref* kept :
         std::initializer_list<engine::Ref*>{m_pKickAndFire, m_pFire, m_pKickBack, m_pKickOut})
        kept->release();
    RemoveSprite(m_pDustSprite);
    RemoveSprite(m_pBlackHoleCircle);
    RemoveSprite(m_pBlackHoleVortex);
}

// Keeps what follows the first underscore: "FireCannonDock_2" gives "Cannon_2". A name without an
// underscore is appended whole.
std::string Cannon::GetCannonName(const std::string& dockName) {
    const std::string::size_type underscore = dockName.find('_');
    return CANNON_TYPE + "_" + (underscore == std::string::npos ? dockName : dockName.substr(underscore + 1));
}

// Turns the dock's polar offset by the dock's angle to place the barrel. The plain offset of 11,
// 18 has length 21.1 at 58.6 degrees; on a dock turned by 90 degrees it points to 148.6, which is
// about 18 left and 11 up. The result is cut to whole points.
void Cannon::GetPositionXY(PropMap& props) {
    if (m_pCannonDock == nullptr) return;
    const float a = (m_pCannonDock->m_fCannonAngle + m_pCannonDock->m_fAngle) * DEG_TO_RAD;
    const float d = m_pCannonDock->m_fCannonDistance;
    props["x"] = Utils::itoa(static_cast<int>(m_pCannonDock->m_nX + d * std::cos(a)));
    props["y"] = Utils::itoa(static_cast<int>(m_pCannonDock->m_nY + d * std::sin(a)));
}

// Recomputes the pivot from the dock's float position, which CannonDock::Update refreshes from the
// sprite, so callers call it again whenever the dock may have moved. Without a dock the last
// stored point is returned.
engine::Vec2 Cannon::GetJointPoint() {
    if (m_pCannonDock == nullptr) return m_JointPoint;
    const float a = (m_pCannonDock->m_fJointAngle + m_pCannonDock->m_fAngle) * DEG_TO_RAD;
    const float d = m_pCannonDock->m_fJointDistance;
    m_JointPoint =
        engine::Vec2(m_pCannonDock->m_fPosX + d * std::cos(a), m_pCannonDock->m_fPosY + d * std::sin(a));
    return m_JointPoint;
}

void Cannon::InitCannonDust() {
    m_pDustSprite = engine::Sprite::create();
    m_pDustSprite->retain();
    m_pDustSprite->setVisible(false);
    if (m_pLayer) m_pLayer->addChild(m_pDustSprite, GameConstants::APPLE_ZORDER + 1);
}

void Cannon::InitBlackHole() {
    // With the barrel at APPLE_ZORDER - 1 the circle lies at APPLE_ZORDER - 3 and the vortex one
    // above it, so both stay behind the barrel.
    const int z = (m_pSprite ? m_pSprite->getZOrder() : GameConstants::APPLE_ZORDER - 1) - 2;
    m_pBlackHoleCircle = engine::Sprite::createWithSpriteFrameName("Circle.png");
    m_pBlackHoleVortex = engine::Sprite::createWithSpriteFrameName("Vortex.png");
    for (engine::Sprite* marker : {m_pBlackHoleCircle, m_pBlackHoleVortex}) {
        marker->retain();
        marker->setOpacity(BLACK_HOLE_MARKER_OPACITY);
        marker->setVisible(false);
    }
    if (m_pLayer) {
        m_pLayer->addChild(m_pBlackHoleCircle, z);
        m_pLayer->addChild(m_pBlackHoleVortex, z + 1);
    }
}

// ---- the level's launchers ----

void Cannon::ReInitCannonDock(std::vector<CannonDock*>& docks) {
    // Everything that pairs docks with cannons by index relies on this order, so it has to be
    // settled before the first cannon is made.
    std::stable_sort(docks.begin(), docks.end(), CannonDock::SortCannonDockByName);
    if (docks.empty()) return;
    CannonDock* first = docks.front();
    first->m_bIsActive = true;
    first->ResetFilterContact(GameConstants::CANNON_PHYSICS_CATEGORY_BITS);
    // The camera's last position starts at the first dock's layer position and the touch travel at
    // zero, so nothing carries over from an earlier level.
    CannonDock::m_fLastCameraX = first->m_fLayerX;
    CannonDock::m_fLastCameraY = first->m_fLayerY;
    CannonDock::m_fTouchMoveDistanceX = 0.f;
    CannonDock::m_fTouchMoveDistanceY = 0.f;
}

// Expects s_Cannons to be empty, as DestroyCannons leaves it: cannons are appended, and the one at
// the front is activated at the end.
void Cannon::CreateCannons() {
    if (CannonDock::s_CannonDocks.empty()) {
        engine::logError("level %d-%d has no cannon dock: nothing can be fired",
                         GameLevelData::s_CurrentChapter, GameLevelData::s_CurrentLevel);
        return;
    }
    ReInitCannonDock(CannonDock::s_CannonDocks);
    for (CannonDock* dock : CannonDock::s_CannonDocks) {
        dock->m_nZOrder = GameConstants::APPLE_ZORDER;
        if (dock->m_pSprite && dock->m_pSprite->getParent())
            dock->m_pSprite->getParent()->reorderChild(dock->m_pSprite, GameConstants::APPLE_ZORDER);
        // The wheel's cover goes one step above the dock, which has just been moved up itself.
        if (WheelCannonDock* wheel = dynamic_cast<WheelCannonDock*>(dock))
            if (wheel->m_pCoverSprite && wheel->m_pCoverSprite->getParent())
                wheel->m_pCoverSprite->getParent()->reorderChild(wheel->m_pCoverSprite,
                                                                 GameConstants::APPLE_ZORDER + 1);
        Cannon* cannon = nullptr;
        switch (dock->m_nCannonType) {
            case 2:
            case 5:
                cannon = new FireCannon(dock, dock->m_pLayer);
                break;
            case 3:
            case 6:
                cannon = new IceCannon(dock, dock->m_pLayer);
                break;
            case 4:
            case 7:
                cannon = new HeavyCannon(dock, dock->m_pLayer);
                break;
            default:
                cannon = new Cannon(dock, dock->m_pLayer, CANNON_WIDTH, CANNON_HEIGHT);
                break;
        }
        dock->m_pCannon = cannon;
        // Attaching hands the barrel to the dock, which deletes it with its other children;
        // s_Cannons and m_pCannon only refer to it.
        dock->AttachChildGameItem(cannon);
        cannon->m_fDockAngle = dock->m_fAngle;
        s_Cannons.push_back(cannon);
    }
    // The list cannot be empty here, because a level without docks has already returned and each
    // dock added one cannon.
    Cannon* first = s_Cannons.front();
    first->m_bIsActive = true;
    first->ResetFilterContact(GameConstants::CANNON_PHYSICS_CATEGORY_BITS);
    if (first->m_pActiveAction && first->m_pSprite) first->m_pSprite->runAction(first->m_pActiveAction);
}

// Both bodies must exist by now, and a pair lacking one is skipped. The joint names still count
// the skipped place, so number i + 1 keeps matching GetCannonIndex.
void Cannon::CreateCannonJointDock(b2World* world, std::map<std::string, b2Joint*>& joints) {
    if (world == nullptr) return;
    for (size_t i = 0; i < s_Cannons.size(); ++i) {
        Cannon* cannon = s_Cannons[i];
        CannonDock* dock = cannon->m_pCannonDock;
        if (dock == nullptr || dock->m_pBody == nullptr || cannon->m_pBody == nullptr) continue;
        const bool first = i == 0;
        b2RevoluteJointDef def;
        // Initialize takes the present angle between the two bodies as joint angle zero, so the
        // limits below count from the pose in which barrel and dock were created.
        def.Initialize(dock->m_pBody, cannon->m_pBody,
                       b2Vec2(cannon->m_JointPoint.x / PTM, cannon->m_JointPoint.y / PTM));
        def.enableLimit = true;
        // The motor drives towards the far limit and holds there: the first barrel rises from 0 to
        // 0.26 radians, the others sink from 0 to -0.26.
        def.lowerAngle = first ? 0.f : -START_TILT;
        def.upperAngle = first ? START_TILT : 0.f;
        def.enableMotor = true;
        def.motorSpeed = first ? TWO_PI : -TWO_PI;
        def.maxMotorTorque = MOTOR_TORQUE;
        def.collideConnected = false;
        joints[CANNON_DOCK_JOINT_PREFIX + Utils::itoa(static_cast<int>(i) + 1)] = world->CreateJoint(&def);
    }
}

void Cannon::DestroyCannons() {
    // The docks own their cannons as child items.
    std::vector<CannonDock*> docks;
    // The docks are moved to a local list and s_Cannons is emptied before anything is deleted, so
    // neither static list holds a dangling pointer while the destructors run.
    docks.swap(CannonDock::s_CannonDocks);
    s_Cannons.clear();
    for (CannonDock* dock : docks) delete dock;
}

Cannon* Cannon::GetActiveCannon() {
    for (Cannon* cannon : s_Cannons)
        if (cannon && cannon->m_bIsActive) return cannon;
    return nullptr;
}

// A linear search, so the result follows the list: a cannon that is no longer in s_Cannons gets 0,
// and GetDockJoint then returns null.
int Cannon::GetCannonIndex() const {
    for (size_t i = 0; i < s_Cannons.size(); ++i)
        if (s_Cannons[i] == this) return static_cast<int>(i) + 1;
    return 0;
}

b2RevoluteJoint* Cannon::GetDockJoint() const {
    const int index = GetCannonIndex();
    if (index == 0) return nullptr;
    if (m_nDockJointNameIndex != index) {  // looked up every frame: the name is made once
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", index);
        m_strDockJointName.assign(CANNON_DOCK_JOINT_PREFIX);
        m_strDockJointName += digits;
        m_nDockJointNameIndex = index;
    }
    std::map<std::string, b2Joint*>::const_iterator it = GameLayer::s_Joints.find(m_strDockJointName);
    // The map holds joints of several types under their names; the type test is what makes the
    // cast below valid.
    if (it == GameLayer::s_Joints.end() || it->second == nullptr || it->second->GetType() != e_revoluteJoint)
        return nullptr;
    return static_cast<b2RevoluteJoint*>(it->second);
}

// ---- aiming and shooting ----

void Cannon::ResetTargetAngleDegrees(float& current, float& target) {
    m_bTargetAngleClamped = false;
    target = WholeDegrees(target - m_fDockAngle);
    current = WholeDegrees(current - m_fDockAngle);
    // The lower sector goes to its nearer end, split at straight down.
    if (target > RIGHT_LIMIT_ANGLE && target <= 270.f) {
        target = RIGHT_LIMIT_ANGLE;
        m_bTargetAngleClamped = true;
    } else if (target > 270.f && target < LEFT_LIMIT_ANGLE) {
        target = LEFT_LIMIT_ANGLE;
        m_bTargetAngleClamped = true;
    }
    if (current > RIGHT_LIMIT_ANGLE && current <= 270.f)
        current = RIGHT_LIMIT_ANGLE;
    else if (current > 270.f && current < LEFT_LIMIT_ANGLE)
        current = LEFT_LIMIT_ANGLE;
    // Without this step 350 would count as far above a current angle of 10 and the barrel would
    // turn the long way through the closed sector; as -10 it lies just below.
    if (target >= LEFT_LIMIT_ANGLE) target -= 360.f;
    if (current >= LEFT_LIMIT_ANGLE) current -= 360.f;

    if (m_pCannonDock && m_pCannonDock->IsJointedWithWindMill()) {
        // On a windmill the barrel only aims into the upper right.
        for (float* angle : {&target, &current}) {
            if (*angle < CANNON_ON_WIND_MILL_SHOOT_MIN_ANGLE) {
                *angle = CANNON_ON_WIND_MILL_SHOOT_MIN_ANGLE;
                m_bTargetAngleClamped = true;
            } else if (*angle > CANNON_ON_WIND_MILL_SHOOT_MAX_ANGLE) {
                *angle = CANNON_ON_WIND_MILL_SHOOT_MAX_ANGLE;
                m_bTargetAngleClamped = true;
            }
        }
    }
}

// Only starts the turn. The pivot is refreshed first because the direction to the touch is
// measured from it, and on a moving dock the stored point may be old.
void Cannon::Fire() {
    if (m_bIsDismissed || m_pBody == nullptr) return;
    GetJointPoint();
    b2RevoluteJoint* joint = GetDockJoint();
    float current = m_pBody->GetAngle() * RAD_TO_DEG;
    const engine::Vec2 d = GameLayer::s_TouchLocation - m_JointPoint;
    // A tap on the pivot itself gives atan2(0, 0) = 0: the barrel turns to the right.
    m_fTargetAngle = std::isfinite(d.x) && std::isfinite(d.y) ? std::atan2(d.y, d.x) : 0.f;
    float target = m_fTargetAngle * RAD_TO_DEG;
    ResetTargetAngleDegrees(current, target);
    m_fDockAngleAtFire = m_pCannonDock ? m_pCannonDock->m_fAngle : 0.f;
    if (joint) {
        joint->EnableMotor(false);
        // The limit on the side of the target becomes the stop and the other is opened wide. Going
        // from 15 to 60 degrees, the motor runs forward with limits -1000 and 1.047 radians. When
        // both angles are equal in whole degrees, the earlier speed and limits stay, and Update
        // tests against those.
        if (target > current) {
            joint->SetMotorSpeed(TWO_PI);
            joint->SetLimits(-OPEN_LIMIT, target * DEG_TO_RAD);
        } else if (target < current) {
            joint->SetMotorSpeed(-TWO_PI);
            joint->SetLimits(target * DEG_TO_RAD, OPEN_LIMIT);
        }
        joint->EnableMotor(true);
        // Box2D does not move a sleeping body, so the barrel is woken for the turn.
        joint->GetBodyB()->SetAwake(true);
    }
    m_bRotatingToTarget = true;
}

void Cannon::ShootRagdoll() {
    // One shot at a time: until m_bHasShot is cleared again, further calls do nothing.
    if (m_bHasShot || m_bIsDismissed) return;
    m_bHasShot = true;
    if (m_pShootAction && m_pSprite) m_pSprite->stopAction(m_pShootAction);
    ReleaseAction(m_pShootAction);

    // The negative distance makes the kick point away from the target: aiming at 0 degrees gives
    // -10, 0, and at 90 degrees 0, -10.
    const engine::Vec2 kick =
        engine::Vec2(std::cos(m_fTargetAngle), std::sin(m_fTargetAngle)) * KICK_DISTANCE;
    const bool staticDock =
        m_pCannonDock && m_pCannonDock->m_pBody && m_pCannonDock->m_pBody->GetType() == b2_staticBody;
    engine::Action* action = nullptr;
    // On a fixed dock the sprite moves back for 0.1 seconds and returns in 0.05 before the ragdoll
    // is fired. On a movable dock the sprite has to keep following its body, so only the firing
    // call runs.
    if (staticDock) {
        m_pKickOut->setDelta(kick);
        m_pKickBack->setDelta(-kick);
        action = m_pKickAndFire;
    } else {
        GetJointPoint();
        action = m_pFire;
    }
    m_pShootAction = action;
    // This reference comes on top of the constructor's, so releasing m_pShootAction at the next
    // shot does not destroy an action that is used again.
    m_pShootAction->retain();
    if (m_pSprite) m_pSprite->runAction(m_pShootAction);

    if (m_pSprite && m_pDustSprite) {
        // Sprite rotation runs clockwise and the trigonometry counter-clockwise, hence the sign.
        // For a barrel of 84 by 58 the puff sits 72 points out when level and 69 when upright.
        const float t = -m_pSprite->getRotation() * DEG_TO_RAD;
        m_pDustSprite->setPosition(
            engine::Vec2(m_pSprite->getPositionX() + (m_nWidth / 2.f + 30.f) * std::cos(t),
                         m_pSprite->getPositionY() + (m_nHeight / 2.f + 40.f) * std::sin(t)));
        m_pDustSprite->setRotation(m_pSprite->getRotation());
        m_pDustSprite->setVisible(true);
        if (m_pDustAction) {
            m_pDustSprite->stopAction(m_pDustAction);
            m_pDustSprite->runAction(m_pDustAction);
        }
    }
    m_bDustStarted = true;
}

void Cannon::Update(float dt) {
    if (m_bIsDismissed) {
        if (m_pDustSprite) m_pDustSprite->setVisible(false);
    } else {
        // Taken over each frame because a dock can turn, and Fire subtracts this angle from its
        // target.
        if (m_pCannonDock) m_fDockAngle = m_pCannonDock->m_fAngle;
        if (m_bRotatingToTarget) {
            b2RevoluteJoint* joint = GetDockJoint();
            if (joint == nullptr) {
                // Without its joint the barrel cannot turn; the shot goes the way it points.
                m_bRotatingToTarget = false;
                ShootRagdoll();
            } else {
                const float speed = joint->GetMotorSpeed();
                const float angle = joint->GetJointAngle();
                // The sign of the motor speed tells which limit is the stop. With a stop at 1.047
                // radians, the barrel has arrived from 1.037 on.
                if ((speed > 0.f && angle >= joint->GetUpperLimit() - ARRIVAL_TOLERANCE) ||
                    (speed < 0.f && angle <= joint->GetLowerLimit() + ARRIVAL_TOLERANCE)) {
                    // Cleared before shooting, so one arrival leads to one shot and later frames
                    // do not test the joint again.
                    m_bRotatingToTarget = false;
                    ShootRagdoll();
                }
            }
        }
        if (m_pDustSprite && m_pDustAction && m_bDustStarted && m_pDustAction->isDone())
            m_pDustSprite->setVisible(false);
        if (GameStatus::s_IsUsingBlackHoleRagdoll) {
            GetJointPoint();
            for (engine::Sprite* marker : {m_pBlackHoleCircle, m_pBlackHoleVortex}) {
                if (marker == nullptr) continue;
                // The markers follow the pivot rather than the sprite's centre, and only the
                // active cannon shows them. The vortex turns by time, not by frame: 1/60 second
                // adds about 1.7 degrees.
                marker->setPosition(m_JointPoint);
                marker->setVisible(m_bIsActive);
            }
            if (m_pBlackHoleVortex)
                m_pBlackHoleVortex->setRotation(m_pBlackHoleVortex->getRotation() + dt * VORTEX_SPIN);
        } else {
            if (m_pBlackHoleCircle) m_pBlackHoleCircle->setVisible(false);
            if (m_pBlackHoleVortex) m_pBlackHoleVortex->setVisible(false);
        }
    }
    // While a fixed barrel kicks back, the kick owns the sprite.
    const bool kicking = m_bHasShot && m_pCannonDock && m_pCannonDock->m_pBody &&
                         m_pCannonDock->m_pBody->GetType() == b2_staticBody;
    if (!kicking) GameItem::Update(dt);
}

// Does not touch the cannon that was active before. That one needs UnActiveCannon, because
// GetActiveCannon returns the first flagged cannon in the list.
void Cannon::ActiveCannon() {
    if (m_bIsDismissed) return;
    if (b2RevoluteJoint* joint = GetDockJoint()) {
        joint->EnableMotor(false);
        joint->SetMotorSpeed(TWO_PI);
        // Replaces the limits left by the last aimed shot, so the barrel returns to its ready tilt
        // between 0 and 15 degrees above the dock's line.
        joint->SetLimits(0.f, START_TILT);
        joint->EnableMotor(true);
        joint->GetBodyB()->SetAwake(true);
    }
    ResetFilterContact(GameConstants::CANNON_PHYSICS_CATEGORY_BITS);
    if (m_pCannonDock) {
        m_pCannonDock->ResetFilterContact(GameConstants::CANNON_PHYSICS_CATEGORY_BITS);
        m_pCannonDock->m_bIsActive = true;
    }
    m_bIsActive = true;
    if (m_pSprite && m_pActiveAction) {
        // The same action object is used each time, so it is stopped first in case it is still
        // running on this sprite.
        m_pSprite->stopAction(m_pActiveAction);
        m_pSprite->runAction(m_pActiveAction);
    }
    m_bHasShot = false;
    SoundManager::Instance()->playSound(SoundManager::SOUND_ACTIVATE_CANNON);
}

// The mirror of ActiveCannon: the barrel sinks to 15 degrees below its zero, and barrel and dock
// go back to the ordinary item category.
void Cannon::UnActiveCannon() {
    if (m_bIsDismissed) return;
    if (b2RevoluteJoint* joint = GetDockJoint()) {
        joint->EnableMotor(false);
        joint->SetMotorSpeed(-TWO_PI);
        joint->SetLimits(-START_TILT, 0.f);
        joint->EnableMotor(true);
        joint->GetBodyB()->SetAwake(true);
    }
    ResetFilterContact(GameConstants::GAMEITEM_PHYSICS_CATEGORY_BITS);
    if (m_pCannonDock) {
        m_pCannonDock->ResetFilterContact(GameConstants::GAMEITEM_PHYSICS_CATEGORY_BITS);
        m_pCannonDock->m_bIsActive = false;
    }
    m_bIsActive = false;
    if (m_pSprite && m_pActiveAction) m_pSprite->stopAction(m_pActiveAction);
    m_bHasShot = false;
}

void Cannon::Dismiss(int strength) {
    (void)strength;
    GameItem::Dismiss(3);
    // The markers are only taken off the layer here; the members stay set and the destructor
    // releases them.
    for (engine::Sprite* marker : {m_pBlackHoleCircle, m_pBlackHoleVortex})
        if (marker && marker->getParent()) marker->removeFromParentAndCleanup(true);
}

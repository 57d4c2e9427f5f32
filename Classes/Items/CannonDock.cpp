/*
 * Places a launcher's dock and keeps the figures its barrel is positioned from. Init turns the
 * kind's two offsets, barrel centre and pivot, into length and angle, so that Cannon only has to
 * add the dock's current angle to find either point. Update then copies position and angle back
 * from the sprite each frame, and Cannon reads them for its pivot and its aim. The name order
 * defined at the end decides which dock comes first in the level and thereby which cannon starts
 * active.
 */
#include "CannonDock.h"

#include <algorithm>
#include <cmath>

#include "Cannon.h"
#include "GameLayer.h"
#include "PropReader.h"
#include "Utils.h"
#include "WindMill.h"
#include "engine/Sprite.h"

const std::string CannonDock::CANNON_DOCK_TYPE = "CannonDock";
const std::string CannonDock::CANNON_RESOURCE = "Cannon_Resource.png";
const std::string CannonDock::CANNON_DOCK_VERTICE = "0,0,68,0,53,43,38,56,25,54,13,41,0,17";
std::vector<CannonDock*> CannonDock::s_CannonDocks;
float CannonDock::m_fLastCameraX = 0.f;
float CannonDock::m_fLastCameraY = 0.f;
float CannonDock::m_fTouchMoveDistanceX = 0.f;
float CannonDock::m_fTouchMoveDistanceY = 0.f;

namespace {
const float RAD_TO_DEG = 57.29578f;

// The polar form of an offset: its length, and asin(y / length) in degrees (every offset has x >= 0).
void Polar(float x, float y, float& distance, float& angle) {
    distance = std::sqrt(x * x + y * y);
    // The offset 0, 16 gives length 16 and 90 degrees. A zero offset has no direction and gets
    // angle 0 instead of a division by zero, and the clamp keeps rounding from pushing the ratio
    // outside what asin accepts.
    angle = distance > 0.f ? std::asin(std::fmax(-1.f, std::fmin(1.f, y / distance))) * RAD_TO_DEG : 0.f;
}
}  // namespace

CannonDock::CannonDock()
    : m_bIsActive(false),
      m_fLayerX(0.f),
      m_fLayerY(0.f),
      m_fPosX(0.f),
      m_fPosY(0.f),
      m_fCannonOffsetX(0.f),
      m_fCannonOffsetY(0.f),
      m_fJointOffsetX(0.f),
      m_fJointOffsetY(0.f),
      m_fCannonDistance(0.f),
      m_fCannonAngle(0.f),
      m_fJointDistance(0.f),
      m_fJointAngle(0.f),
      m_pCannon(nullptr),
      m_nCannonType(0),
      m_bHasRecoil(false) {}

CannonDock::~CannonDock() = default;  // the cannon goes with the other children

void CannonDock::SetKind(int code, float cannonX, float cannonY, float jointX, float jointY) {
    m_nCannonType = code;
    m_fCannonOffsetX = cannonX;
    m_fCannonOffsetY = cannonY;
    m_fJointOffsetX = jointX;
    m_fJointOffsetY = jointY;
}

// Code 0 selects the plain cannon. The offsets must be set here, before Init converts them.
void CannonDock::SetItemProperty(PropMap& props) {
    SetKind(0, 11.f, 18.f, 0.f, 16.f);
    props["ItemVertice"] = CANNON_DOCK_VERTICE;
}

// Cuts the path at the first occurrence of the dock type and appends the file:
// "items/CannonDock_2.png" becomes "items/Cannon_Resource.png".
std::string CannonDock::ReplaceDockPicture(const std::string& path, const std::string& dockType,
                                           const std::string& file) {
    std::string::size_type at = path.find(dockType);
    if (at == std::string::npos) {
        // A picture named otherwise: the barrel is looked for beside it.
        const std::string::size_type slash = path.rfind('/');
        // Without a slash the cut is at 0 and only the file name remains.
        at = slash == std::string::npos ? 0 : slash + 1;
    }
    return path.substr(0, at) + file;
}

std::string CannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, CANNON_DOCK_TYPE, CANNON_RESOURCE);
}

void CannonDock::Init(PropMap& props, engine::Layer* layer) {
    SetItemProperty(props);
    Polar(m_fCannonOffsetX, m_fCannonOffsetY, m_fCannonDistance, m_fCannonAngle);
    Polar(m_fJointOffsetX, m_fJointOffsetY, m_fJointDistance, m_fJointAngle);
    const std::string name = PropReader::Text(props, "ItemName");
    m_fLayerX = PropReader::FloatOr(props, "LayerX", name, 0.f);
    m_fLayerY = PropReader::FloatOr(props, "LayerY", name, 0.f);
    PropMap::iterator angle = props.find("angle");
    // The text itself is rewritten before GameItem::Init reads it: "-30" becomes 330.
    if (angle != props.end() && angle->second.find('-') != std::string::npos) {
        // Docks keep their angle in 0..360.
        const float value = PropReader::FloatOr(props, "angle", name, 0.f);
        angle->second = Utils::ftoa(value + 360.f);
    }
    m_bHasRecoil = PropReader::IsTrue(props, "ItemHasRecoil");
    GameItem::Init(props, layer);
    // The float position starts from the whole-point one, so the pivot can be computed before the
    // first Update.
    m_fPosX = static_cast<float>(m_nX);
    m_fPosY = static_cast<float>(m_nY);
}

void CannonDock::Update(float dt) {
    // The play layer updates the cannon itself, once per frame after the ragdolls; as a child of the
    // dock it would be updated a second time and animate twice as fast.
    const std::vector<GameItem*>::iterator cannon =
        std::find(m_ChildGameItems.begin(), m_ChildGameItems.end(), static_cast<GameItem*>(m_pCannon));
    const bool hasCannon = m_pCannon && cannon != m_ChildGameItems.end();
    const size_t at = hasCannon ? static_cast<size_t>(cannon - m_ChildGameItems.begin()) : 0;
    // The barrel leaves the child list only for the call below and returns to its old place, since
    // the list is what makes the dock delete it. The index is capped in case the list became
    // shorter meanwhile.
    if (hasCannon) m_ChildGameItems.erase(cannon);
    GameItem::Update(dt);
    if (hasCannon)
        m_ChildGameItems.insert(m_ChildGameItems.begin() + std::min(at, m_ChildGameItems.size()), m_pCannon);
    if (m_pSprite == nullptr) return;
    m_fPosX = m_pSprite->getPositionX();
    m_fPosY = m_pSprite->getPositionY();
    const float rotation = -m_pSprite->getRotation();
    // The sign turns the sprite's clockwise rotation into a counter-clockwise angle, cut to whole
    // degrees: a rotation of 30.7 gives -30. The angle can therefore be negative from here on,
    // which Cannon's conversion to 0..359 allows for.
    m_fAngle = std::isfinite(rotation) ? static_cast<float>(static_cast<int>(rotation) % 360) : 0.f;
}

void CannonDock::ApplyRecoil(b2Vec2 impulse) {
    if (!m_bHasRecoil || m_pBody == nullptr || m_pBody->GetType() == b2_staticBody || !impulse.IsValid())
        return;
    // Applied at the centre of mass, the impulse pushes the dock without spinning it, and the last
    // argument wakes a sleeping body.
    m_pBody->ApplyLinearImpulse(impulse, m_pBody->GetWorldCenter(), true);
}

// Finds only a windmill joined directly to this dock, on either side of the joint. The dock's
// joint to its own barrel is passed over, as the other body there is no WindMill.
bool CannonDock::IsJointedWithWindMill() {
    if (m_pBody == nullptr) return false;
    for (const auto& entry : GameLayer::s_Joints) {
        b2Joint* joint = entry.second;
        if (joint == nullptr) continue;
        b2Body* other = nullptr;
        if (joint->GetBodyA() == m_pBody)
            other = joint->GetBodyB();
        else if (joint->GetBodyB() == m_pBody)
            other = joint->GetBodyA();
        if (other && dynamic_cast<WindMill*>(GameItemOfBody(other))) return true;
    }
    return false;
}

// Drops what stands before the type, so "FireCannonDock_2" and "CannonDock_2" compare as the same
// name and the kind does not affect the order.
std::string CannonDock::SubString4CannonDock(const std::string& name) {
    const std::string::size_type at = name.find(CANNON_DOCK_TYPE);
    return at == std::string::npos ? name : name.substr(at);
}

bool CannonDock::SortCannonDockByName(const CannonDock* a, const CannonDock* b) {
    const std::string na = SubString4CannonDock(a->m_strItemName);
    const std::string nb = SubString4CannonDock(b->m_strItemName);
    // Shorter names come first, which puts "CannonDock_2" before "CannonDock_10"; plain text order
    // would reverse them.
    if (na.length() != nb.length()) return na.length() < nb.length();
    return na < nb;
}

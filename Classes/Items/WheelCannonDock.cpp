/*
 * Adds rolling wheels, a cover picture and a delayed push to the cannon dock. Init sets the item's
 * friction and density, lets the base build the dock and then lays the cover over it. Update lets
 * the base move first, then turns the wheel picture, applies a waiting impulse and puts the cover
 * back in place. An impulse is handed over by filling m_PendingImpulse and raising
 * m_bHasPendingImpulse.
 */
#include "WheelCannonDock.h"

#include "GameStatus.h"
#include "PropReader.h"
#include "SoundManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string WheelCannonDock::WHEEL_CANNON_DOCK_TYPE = "WheelCannonDock";
const std::string WheelCannonDock::WHEEL_CANNON_RESOURCE = "Cannon_Resource.png";
const std::string WheelCannonDock::WHEEL_CANNON_COVER_RESOURCE = "CannonCover.png";

namespace {
// How fast the wheel picture spins for the dock's speed: degrees per (m/s * s).
const float WHEEL_SPIN = 95.f;
// Below this height (metres) a wheeled dock has rolled off the level and comes back.
const float FALL_BACK_Y = -20.f;
}  // namespace

WheelCannonDock::WheelCannonDock()
    : m_pCoverSprite(nullptr),
      m_bHasPendingImpulse(false),
      m_PendingImpulse(0.f, 0.f),
      m_fCameraWidth(0.f),
      m_fCameraHeight(0.f),
      m_fWheelRotation(0.f) {}

// The cover is a child of the layer, not of the dock's own sprite, so it has to be removed
// separately.
WheelCannonDock::~WheelCannonDock() {
    if (m_pCoverSprite) {
        m_pCoverSprite->removeFromParentAndCleanup(true);
        m_pCoverSprite->release();
        m_pCoverSprite = nullptr;
    }
}

void WheelCannonDock::ForceWheelProperties(PropMap& props) {
    props["ItemFriction"] = "0.01";
    props["ItemDensity"] = "5.0f";
}

void WheelCannonDock::SetItemProperty(PropMap& props) {
    SetKind(1, 11.f, 29.f, 0.f, 28.f);
    ForceWheelProperties(props);
}

std::string WheelCannonDock::GetCannonResource(const std::string& path) {
    return ReplaceDockPicture(path, WHEEL_CANNON_DOCK_TYPE, WHEEL_CANNON_RESOURCE);
}

// Init asks for the name through this virtual method, so a derived dock changes its cover by
// overriding it.
std::string WheelCannonDock::GetCannonCoverResource() {
    return WHEEL_CANNON_COVER_RESOURCE;
}

void WheelCannonDock::Init(PropMap& props, engine::Layer* layer) {
    // Written before the base Init so that these values replace the level's own when the item is
    // built.
    props["ItemFriction"] = "0.01";
    props["ItemDensity"] = "10.0";
    const std::string name = PropReader::Text(props, "ItemName");
    m_fCameraWidth = PropReader::FloatOr(props, "CameraWidth", name, 0.f);
    m_fCameraHeight = PropReader::FloatOr(props, "CameraHeight", name, 0.f);
    CannonDock::Init(props, layer);

    const std::string cover = GetCannonCoverResource();
    m_pCoverSprite = engine::Sprite::createWithSpriteFrameName(cover);
    if (m_pCoverSprite->getContentSize().width <= 0.f) engine::logError("pic error:%s", cover.c_str());
    m_pCoverSprite->retain();
    if (GameStatus::s_IsPhysicsDebugEnabled) m_pCoverSprite->setVisible(false);
    if (m_pSprite) m_pCoverSprite->setPosition(m_pSprite->getPosition());
    if (m_pLayer) m_pLayer->addChild(m_pCoverSprite, m_nZOrder + 1);
}

void WheelCannonDock::Update(float dt) {
    CannonDock::Update(dt);
    if (m_pBody) {
        // The angle adds up over time and follows the sign of the horizontal speed: 2 m/s for 0.02
        // s adds 2 * 95 * 0.02 = 3.8 degrees. It is set after the base Update, so it is the angle
        // that stays.
        m_fWheelRotation += m_pBody->GetLinearVelocity().x * WHEEL_SPIN * dt;
        if (m_pSprite) m_pSprite->setRotation(m_fWheelRotation);
        // Without a body the impulse keeps waiting. An invalid one is not applied, and the flag is
        // cleared either way, so no impulse acts twice.
        if (m_bHasPendingImpulse) {
            if (m_PendingImpulse.IsValid())
                m_pBody->ApplyLinearImpulse(m_PendingImpulse, m_pBody->GetWorldCenter(), true);
            SoundManager::Instance()->playSound(SoundManager::SOUND_CANNON_ROLL);
            m_bHasPendingImpulse = false;
        }
    }
    // The cover copies the position but not the rotation, so it stays level while the wheels spin.
    // A dock 90 wide has its cover 30 points higher.
    if (m_pCoverSprite && m_pSprite)
        m_pCoverSprite->setPosition(m_pSprite->getPosition() + engine::Vec2(0.f, m_nWidth / 3.f));
}

// Does nothing while the win dialog is shown; a dock that falls during that time stays down until
// a later call.
void WheelCannonDock::CheckForSmallY() {
    // A wheeled dock that rolled off the level comes back to where it started.
    if (m_pBody && m_pBody->GetPosition().y < FALL_BACK_Y && !GameStatus::s_IsShowingWinDlg) Reset();
}

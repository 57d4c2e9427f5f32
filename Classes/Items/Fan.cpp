/*
 * Turns the blades, pushes what lies in the stream and lets puffs go, all from the per-frame
 * update. The blowing state gates the pushes, the puffs and the animation; the toggle changes it
 * at once when switching on, but only through the spin-down when switching off. Nothing is pushed
 * until the dock has set itself on the fan, which happens after Init. A fan marked for or inside a
 * black hole neither blows nor reacts to the toggle. Puffs are handed to the level registry, and
 * the fan keeps no pointer to them.
 */
#include "Fan.h"

#include <cstdlib>

#include "FanDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "LevelProblem.h"
#include "PropReader.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "Utils.h"
#include "WindParticle.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

const float Fan::WINDPARTICLE_INTERVAL = 0.35f;
const float Fan::SPIN_DOWN_TIME = 0.6f;
const float Fan::STOP_SPEED = 0.1f;

namespace {
const int BLADE_FRAMES = 10;
const float BLADE_FRAME_DELAY = 0.03f;
const double DEG_TO_RAD = 0.017453292519943295;

// lrand48 gives 0 to 2^31 - 1, so the quotient lies between 0 and 1; rounding to float can lift
// the very largest draws to exactly 1.
float Random01() {
    return float(double(lrand48()) / 2147483648.0);
}

// A number of the fan's map; absent or unusable reads 0 (a fan that does nothing), said once.
float FanNumber(const PropMap& props, const char* key, const std::string& name) {
    float value = 0.f;
    if (PropReader::Float(props, key, name, value)) return value;
    ReportLevelProblem(name, "no usable \"%s\"; the fan uses 0", key);
    return 0.f;
}
}  // namespace

Fan::Fan()
    : m_pDock(nullptr),
      m_fDistance(0.f),
      m_fPower(0.f),
      m_pAnimAction(nullptr),
      m_bIsBlowing(false),
      m_fSpinSpeed(1.f),
      m_bIsStopping(false),
      m_fParticleTimer(0.f) {
    m_bCanBeStuck = false;
}

Fan::~Fan() {
    if (m_pAnimAction) m_pAnimAction->release();
    m_pAnimAction = nullptr;
}

void Fan::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    // The weld to the dock holds the blades, so they need no gravity of their own.
    if (m_pBody) m_pBody->SetGravityScale(0.f);
    ResetFilterContact(0);  // the blades touch nothing
    CreateFanAction();
    // Decides whether the fan starts switched on. The action must already exist here, or the
    // blades would stand still while the fan blows.
    m_bIsBlowing = PropReader::IsTrue(props, "ItemRotating");
    if (m_bIsBlowing && m_pSprite && m_pAnimAction) m_pSprite->runAction(m_pAnimAction);
    m_BlowLine = Geometry::LineFromPointAndAngle(TPoint(m_pSprite->getPositionX(), m_pSprite->getPositionY()),
                                                 m_fAngle);
    m_fPower = FanNumber(props, "Power", m_strItemName);
    m_fDistance = FanNumber(props, "Distance", m_strItemName);
    m_bIsStopping = false;
    // The wind particles keep counting: names given earlier in the level may still be alive.
}

void Fan::CreateFanAction() {
    engine::Action* blades = nullptr;
    VisioElement::CreateAnimationAction(BLADE_FRAMES, "Fan", BLADE_FRAME_DELAY, true, &blades);
    if (blades == nullptr) return;
    // The Speed wrapper lets the spin-down slow the running animation without rebuilding it. It is
    // retained because stopAction makes the sprite drop its reference, and SwitchBlowing later
    // runs the same action again.
    m_pAnimAction = engine::Speed::create(blades, 1.f);
    if (m_pAnimAction) m_pAnimAction->retain();
}

void Fan::Update(float dt) {
    // The base update comes first: it moves the sprite to the body, and the blow line below is
    // drawn through the sprite's position.
    GameItem::Update(dt);
    if (m_pDock) {
        // The stream keeps the level's direction even when the dock tumbles.
        m_BlowLine = Geometry::LineFromPointAndAngle(
            TPoint(m_pSprite->getPositionX(), m_pSprite->getPositionY()), m_fAngle);
        ApplyImpluseToGameItems();
        GenerateWindParticles(dt);
    }
    // Pushes and puffs come before this point, so a fan that is spinning down still blows at full
    // power, up to and including the frame in which it stops.
    if (!m_bIsStopping) return;
    // From 1 the speed falls by 1 in 0.6 s, and the stop comes below 0.1: 0.9 * 0.6 = 0.54 s after
    // the toggle. A frame of 0.03 s takes off 0.05.
    m_fSpinSpeed -= dt / SPIN_DOWN_TIME;
    if (m_fSpinSpeed < STOP_SPEED) {
        m_bIsBlowing = false;
        m_bIsStopping = false;
        if (m_pSprite && m_pAnimAction) m_pSprite->stopAction(m_pAnimAction);
    } else if (m_pAnimAction) {
        m_pAnimAction->setSpeed(m_fSpinSpeed);
    }
}

void Fan::ApplyImpluseToGameItems() {
    if (!m_bIsBlowing || IsBeingSwallowed()) return;
    // A snapshot: a pushed item never adds or removes entries, but the registry is not ours.
    std::vector<GameItem*> items;
    // The registry also holds elements without physics; the cast drops those.
    for (auto& entry : GameLayer::s_GameItems)
        if (GameItem* item = dynamic_cast<GameItem*>(entry.second)) items.push_back(item);
    for (GameItem* item : items) item->ApplyFanImpluse(m_fPower, m_BlowLine, m_pDock);
    for (size_t i = 0; i < RagdollManager::s_ActiveRagdolls.size(); ++i) {
        Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[i];
        // The push needs a chest with an enabled body, so ragdolls without one, and those marked
        // as penetrating, are left out.
        if (ragdoll == nullptr || ragdoll->m_bIsPenetrate || ragdoll->m_pChest == nullptr ||
            ragdoll->m_pChest->m_pBody == nullptr || !ragdoll->m_pChest->m_pBody->IsEnabled())
            continue;
        ragdoll->ApplyFanImpluse(m_fPower, m_BlowLine, m_pDock);
    }
}

void Fan::SwitchBlowing() {
    if (IsBeingSwallowed()) return;
    if (m_bIsBlowing) {
        // The speed is left below 0.1 by the last stop, so it has to go back to 1 before each
        // spin-down; otherwise the next Update would stop the fan at once.
        m_fSpinSpeed = 1.f;
        m_bIsStopping = true;
        return;
    }
    m_bIsBlowing = true;
    if (m_pAnimAction) {
        // The same action was last slowed by the spin-down, so it gets full speed again before it
        // runs.
        m_pAnimAction->setSpeed(1.f);
        if (m_pSprite) m_pSprite->runAction(m_pAnimAction);
    }
}

void Fan::GenerateWindParticles(float dt) {
    if (!m_bIsBlowing || IsBeingSwallowed() || m_pSprite == nullptr) return;
    // Time counts only while the fan blows. Whatever had gathered when it stopped carries over to
    // the next start.
    m_fParticleTimer += dt;
    if (m_fParticleTimer < WINDPARTICLE_INTERVAL) return;

    const double a = m_fAngle * DEG_TO_RAD;
    // Half the scaled picture height to either side of the centre: with a height of 110 and a
    // scale of 1, off runs from -55 to 55. At angle 0 this shifts the start in y only; at 90
    // degrees an off of 20 moves it 20 points to the left.
    const double off = (Random01() - 0.5) * m_pSprite->getContentSize().height * m_fHeightScaleRatio;
    // (0, off) turned by the fan's angle: the puff starts somewhere across the blades.
    const double px = m_pSprite->getPositionX() - std::sin(a) * off;
    const double py = m_pSprite->getPositionY() + std::cos(a) * off;

    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("WindParticle.png");
    // Without the picture the size is the default one, and the puff is still made.
    const engine::Size size = frame ? frame->getOriginalSize() : engine::Size();
    WindParticle* particle = new WindParticle();
    PropMap props;
    props["x"] = Utils::itoa(static_cast<int>(px));
    props["y"] = Utils::itoa(static_cast<int>(py));
    props["angle"] = Utils::ftoa(m_fAngle);
    props["FanPower"] = Utils::ftoa(m_fPower);
    props["width"] = Utils::itoa(static_cast<int>(size.width));
    props["height"] = Utils::itoa(static_cast<int>(size.height));
    props["ItemZOrder"] = Utils::itoa(GameConstants::APPLE_ZORDER + 1);
    props["WidthScaleRatio"] = "1";
    props["HeightScaleRatio"] = "1";
    // The counter is only read here; the name is unique as long as it moves on with the particles
    // made.
    props["ItemName"] = WindParticle::WINDPARTICLE_TYPE + "_" + Utils::itoa(WindParticle::s_partidleIdx);
    props["ItemBodyType"] = "dynamic";
    props["ItemResource"] = "WindParticle.png";
    props["ItemDensity"] = "10";
    particle->m_pLayer = m_pLayer;
    particle->Init(props, m_pLayer);
    // Set to 0 rather than reduced by the interval, so one long frame of 1 s gives one puff and
    // not two.
    m_fParticleTimer = 0.f;
    if (GameLayer::s_GameItems.count(particle->m_strItemName)) {
        // Cannot happen while the counter runs on through the level; never overwrite a live entry.
        ReportLevelProblem(m_strItemName, "wind particle name \"%s\" is taken; puff dropped",
                           particle->m_strItemName.c_str());
        delete particle;
        return;
    }
    GameLayer::s_GameItems[particle->m_strItemName] = particle;
}

/*
 * Runs the level's goal and its attraction power-up. Update follows
 * GameStatus::s_IsUsingAttractionApple: while it is on, the visible effect is built through
 * SetupAttraction and nearby ragdolls are dragged by their chests; when it goes off,
 * FinishAttraction marks the effect for removal. The effect is looked up in the level registry
 * under a key made from the apple's name, because it can vanish on its own. IsOutOfView is static
 * and works from the pointer the constructor sets, so it can be asked when there is no apple.
 */
#include "Apple.h"

#include "AppleAttraction.h"
#include "Cannon.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "JointFactory.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "Utils.h"
#include "VisioElement.h"
#include "WheelCannonDock.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

Apple* Apple::s_ptrApple = nullptr;
const std::string Apple::APPLE_TYPE = "Apple";
const std::string Apple::APPLE_NAME = "Apple_1";
const std::string Apple::APPLE_VERTICE = "6,8,65,8,78,14,73,46,58,74,27,72,5,46";
const float Apple::ATTRACTION_RANGE = 170.f;

namespace {
const float PTM = GameConstants::PTM_RATIO;
const int ANIM_FRAMES = 7;
const float ANIM_FRAME_DELAY = 0.2f;
// The pull towards the apple per point of distance, and how much of its speed a pulled ragdoll keeps.
const float PULL = 5.f;
const float PULL_DAMPING = 4.f;
// Above and below the playable area the apple may go this far before the level is lost, points.
const float VERTICAL_MARGIN = 100.f;

// Sideways there is no margin, vertically there are 100 points, and the border itself counts as
// inside. With an area of y 0 to 640, y = -100 is still inside and y = -101 is outside.
bool OutsideArea(const engine::Vec2& p, const GameLayer* layer) {
    return p.x < layer->m_ptOverviewMin.x || p.x > layer->m_ptOverviewMax.x ||
           p.y < layer->m_ptOverviewMin.y - VERTICAL_MARGIN ||
           p.y > layer->m_ptOverviewMax.y + VERTICAL_MARGIN;
}
}  // namespace

Apple::Apple() : m_pAnimAction(nullptr), m_pAttraction(nullptr), m_bIsAttracting(false) {
    s_ptrApple = this;
    VisioElement::CreateAnimationAction(ANIM_FRAMES, APPLE_TYPE, ANIM_FRAME_DELAY, true, &m_pAnimAction);
    if (m_pAnimAction) m_pAnimAction->retain();
    // A black hole never swallows the goal.
    m_bCanBeInBlackHole = false;
}

Apple::~Apple() {
    if (m_pAnimAction) m_pAnimAction->release();
    m_pAnimAction = nullptr;
    // A newer apple may already have taken the pointer in its constructor; clearing it regardless
    // would make IsOutOfView report that level as lost.
    if (s_ptrApple == this) s_ptrApple = nullptr;
}

void Apple::Init(PropMap& props, engine::Layer* layer) {
    // The pictures come from the animation; the outline and drawing order are the apple's own.
    props["ItemResource"] = "";
    props["ItemVertice"] = APPLE_VERTICE;
    props["ItemZOrder"] = Utils::itoa(GameConstants::APPLE_ZORDER);
    GameItem::Init(props, layer);
    if (m_pSprite && m_pAnimAction) m_pSprite->runAction(m_pAnimAction);
}

void Apple::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed) return;
    if (!GameStatus::s_IsUsingAttractionApple) {
        // Happens once when the power-up ends, since FinishAttraction clears m_bIsAttracting.
        if (m_bIsAttracting) FinishAttraction();
        return;
    }
    // SetupAttraction may decline and leave m_bIsAttracting false; it is then tried again on the
    // next update, while the pull below works without the effect.
    if (!m_bIsAttracting) SetupAttraction();
    if (m_pSprite == nullptr) return;
    const engine::Vec2 apple = m_pSprite->getPosition();
    for (Ragdoll* ragdoll : RagdollManager::s_ActiveRagdolls) {
        if (ragdoll == nullptr || ragdoll->m_pChest == nullptr || ragdoll->m_pChest->m_pSprite == nullptr)
            continue;
        b2Body* chest = ragdoll->m_pChest->m_pBody;
        if (chest == nullptr) continue;
        const engine::Vec2 p = ragdoll->m_pChest->m_pSprite->getPosition();
        if (apple.distance(p) >= ATTRACTION_RANGE) continue;
        ragdoll->m_bIsPenetrate = true;
        // The force grows with distance: a ragdoll 100 points to the left gets 500 N to the right,
        // one 20 points away only 100 N. Its velocity is cut to a quarter in each update within
        // range, so its old motion dies out and the pull decides where it goes.
        const b2Vec2 force((apple.x - p.x) * PULL, (apple.y - p.y) * PULL);
        const b2Vec2 v = chest->GetLinearVelocity();
        ragdoll->SetLinearVelocity(v.x / PULL_DAMPING, v.y / PULL_DAMPING);
        chest->ApplyForce(force, chest->GetWorldCenter(), true);
        ragdoll->ResetFilterContactToOrig();
    }
}

void Apple::SetupAttraction() {
    if (m_pBody == nullptr) return;
    const std::string key = m_strItemName + "_" + AppleAttraction::APPLE_ATTRACTION_TYPE;
    if (GameLayer::s_GameItems.count(key)) {
        // The previous one is still registered (it goes in this frame); the next update makes the new one.
        return;
    }
    m_bIsAttracting = true;
    m_pAttraction = new AppleAttraction();
    const b2Vec2 centre = m_pBody->GetWorldCenter();
    PropMap props;
    // Box2D gives the centre in metres and the properties are in points, hence the factor PTM.
    props["x"] = Utils::ftoa(centre.x * PTM);
    props["y"] = Utils::ftoa(centre.y * PTM);
    props["angle"] = "0";
    props["width"] = "3";
    props["height"] = "3";
    props["ItemZOrder"] = Utils::itoa(GameConstants::APPLE_ZORDER - 1);
    props["WidthScaleRatio"] = Utils::ftoa(m_fWidthScaleRatio);
    props["HeightScaleRatio"] = Utils::ftoa(m_fHeightScaleRatio);
    props["ItemName"] = key;
    props["ItemBodyType"] = "dynamic";
    props["ItemResource"] = "GameItems/Common/Apple/AttractionOutline.png";
    props["ItemDensity"] = "5";
    // Set before Init, which adds the two rings to m_pLayer.
    m_pAttraction->m_pLayer = m_pLayer;
    m_pAttraction->Init(props, m_pLayer);
    GameLayer::s_GameItems[key] = m_pAttraction;
    if (m_pAttraction->m_pBody)
        JointFactory::CreateItemWeld(
            m_pBody, m_pAttraction->m_pBody, m_pAttraction->m_pBody->GetWorldCenter(),
            m_strItemName + "_" + m_pAttraction->m_strItemName + "_" + "AppleAttractionJoint");
}

void Apple::FinishAttraction() {
    // Only through the registry: the attraction may have gone already (a black hole takes it).
    std::map<std::string, VisioElement*>::iterator it =
        GameLayer::s_GameItems.find(m_strItemName + "_" + AppleAttraction::APPLE_ATTRACTION_TYPE);
    // The address is compared before anything is written through it, so an attraction that has
    // already gone is not touched; then only the apple's own fields are reset.
    if (m_pAttraction && it != GameLayer::s_GameItems.end() && it->second == m_pAttraction)
        m_pAttraction->m_bShouldBeDestroyed = true;
    m_pAttraction = nullptr;
    m_bIsAttracting = false;
}

bool Apple::IsOutOfView() {
    if (GameLayer::s_bIsShowingSkipEffect) return false;
    // No apple counts as lost, but a missing sprite or a layer that is not a GameLayer gives no
    // position to judge and counts as still in view.
    if (s_ptrApple == nullptr) return true;
    const GameLayer* layer = dynamic_cast<GameLayer*>(s_ptrApple->m_pLayer);
    if (layer == nullptr || s_ptrApple->m_pSprite == nullptr) return false;
    if (OutsideArea(s_ptrApple->m_pSprite->getPosition(), layer)) return true;
    // A cannon with no dock also fails the cast to WheelCannonDock below, so it is tested like one
    // on a fixed dock.
    Cannon* cannon = Cannon::GetActiveCannon();
    // A cannon on wheels may roll anywhere.
    if (cannon && cannon->m_pSprite && dynamic_cast<WheelCannonDock*>(cannon->GetCannonDock()) == nullptr &&
        OutsideArea(cannon->m_pSprite->getPosition(), layer))
        return true;
    return false;
}

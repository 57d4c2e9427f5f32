/*
 * Ties a level element to a Box2D body. Init builds body and fixture from the properties and
 * records the start pose; Update then copies the body's pose to the sprite and carries out the
 * marks left on the item, such as fire, black hole and teleport. Children are owned: updates,
 * resets, setters and deletion pass down to them. An item can be left without a body when there is
 * no physics world, so the methods test for one before they use it.
 */
#include "GameItem.h"

#include <cmath>

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "LevelProblem.h"
#include "PropReader.h"
#include "Ragdoll.h"
#include "engine/Action.h"
#include "engine/Sprite.h"

const float GameItem::BURN_OUT_TIME = 2.0f;
const int GameItem::FIRE_ANIM_FRAME_COUNT = 3;
const float GameItem::DISAPPEARING_TIME_IN_BLACKHOLE = 1.0f;
const float GameItem::MIN_TELEPORT_INTERVAL = 1.0f;

namespace {
const float DEG_TO_RAD = 0.017453292f;
const float RAD_TO_DEG = 57.29578f;
// Items this far below the world origin (metres) have fallen out of the level.
const float FALL_OUT_Y = -50.0f;
}  // namespace

// The user data holds the address as an integer, so it must have been stored from a GameItem
// pointer, not from one to another base or type; unset data gives null.
GameItem* GameItemOfFixture(b2Fixture* fixture) {
    return fixture ? reinterpret_cast<GameItem*>(fixture->GetUserData().pointer) : nullptr;
}

// Looks at the first fixture only; a body without fixtures gives null.
GameItem* GameItemOfBody(b2Body* body) {
    return body ? GameItemOfFixture(body->GetFixtureList()) : nullptr;
}

GameItem::GameItem()
    : m_pBody(nullptr),
      m_pFixture(nullptr),
      m_pParentGameItem(nullptr),
      m_bIsInBubble(false),
      m_bIsStuckInWeb(false),
      m_bCanBeStuck(true),
      m_bIsEmpty(true),
      m_bCatchFire(false),
      m_bCanBeInBlackHole(true),
      m_bCanBeBlown(true),
      m_bShouldEnterBlackHole(false),
      m_bIsInBlackHole(false),
      m_fBlackHoleTime(0.f),
      m_bAutoReset(false),
      m_fAutoResetInterval(0.f),
      m_fAutoResetTimer(0.f),
      m_fInitX(0.f),
      m_fInitY(0.f),
      m_fInitAngle(0.f),
      m_pFireAction(nullptr),
      m_bIsBurning(false),
      m_fBurnTime(0.f),
      m_bIsDismissed(false),
      m_BlackHoleCenter(0.f, 0.f),
      m_fBlackHoleStartDistance(1.f),
      m_bShouldTransport(false),
      m_pTransportFrom(nullptr),
      m_pTransportTo(nullptr),
      m_fTimeSinceTeleport(1.f) {}

GameItem::~GameItem() {
    Ragdoll::ForgetBlackHoleTriggerItem(this);
    // Children first: their bodies may be welded to ours.
    std::vector<GameItem*> children;
    // The list is emptied before the deletes, so a child's destructor that reaches back to this
    // item cannot disturb the loop.
    children.swap(m_ChildGameItems);
    for (GameItem* child : children) delete child;
    if (m_pBody) {
        // Box2D destroys the body's joints with it; the world's destruction listener takes them out of
        // the play layer's registry.
        m_pBody->GetWorld()->DestroyBody(m_pBody);
        m_pBody = nullptr;
        m_pFixture = nullptr;
    }
    if (m_pFireAction) {
        m_pFireAction->release();
        m_pFireAction = nullptr;
    }
}

void GameItem::Init(PropMap& props, engine::Layer* layer) {
    // Sets the name, place and angle that InitBody reads; the fixture in turn needs the body.
    VisioElement::Init(props, layer);
    InitBody(props);
    InitFixture(props);
    if (m_pBody) {
        // In metres and radians as the body holds them, so Reset can hand them straight to
        // SetTransform.
        m_fInitX = m_pBody->GetPosition().x;
        m_fInitY = m_pBody->GetPosition().y;
        m_fInitAngle = m_pBody->GetAngle();
    }
    if (PropReader::IsTrue(props, "ItemAutoReset")) {
        m_bAutoReset = true;
        m_fAutoResetInterval = PropReader::FloatOr(props, "ItemAutoResetInterval", m_strItemName, 0.f);
        // The properties are kept only for items that reset themselves.
        m_ItemProperties = props;
    }
    if (m_strItemName.find("Iron") != std::string::npos) m_bCanBeStuck = false;
    InitContainsItem(props);
}

void GameItem::InitContainsItem(PropMap& props) {
    // Without the key the item stays empty, as constructed. Only the exact text "TRUE" means
    // empty; any other value marks it as holding something.
    if (!PropReader::Has(props, "IsEmpty")) return;
    if (PropReader::Text(props, "IsEmpty") == "TRUE") {
        m_bIsEmpty = true;
        return;
    }
    m_bIsEmpty = false;
    if (PropReader::Has(props, "ContainedItemName")) m_strContainedItemName = props["ContainedItemName"];
}

void GameItem::InitBody(PropMap& props) {
    using namespace PropReader;
    if (GameLayer::s_ptrWorld == nullptr) {
        ReportLevelProblem(m_strItemName, "no physics world to put the item in");
        return;
    }
    b2BodyDef def;
    // A missing or unknown type gives a static body.
    const std::string type = Text(props, "ItemBodyType");
    if (type == "dynamic")
        def.type = b2_dynamicBody;
    else if (type == "kinematic")
        def.type = b2_kinematicBody;
    else
        def.type = b2_staticBody;
    def.position.Set(m_nX / GameConstants::PTM_RATIO, m_nY / GameConstants::PTM_RATIO);
    def.angle = m_fAngle * DEG_TO_RAD;
    m_pBody = GameLayer::s_ptrWorld->CreateBody(&def);

    // Any other text, or none, leaves Box2D's default, a body free to turn.
    if (IsTrue(props, "ItemFixedRotation"))
        m_pBody->SetFixedRotation(true);
    else if (IsFalse(props, "ItemFixedRotation"))
        m_pBody->SetFixedRotation(false);
    float value = 0.f;
    // The level gives degrees per second and Box2D takes radians: 180 becomes about 3.14.
    if (Float(props, "ItemAngularVelocity", m_strItemName, value))
        m_pBody->SetAngularVelocity(value * DEG_TO_RAD);
    if (Float(props, "ItemGravityScale", m_strItemName, value)) m_pBody->SetGravityScale(value);
}

void GameItem::Update(float dt) {
    m_fTimeSinceTeleport += dt;
    if (m_pSprite && m_pBody) {
        const b2Vec2& p = m_pBody->GetPosition();
        m_pSprite->setPosition(engine::Vec2(p.x * GameConstants::PTM_RATIO, p.y * GameConstants::PTM_RATIO));
        // Whole turns are dropped and the sign is kept. The sprite counts degrees the other way
        // round: 7.854 rad (450 degrees) leaves 1.571 and sets the sprite to -90.
        const float angle = std::fmod(m_pBody->GetAngle(), 2.0f * b2_pi);
        m_pSprite->setRotation(-angle * RAD_TO_DEG);
    }
    // A teleport takes the whole frame: children, fire, black hole and reset wait for the next
    // one.
    if (m_bShouldTransport) {
        DoTransport();
        return;
    }
    // Box2D forbids making bodies while it reports contacts, so a contact can only set the mark;
    // the flames and their welds are made here.
    if (m_bCatchFire) SetUpFire();
    UpdateForRagdollBlackHole(dt);
    if (m_bIsBurning) UpdateForBurning(dt);
    // By index: a child may attach further children while it updates.
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i) m_ChildGameItems[i]->Update(dt);
    if (m_bAutoReset && !m_bIsDismissed) UpdateForAutoReset(dt);
    CheckForSmallY();
    CreateJointForContainedItem();
}

// Ropes and items that reset themselves are exempt, and nothing falls out while the win dialog
// shows. The item is only marked, not deleted, since this runs inside its own Update.
void GameItem::CheckForSmallY() {
    if (m_strItemName.find("Rope") != std::string::npos) return;
    if (m_bAutoReset) return;
    if (m_pBody && m_pBody->GetPosition().y < FALL_OUT_Y && !GameStatus::s_IsShowingWinDlg)
        m_bShouldBeDestroyed = true;
}

void GameItem::Reset() {
    for (size_t i = 0; i < m_ChildGameItems.size(); ++i) m_ChildGameItems[i]->Reset();
    if (m_pBody) {
        m_pBody->SetTransform(b2Vec2(m_fInitX, m_fInitY), m_fInitAngle);
        // SetTransform leaves the speeds alone, so without these two calls the item would go on
        // moving from its start pose.
        m_pBody->SetLinearVelocity(b2Vec2(0.f, 0.f));
        m_pBody->SetAngularVelocity(0.f);
    }
}

// ---- recursive setters ----

void GameItem::SetOpacity(int opacity) {
    // Opacity is meant as 0 to 255; only the low byte is used, so 256 would come out as 0.
    if (m_pSprite) m_pSprite->setOpacity(static_cast<uint8_t>(opacity & 0xff));
    for (GameItem* child : m_ChildGameItems) child->SetOpacity(opacity);
}

void GameItem::SetBodyType(b2BodyType type) {
    // Box2D does not allow a type change during a world step, so this must not be called from a
    // contact callback.
    if (m_pBody && m_pBody->GetType() != type) m_pBody->SetType(type);
    for (GameItem* child : m_ChildGameItems) child->SetBodyType(type);
}

void GameItem::SetFriction(float friction) {
    // Only the first fixture changes, and contacts that already exist keep their old friction.
    if (m_pBody && m_pBody->GetFixtureList()) m_pBody->GetFixtureList()->SetFriction(friction);
    for (GameItem* child : m_ChildGameItems) child->SetFriction(friction);
}

void GameItem::ResetFilterContact(uint16 categoryBits) {
    for (GameItem* child : m_ChildGameItems) child->ResetFilterContact(categoryBits);
    if (m_pBody && m_pBody->GetFixtureList()) {
        b2Fixture* fixture = m_pBody->GetFixtureList();
        b2Filter filter = fixture->GetFilterData();
        // Only the category changes; mask and group stay. With category 0 no other fixture's mask
        // matches, so the item collides with nothing. SetFilterData also has Box2D check existing
        // contacts again.
        filter.categoryBits = categoryBits;
        fixture->SetFilterData(filter);
    }
}

void GameItem::ActiveBodies() {
    if (m_pBody) m_pBody->SetEnabled(true);
    for (GameItem* child : m_ChildGameItems) child->ActiveBodies();
}

void GameItem::DeactiveBodies() {
    // A disabled body drops out of the simulation, along with its contacts and joints, but keeps
    // its pose and can be enabled again.
    if (m_pBody) m_pBody->SetEnabled(false);
    for (GameItem* child : m_ChildGameItems) child->DeactiveBodies();
}

void GameItem::SetLinearVelocity(float vx, float vy) {
    if (m_pBody) m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
    // Reaches direct children only, as do the two setters below. Box2D ignores a velocity set on a
    // static body.
    for (GameItem* child : m_ChildGameItems)
        if (child->m_pBody) child->m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
}

void GameItem::SetAngularVelocity(float w) {
    if (m_pBody) m_pBody->SetAngularVelocity(w);
    for (GameItem* child : m_ChildGameItems)
        if (child->m_pBody) child->m_pBody->SetAngularVelocity(w);
}

void GameItem::SetGravityScale(float scale) {
    if (m_pBody) m_pBody->SetGravityScale(scale);
    for (GameItem* child : m_ChildGameItems)
        if (child->m_pBody) child->m_pBody->SetGravityScale(scale);
}

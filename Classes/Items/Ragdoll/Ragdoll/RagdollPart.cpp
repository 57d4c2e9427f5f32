/*
 * Builds the picture, body and fixture of one ragdoll part from class-wide settings. Prepare fills
 * those settings and the item name, then Init reads them: it picks a sprite frame, adds the sprite
 * to the shared batch or the layer, takes the part's size from the sprite and calls InitBody and
 * InitFixture. The item name decides much of the rest, since substrings such as Chest, Head, Heavy
 * and Ice select the draw order, density, friction and collision bits.
 */
#include "RagdollPart.h"

#include <algorithm>
#include <cmath>

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "LevelProblem.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "Utils.h"
#include "VisioElement.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

std::string RagdollPart::RESOURCE_PATH;
std::string RagdollPart::VERTICE;
float RagdollPart::INIT_X = -5000.f;
float RagdollPart::INIT_Y = -5000.f;
int RagdollPart::s_headIdx = 0;

namespace {

const float PTM = GameConstants::PTM_RATIO;
const char* const RESOURCE_DIR = "GameItems/Common/Ragdoll/";
const int HEAD_PICTURES = 5;
const int FIRE_FRAMES = 4;
const int FIRST_FIRE_FRAME = 1;
const float FIRE_FRAME_DELAY = 0.2f;
const float FRICTION = 0.5f;
const float ICE_FRICTION = 0.f;
const float RESTITUTION = 0.1f;
// A part whose picture is missing still needs a body with some area.
const int MIN_PART_SIZE = 2;

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

bool IsTorso(const std::string& name) {
    return Contains(name, "Chest") || Contains(name, "Head");
}

}  // namespace

RagdollPart::RagdollPart() = default;

RagdollPart::~RagdollPart() = default;  // the sprite leaves its batch in ~VisioElement, with clean-up

// The settings are static, so a second Prepare before this part's Init would overwrite them. With
// kind Ice and part Chest the path becomes GameItems/Common/Ragdoll/Ice/Chest.png.
void RagdollPart::Prepare(const char* className, const char* kind, const char* part, const char* vertices,
                          float offsetX, float offsetY) {
    m_strItemName = className;
    RESOURCE_PATH = std::string(RESOURCE_DIR) + kind + "/" + part + ".png";
    VERTICE = vertices;
    INIT_X = Ragdoll::RAGDOLL_START_X + offsetX;
    INIT_Y = Ragdoll::RAGDOLL_START_Y + offsetY;
}

void RagdollPart::Init(PropMap& props, engine::Layer* layer) {
    m_pLayer = layer;
    m_strItemResource = RESOURCE_PATH;
    std::string frameName = Utils::GetLast2SegementsFromPath(RESOURCE_PATH);
    // The counter is shared by the heads of all kinds and wraps after HEAD_PICTURES, so the order
    // in which ragdolls are built decides their faces: a counter of 5 wraps to 0 and gives picture
    // 1.
    if (Contains(frameName, "Head")) {
        // The i-th ragdoll of a kind wears head picture i + 1.
        s_headIdx = s_headIdx % HEAD_PICTURES;
        // The number goes before the extension, so Head.png becomes Head1.png, or at the end when
        // the name has no dot.
        const std::string::size_type dot = frameName.rfind('.');
        frameName.insert(dot == std::string::npos ? frameName.size() : dot, Utils::itoa(s_headIdx + 1));
        ++s_headIdx;
    }

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const bool animated =
        Contains(frameName, "Fire") && (Contains(frameName, "Head") || Contains(frameName, "Chest") ||
                                        Contains(frameName, "Foot") || Contains(frameName, "Hand"));
    engine::Action* animation = nullptr;
    std::string firstFrame = frameName;
    if (animated) {
        // The fire ragdoll's flames flicker through four frames.
        const std::string stem = frameName.substr(0, frameName.rfind('.'));
        // The head number is already part of the stem, so a flaming Head.png with number 1 starts
        // at Head1_1.png.
        firstFrame = stem + "_" + Utils::itoa(FIRST_FIRE_FRAME) + ".png";
        VisioElement::CreateAnimationAction(FIRE_FRAMES, stem, FIRE_FRAME_DELAY, true, &animation);
    }
    engine::SpriteFrame* frame = frames->spriteFrameByName(firstFrame);
    if (frame) {
        m_pSprite = engine::Sprite::createWithSpriteFrame(frame);
    } else {
        engine::logError("pic error:%s", firstFrame.c_str());
        // An empty sprite takes the place of the lost picture, so m_pSprite can be used below
        // without a check; the size test further down then gives the part its minimum size.
        m_pSprite = engine::Sprite::create();
    }
    m_pSprite->retain();
    if (GameStatus::s_IsPhysicsDebugEnabled) m_pSprite->setVisible(false);

    int zOrder = GameConstants::RAGDOLL_LIMB_ZORDER;
    if (Contains(m_strItemName, "Chest"))
        zOrder = GameConstants::RAGDOLL_CHEST_ZORDER;
    else if (Contains(m_strItemName, "Head"))
        zOrder = GameConstants::RAGDOLL_HEAD_ZORDER;
    m_nZOrder = zOrder;
    if (engine::SpriteBatchNode* batch = RagdollManager::s_ptrRagdollBatchNode) {
        m_pBatchNode = batch;
        batch->addChild(m_pSprite, zOrder);
    } else if (m_pLayer) {
        m_pLayer->addChild(m_pSprite, zOrder);
    }
    if (animation) m_pSprite->runAction(animation);

    m_pSprite->setPosition(engine::Vec2(INIT_X, INIT_Y));
    m_nX = static_cast<int>(INIT_X);
    m_nY = static_cast<int>(INIT_Y);
    m_nWidth = static_cast<int>(m_pSprite->getContentSize().width);
    m_nHeight = static_cast<int>(m_pSprite->getContentSize().height);
    if (m_nWidth < MIN_PART_SIZE || m_nHeight < MIN_PART_SIZE) {
        ReportLevelProblem(m_strItemName, "picture %s is %d x %d points; the part is made %d points square",
                           firstFrame.c_str(), m_nWidth, m_nHeight, MIN_PART_SIZE);
        m_nWidth = std::max(m_nWidth, MIN_PART_SIZE);
        m_nHeight = std::max(m_nHeight, MIN_PART_SIZE);
    }

    // The order matters: the fixture hangs on the body, and a circle takes its radius from the
    // width settled above.
    InitBody(props);
    InitFixture(props);
    if (m_pBody) {
        // Read back from the body, so these are in metres, while m_nX and m_nY are in points.
        m_fInitX = m_pBody->GetPosition().x;
        m_fInitY = m_pBody->GetPosition().y;
        m_fInitAngle = 0.f;
    }
}

void RagdollPart::InitBody(PropMap& props) {
    (void)props;
    if (GameLayer::s_ptrWorld == nullptr) {
        ReportLevelProblem(m_strItemName, "no physics world to put the part in");
        return;
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(INIT_X / PTM, INIT_Y / PTM);
    def.angle = 0.f;
    // A disabled body takes no part in the simulation or in collisions until it is enabled.
    def.enabled = false;
    // Fast flights must not tunnel through thin items.
    def.bullet = true;
    m_pBody = GameLayer::s_ptrWorld->CreateBody(&def);
    m_pBody->SetBullet(true);
}

void RagdollPart::InitFixture(PropMap& props) {
    (void)props;
    // InitBody leaves no body when there is no world.
    if (m_pBody == nullptr) return;
    // Box2D copies the shape when the fixture is made, so both shapes can live on the stack.
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2Shape* shape = &polygon;
    if (VERTICE.empty()) {
        SetAsItemBox(polygon);
    } else if (VERTICE == "Circle") {
        // Half the picture width, turned into metres: a picture 30 points wide gives 15 / PTM.
        circle.m_radius = m_nWidth * 0.5f / PTM;
        shape = &circle;
    } else {
        std::vector<std::string> pieces;
        GetShapeVertices(VERTICE, pieces);
        // Vertices that SetShapeVertices does not accept fall back to the box, so the part still
        // gets a fixture.
        if (!SetShapeVertices(pieces, polygon)) SetAsItemBox(polygon);
    }

    float density = IsTorso(m_strItemName) ? Ragdoll::CHEST_HEAD_DENSITY : Ragdoll::LEG_ARM_DENSITY;
    // Multiplies torso and limb densities alike, so the proportion between them stays the same.
    if (Contains(m_strItemName, "Heavy")) density *= Ragdoll::HEAVY_RAGDOLL_DENSITY_COEF;

    b2FixtureDef def;
    def.shape = shape;
    def.density = density;
    def.friction = Contains(m_strItemName, "Ice") ? ICE_FRICTION : FRICTION;
    def.restitution = RESTITUTION;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    const uint16 bits = IsTorso(m_strItemName) ? GameConstants::RAGDOLL_CHEST_HEAD_PHYSICS_CATEGORY_BITS
                                               : GameConstants::RAGDOLL_LIMB_PHYSICS_CATEGORY_BITS;
    // Box2D lets two fixtures collide only when the mask of each holds a bit of the other's
    // category. With mask equal to category, the part meets only fixtures that share one of its
    // bits. A group index of 0 leaves the decision to these bits.
    def.filter.categoryBits = bits;
    def.filter.maskBits = bits;
    def.filter.groupIndex = 0;
    m_pFixture = m_pBody->CreateFixture(&def);
}

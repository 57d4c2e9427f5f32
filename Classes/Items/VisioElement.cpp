/*
 * Puts a level item on screen from its text properties, and offers lookup by name and frame
 * animations. Init reads the placement, picks a batch node by picture name, has CreateSprite make
 * the picture and attaches it to the batch node or, without one, to the layer. The sprite is
 * retained here, so m_pSprite stays valid until the destructor even if its parent lets go of it
 * earlier.
 */
#include "VisioElement.h"

#include <algorithm>

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "PropReader.h"
#include "ResourceManager.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {
const char* const FINGER = "finger";
}

VisioElement::VisioElement()
    : m_nX(0),
      m_nY(0),
      m_nWidth(0),
      m_nHeight(0),
      m_nZOrder(0),
      m_fAngle(0.f),
      m_fWidthScaleRatio(1.f),
      m_fHeightScaleRatio(1.f),
      m_pLayer(nullptr),
      m_pBatchNode(nullptr),
      m_pSprite(nullptr),
      m_bShouldBeDestroyed(false),
      m_bIsBackgroundElement(false),
      m_bHasWidthScaleRatio(false),
      m_bHasHeightScaleRatio(false) {}

// The sprite is null when Init never ran. Release comes last because it may free the sprite.
VisioElement::~VisioElement() {
    if (m_pSprite) {
        m_pSprite->removeFromParentAndCleanup(true);
        m_pSprite->release();
        m_pSprite = nullptr;
    }
}

void VisioElement::Update(float dt) {
    (void)dt;
}

void VisioElement::Init(PropMap& props, engine::Layer* layer) {
    using namespace PropReader;
    m_pLayer = layer;
    m_nX = Int(props, "x");
    m_nY = Int(props, "y");
    m_nWidth = Int(props, "width");
    m_nHeight = Int(props, "height");
    m_nZOrder = Int(props, "ItemZOrder");
    m_strItemName = Text(props, "ItemName");
    // Names containing "finger" ignore the level's ItemZOrder and are drawn just above the aim
    // stars' order.
    if (m_strItemName.find(FINGER) != std::string::npos) m_nZOrder = GameConstants::AIM_STAR_ZORDER + 1;

    m_strItemResource = Text(props, "ItemResource");
    // Slashes are unified before the picture name is cut out of the path and before CreateSprite
    // loads or logs it.
    std::replace(m_strItemResource.begin(), m_strItemResource.end(), '\\', '/');
    const std::string picName = Utils::GetPicNameFromPath(m_strItemResource);

    // Chosen before the sprite is made, because CreateSprite clears m_pBatchNode when the picture
    // cannot be found; the blank sprite then goes onto the layer.
    m_pBatchNode = picName.empty() ? nullptr : ResourceManager::GetInstance()->getSuitableBatchNode(picName);
    m_pSprite = CreateSprite(picName);
    m_pSprite->retain();
    m_pSprite->setPosition(engine::Vec2(float(m_nX), float(m_nY)));

    float value = 0.f;
    // When Float returns false, the constructor's default stays and, for the two scales, the
    // m_bHas flag stays false. The sprite gets the negative of the angle: 30 becomes -30.
    if (Float(props, "angle", m_strItemName, value)) {
        m_fAngle = value;
        m_pSprite->setRotation(-m_fAngle);
    }
    if (Float(props, "WidthScaleRatio", m_strItemName, value)) {
        m_fWidthScaleRatio = value;
        m_pSprite->setScaleX(value);
        m_bHasWidthScaleRatio = true;
    }
    if (Float(props, "HeightScaleRatio", m_strItemName, value)) {
        m_fHeightScaleRatio = value;
        m_pSprite->setScaleY(value);
        m_bHasHeightScaleRatio = true;
    }
    if (GameStatus::s_IsPhysicsDebugEnabled) m_pSprite->setVisible(false);

    if (m_pBatchNode)
        m_pBatchNode->addChild(m_pSprite, m_nZOrder);
    else if (m_pLayer)
        m_pLayer->addChild(m_pSprite, m_nZOrder);
}

// Finger pictures are loaded as whole image files by path, while other pictures come from the
// frame cache by name. An empty name gives a blank sprite without an error; a picture that is not
// found gives a blank one with an error, so Init can go on in both cases.
engine::Sprite* VisioElement::CreateSprite(const std::string& picName) {
    engine::Sprite* sprite = nullptr;
    if (picName.empty()) {
        sprite = engine::Sprite::create();
    } else if (m_strItemName.find(FINGER) != std::string::npos) {
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(m_strItemResource))
            sprite = engine::Sprite::createWithTexture(texture);
    } else if (engine::SpriteFrame* frame =
                   engine::SpriteFrameCache::getInstance()->spriteFrameByName(picName)) {
        sprite = engine::Sprite::createWithSpriteFrame(frame);
    }
    if (sprite == nullptr) {
        engine::logError("pic error:%s", m_strItemResource.c_str());
        // The element goes on without a picture: its body and logic work as usual.
        sprite = engine::Sprite::create();
        m_pBatchNode = nullptr;
    }
    return sprite;
}

// The marker may stand anywhere in the name, so "CannonDock" also finds "WheelCannonDock_1". The
// vector is not emptied first: elements already in it are sorted together with the new ones and
// must not be null.
void VisioElement::GetVisioElementsByType(const std::string& type, std::vector<VisioElement*>& out) {
    const std::string marker = type + "_";
    for (auto& entry : GameLayer::s_GameItems)
        if (entry.second && entry.second->m_strItemName.find(marker) != std::string::npos)
            out.push_back(entry.second);
    std::sort(out.begin(), out.end(), SortByName);
}

// Two equal names return false in both orders, as std::sort requires of its comparison.
bool VisioElement::SortByName(const VisioElement* a, const VisioElement* b) {
    const std::string& na = a->m_strItemName;
    const std::string& nb = b->m_strItemName;
    if (na.length() != nb.length()) return na.length() < nb.length();
    return na < nb;
}

void VisioElement::CreateAnimationAction(int frameCount, std::string baseName, float delay,
                                         bool repeatForever, engine::Action** out) {
    if (out == nullptr) return;
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Frames count from 1, and a name missing from the cache is skipped. With frameCount 3 and no
    // second picture, the animation has two frames and lasts 2 * delay.
    for (int i = 1; i <= frameCount; ++i) {
        const std::string name = baseName + "_" + Utils::itoa(i) + ".png";
        if (engine::SpriteFrame* frame = cache->spriteFrameByName(name)) animation->addSpriteFrame(frame);
    }
    engine::FiniteTimeAction* animate = engine::Animate::create(animation);
    *out = repeatForever ? static_cast<engine::Action*>(engine::RepeatForever::create(animate)) : animate;
}

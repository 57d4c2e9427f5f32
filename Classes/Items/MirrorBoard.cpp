/*
 * Runs the glinting board of a mirror, passes on teleport requests and makes the white flash. A
 * touching item goes to TransportAGameItem, which finds the target dock by name in
 * GameLayer::s_GameItems and leaves the move to the item's own Transport. The same registry holds
 * the flashes, and an entry there blocks a second flash on the same board.
 */
#include "MirrorBoard.h"

#include "GameConstants.h"
#include "GameLayer.h"
#include "JointFactory.h"
#include "MirrorDock.h"
#include "MirrorWhiteLight.h"
#include "PropReader.h"
#include "SoundManager.h"
#include "Utils.h"
#include "engine/Action.h"
#include "engine/Sprite.h"

const std::string MirrorBoard::MirrorBoard_TYPE = "MirrorBoard";

namespace {
const int GLINT_FRAMES = 8;
const float GLINT_FRAME_DELAY = 0.1f;
}  // namespace

MirrorBoard::MirrorBoard() : m_pDock(nullptr), m_strTransportTarget("None"), m_pAnimAction(nullptr) {}

MirrorBoard::~MirrorBoard() {
    if (m_pAnimAction) {
        // The base destructor runs after this one, so the sprite can still be asked to stop the
        // action before the reference is dropped.
        if (m_pSprite) m_pSprite->stopAction(m_pAnimAction);
        m_pAnimAction->release();
        m_pAnimAction = nullptr;
    }
}

void MirrorBoard::Init(PropMap& props, engine::Layer* layer) {
    GameItem::Init(props, layer);
    if (m_pSprite) m_pSprite->setVisible(true);
    m_strTransportTarget = PropReader::Text(props, "ItemTransportTarget");
    VisioElement::CreateAnimationAction(GLINT_FRAMES, "Mirror", GLINT_FRAME_DELAY, true, &m_pAnimAction);
    if (m_pAnimAction) {
        m_pAnimAction->retain();
        if (m_pSprite) m_pSprite->runAction(m_pAnimAction);
    }
}

void MirrorBoard::Update(float dt) {
    GameItem::Update(dt);
    if (m_bIsDismissed && m_pSprite) {
        m_pSprite->stopAllActions();
        m_pSprite->setVisible(false);
    }
}

void MirrorBoard::TransportAGameItem(GameItem* item) {
    if (item == nullptr || m_strTransportTarget == "None") return;
    // The name is looked up at each touch, not in Init, so the target dock may be created after
    // this board.
    std::map<std::string, VisioElement*>::iterator it = GameLayer::s_GameItems.find(m_strTransportTarget);
    if (it == GameLayer::s_GameItems.end()) return;
    MirrorDock* target = dynamic_cast<MirrorDock*>(it->second);
    if (target == nullptr) return;
    // A touch lasts several steps and several parts touch at once: one request, one sound. Within a
    // second of the last teleport the request will be dropped, so no sound announces it either.
    const bool pending = item->m_bShouldTransport;
    // A board without a dock counts as not immediate, so the interval applies to it. Both flags
    // are read before Transport is called, as they must describe the item before this request.
    const bool guarded = item->m_fTimeSinceTeleport < GameItem::MIN_TELEPORT_INTERVAL &&
                         !(m_pDock && m_pDock->m_bTransportImmediately);
    item->Transport(m_pDock, target);
    if (!pending && !guarded) SoundManager::Instance()->playSound(SoundManager::SOUND_MIRROR_TRANSPORT);
}

std::string MirrorBoard::WhiteLightName(const MirrorBoard* board) {
    return board->m_strItemName + "_" + "WhiteLight";
}

void MirrorBoard::CreateWhiteLight(MirrorBoard* board) {
    if (board == nullptr || board->m_pBody == nullptr) return;
    const std::string name = WhiteLightName(board);
    // The entry has to leave the registry before this board can flash again.
    if (GameLayer::s_GameItems.count(name)) return;  // its flash still runs

    const b2Vec2 centre = board->m_pBody->GetWorldCenter();
    PropMap props;
    // The body's centre is in physics units, while props take points, hence the factor PTM_RATIO.
    props["x"] = Utils::ftoa(centre.x * GameConstants::PTM_RATIO);
    props["y"] = Utils::ftoa(centre.y * GameConstants::PTM_RATIO);
    props["angle"] = "0";
    props["width"] = "3";
    props["height"] = "3";
    // One above the board, so the flash is drawn over it.
    props["ItemZOrder"] = Utils::itoa(board->m_nZOrder + 1);
    props["WidthScaleRatio"] = Utils::ftoa(board->m_fWidthScaleRatio);
    props["HeightScaleRatio"] = Utils::ftoa(board->m_fHeightScaleRatio);
    props["ItemName"] = name;
    props["ItemBodyType"] = "dynamic";
    props["ItemResource"] = "WhiteLight.png";
    props["ItemDensity"] = "5";

    MirrorWhiteLight* light = new MirrorWhiteLight();
    light->Init(props, board->m_pLayer);
    // Registered even when the light has no body; only the weld below depends on one.
    GameLayer::s_GameItems[name] = light;
    if (light->m_pBody)
        JointFactory::CreateItemWeld(board->m_pBody, light->m_pBody, light->m_pBody->GetWorldCenter(),
                                     board->m_strItemName + "_" + name + "_" + "WhiteLightJoint");
}

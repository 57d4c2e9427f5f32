/*
 * Builds the skip confirmation as a framed warning with an OK and a cancel button, and carries out
 * the player's choice. The layer takes touches itself and hands them to its menu, whose buttons
 * call back into the layer. OK either refuses for lack of coins or charges them, records the level
 * as passed and starts the play layer's skip effect; both buttons end by having the parent HUD
 * remove the frame. The static flag s_bIsShowWarFrameb is raised in init and lowered by either
 * button, and touches are handled only while it is up. The layer must be a child of the HUD for
 * its buttons to have their full effect.
 */
#include "GameUILayerWarLayer.h"

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "HudSupport.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace {

// A skipped level keeps this ragdoll count, which the level list shows as the skip mark.
const int SKIPPED_RAGDOLLS = -1;

}  // namespace

GameUILayerWarLayer* GameUILayerWarLayer::create() {
    return ScreenUtils::CreateInitialised<GameUILayerWarLayer>();
}

GameUILayerWarLayer::GameUILayerWarLayer() : m_pMenu(nullptr), m_bMenuTouched(false) {}

GameUILayerWarLayer::~GameUILayerWarLayer() = default;

bool GameUILayerWarLayer::init() {
    if (!engine::Layer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(TOUCH_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_pMenu = nullptr;
    m_bMenuTouched = false;
    GameStatus::s_bIsShowWarFrameb = true;

    engine::Scale9Sprite* frame = ScreenUtils::ConfirmationFrame();
    const engine::Size size = getContentSize();
    frame->setPosition(engine::Vec2(size.width / 2.f, size.height / 2.f));
    addChild(frame, FRAME_ZORDER);

    // Places in the frame use its 444 x 242 frame, which is its own size.
    const engine::Size fs = frame->getContentSize();
    // Scales a place from the nominal frame size to the actual one: at 444 wide x = 119 stays 119,
    // while a frame 888 wide would give 238.
    auto at = [&fs](float x, float y) {
        return engine::Vec2(fs.width * x / ScreenUtils::CONFIRMATION_FRAME_SIZE.width,
                            fs.height * y / ScreenUtils::CONFIRMATION_FRAME_SIZE.height);
    };

    engine::Sprite* warning = HudSupport::FrameSprite("skipWarning.png");
    warning->setAnchorPoint(engine::Vec2(0.f, 0.f));
    warning->setPosition(at(51.f, 133.f));
    frame->addChild(warning);

    engine::MenuItemSprite* ok = HudSupport::FrameItem(
        "frameOk.png", "frameOkPressed.png", [this](engine::Ref* sender) { FrameOkButtonCallBack(sender); });
    HudSupport::PlaceAt(ok, 0.5f, 0.5f, at(119.f, 65.f));
    engine::MenuItemSprite* cancel =
        HudSupport::FrameItem("frameCancel.png", "frameCancelPressed.png",
                              [this](engine::Ref* sender) { FrameCancelButtonCallBack(sender); });
    HudSupport::PlaceAt(cancel, 0.5f, 0.5f, at(325.f, 65.f));

    m_pMenu = engine::Menu::create({ok, cancel});
    m_pMenu->setTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_MENU_TAG);
    // With the frame's size and its origin at the frame's corner, the menu shares the frame's
    // coordinates, so the button places from at() hold inside it.
    m_pMenu->setContentSize(fs);
    m_pMenu->setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_pMenu->setPosition(engine::Vec2(0.f, 0.f));
    frame->addChild(m_pMenu);
    return true;
}

GameUILayer* GameUILayerWarLayer::Hud() const {
    // Gives nullptr when the layer has no parent or the parent is not the HUD, so callers test the
    // result.
    return dynamic_cast<GameUILayer*>(getParent());
}

void GameUILayerWarLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

bool GameUILayerWarLayer::onTouchBegan(engine::Touch* touch) {
    if (!GameStatus::s_bIsShowWarFrameb) return false;
    // Remembers whether the menu took this touch, since later events are forwarded only then. The
    // touch is claimed even when it misses both buttons, so it does not reach what lies under the
    // frame.
    m_bMenuTouched = m_pMenu ? m_pMenu->onTouchBegan(touch) : false;
    return true;
}

void GameUILayerWarLayer::onTouchMoved(engine::Touch* touch) {
    if (GameStatus::s_bIsShowWarFrameb && m_bMenuTouched && m_pMenu) m_pMenu->onTouchMoved(touch);
}

void GameUILayerWarLayer::onTouchEnded(engine::Touch* touch) {
    engine::RefPtr<GameUILayerWarLayer> keep(this);  // a button removes the confirmation
    if (GameStatus::s_bIsShowWarFrameb && m_bMenuTouched && m_pMenu) m_pMenu->onTouchEnded(touch);
    m_bMenuTouched = false;
}

void GameUILayerWarLayer::onTouchCancelled(engine::Touch* touch) {
    // A cancelled touch must not leave the menu holding it, or it would take no further taps.
    if (m_bMenuTouched && m_pMenu) m_pMenu->onTouchCancelled(touch);
    m_bMenuTouched = false;
}

void GameUILayerWarLayer::FrameOkButtonCallBack(engine::Ref* sender) {
    (void)sender;
    // Keeps the layer alive through RemoveWarFrame when the callback is not run from onTouchEnded.
    engine::RefPtr<GameUILayerWarLayer> keep(this);
    ScreenUtils::PlayButtonSound();
    // With the menu pointer cleared, the touch handlers forward nothing more, so a second tap
    // cannot charge again.
    m_pMenu = nullptr;
    GameUILayer* hud = Hud();
    // Exactly 50 coins are enough and leave 0; 49 are refused.
    if (GameStatus::s_CoinNum < SKIP_COST) {
        // Refused: nothing is charged or recorded; the skip button tells the player why.
        if (hud) {
            ScreenUtils::ShakeForTooFewCoins(hud->m_pSkipItem);
            hud->RemoveWarFrame(false);
        }
        GameStatus::s_bIsShowWarFrameb = false;
        return;
    }
    GameStatus::s_CoinNum -= SKIP_COST;
    SaveManager::saveCoinsNum(GameStatus::s_CoinNum);
    SaveManager::setLevelPassed(GameLevelData::s_CurrentChapter, GameLevelData::s_CurrentLevel, 0,
                                SKIPPED_RAGDOLLS);
    GameStatus::s_ThisLevelIsPassed = true;
    // Fetched before the frame is removed, then used to start the effect once the frame is gone.
    GameLayer* layer = hud ? hud->GetGameLayer() : nullptr;
    if (hud) hud->RemoveWarFrame(false);
    if (layer) layer->ShowSkipEffect();
    GameStatus::s_bIsShowWarFrameb = false;
}

void GameUILayerWarLayer::FrameCancelButtonCallBack(engine::Ref* sender) {
    (void)sender;
    engine::RefPtr<GameUILayerWarLayer> keep(this);
    ScreenUtils::PlayButtonSound();
    m_pMenu = nullptr;
    GameStatus::s_bIsShowWarFrameb = false;
    if (GameUILayer* hud = Hud()) hud->RemoveWarFrame(false);
}

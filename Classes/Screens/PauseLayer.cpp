/*
 * Builds the whole dialog in init, starts the panel's slide and, once that has ended, has the HUD
 * pause the level. The layer takes each touch itself and passes it to its menu by hand, with
 * m_bMenuTouched recording whether the menu holds one. The button callbacks reach the HUD through
 * the parent node, so the dialog has to be a child of a GameUILayer for leaving, pausing and
 * resuming to have an effect. Once Continue sets m_bClosing, the button callbacks return without
 * acting.
 */
#include "PauseLayer.h"

#include "GameConstants.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "HudSupport.h"
#include "JniUtils.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "ShopLayer.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace {

// Places inside the panel are given in a 490 x 238 frame scaled to the panel picture.
const float PANEL_REF_WIDTH = 490.f;
const float PANEL_REF_HEIGHT = 238.f;

const int AD_POSITION_PAUSE = 1;
const int AD_POSITION_HIDDEN = 3;

// The three lower buttons are as wide as their picture and twice as tall, the picture centred.
engine::MenuItemSprite* TallItem(const char* normal, const char* pressed,
                                 const engine::MenuCallback& callback) {
    // A picture of 100 x 40 gives an item of 100 x 80 with the picture raised by 20, which leaves
    // 20 points of extra touch area above it and 20 below.
    return HudSupport::FrameItem(normal, pressed, callback, 1.f, 2.f, engine::Vec2(0.f, 0.5f));
}

// The sound buttons are twice their picture in both directions, the picture centred.
engine::MenuItemSprite* DoubleItem(const char* normal, const char* pressed,
                                   const engine::MenuCallback& callback) {
    // A picture of 50 x 50 gives an item of 100 x 100 with the picture moved in by 25 both ways.
    return HudSupport::FrameItem(normal, pressed, callback, 2.f, 2.f, engine::Vec2(0.5f, 0.5f));
}

}  // namespace

PauseLayer* PauseLayer::create() {
    return ScreenUtils::CreateInitialised<PauseLayer>();
}

PauseLayer::PauseLayer()
    : m_bMenuTouched(false),
      m_pMenu(nullptr),
      m_pMusicOnItem(nullptr),
      m_pMusicOffItem(nullptr),
      m_bClosing(false) {}

PauseLayer::~PauseLayer() = default;

bool PauseLayer::init() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    // Failing here leaves the pause flag and the ad untouched, because both are changed only at
    // the end of init.
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, DIM_OPACITY), win.width, win.height))
        return false;

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(TOUCH_PRIORITY);
    // Swallowing, together with onTouchBegan always returning true, keeps touches from reaching
    // receivers that come after this layer.
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_bMenuTouched = false;
    m_MarginSize = ScreenUtils::CroppedMargin();
    const float W = win.width;
    setTag(GameConstants::GAME_UI_LAYER_PAUSE_TAG);

    engine::Sprite* panel = HudSupport::FrameSprite("pauseBg.png");
    panel->setTag(GameConstants::GAME_UI_LAYER_PAUSE_BG_TAG);
    const engine::Size ps = panel->getContentSize();
    // Its lower quarter starts below the bottom edge.
    panel->setPosition(engine::Vec2(W / 2.f, ps.height / 4.f));
    // Converts reference coordinates to the panel's real size. On a panel of 980 x 476, twice the
    // reference, the point (124, 42) becomes (248, 84).
    auto at = [&ps](float x, float y) {
        return engine::Vec2(ps.width * x / PANEL_REF_WIDTH, ps.height * y / PANEL_REF_HEIGHT);
    };
    auto atY = [&ps](float y) { return ps.height * y / PANEL_REF_HEIGHT; };

    engine::LabelAtlas* level =
        HudSupport::LevelNumberLabel(GameLevelData::s_CurrentChapter, GameLevelData::s_CurrentLevel);
    // The label is placed by its left edge, so half of the leftover width centres it: on a panel
    // 490 wide, a label 120 wide starts at 185.
    level->setPosition(engine::Vec2((ps.width - level->getContentSize().width) / 2.f, atY(131.f)));

    engine::Sprite* coinIcon = HudSupport::FrameSprite("pauseCoin.png");
    // The coins are read once, when the dialog opens.
    engine::LabelAtlas* coins = ScreenUtils::NumberLabel(":" + Utils::itoa(GameStatus::s_CoinNum));
    // Icon and number are centred as one row, so both widths must be known before either is
    // placed. With a panel of 490, an icon of 30 and a number of 68, the row runs from 196 to 294.
    const float iconWidth = coinIcon->getContentSize().width;
    const float coinsWidth = coins->getContentSize().width;
    // The icon is placed by its centre and the number by its left edge, hence the different
    // formulas. In the example above the icon's centre is at 211 and the number starts at 226,
    // right where the icon ends.
    coinIcon->setPosition(engine::Vec2((ps.width - coinsWidth) / 2.f, atY(102.f)));
    coins->setPosition(engine::Vec2((ps.width - iconWidth - coinsWidth) / 2.f + iconWidth, atY(88.f)));

    engine::MenuItemSprite* leave = TallItem("pauseMenu.png", "pauseMenuPressed.png",
                                             [this](engine::Ref* sender) { MenuCallBack(sender); });
    HudSupport::PlaceAt(leave, 0.5f, 0.5f, at(124.f, 42.f));
    engine::MenuItemSprite* shop = TallItem("pauseStore.png", "pauseStorePressed.png",
                                            [this](engine::Ref* sender) { StoreCallBack(sender); });
    HudSupport::PlaceAt(shop, 0.5f, 0.5f, engine::Vec2(ps.width / 2.f, atY(42.f)));
    engine::MenuItemSprite* resume = TallItem("pauseContinue.png", "pauseContinuePressed.png",
                                              [this](engine::Ref* sender) { ContinueCallBack(sender); });
    HudSupport::PlaceAt(resume, 0.5f, 0.5f, at(364.f, 42.f));
    m_pMusicOnItem = DoubleItem("musicOnPause.png", "musicOnPressed.png",
                                [this](engine::Ref* sender) { MusicControlCallBack(sender); });
    HudSupport::PlaceAt(m_pMusicOnItem, 0.5f, 0.5f, at(397.f, 155.f));
    m_pMusicOffItem = DoubleItem("musicOffPause.png", "musicOffPressed.png",
                                 [this](engine::Ref* sender) { MusicControlCallBack(sender); });
    HudSupport::PlaceAt(m_pMusicOffItem, 0.5f, 0.5f, at(397.f, 155.f));
    // The two sound buttons lie on the same spot, so exactly one may be visible at a time;
    // MusicControlCallBack keeps to this when it swaps them.
    m_pMusicOnItem->setVisible(GameStatus::s_PlaySound);
    m_pMusicOffItem->setVisible(!GameStatus::s_PlaySound);

    m_pMenu = engine::Menu::create({leave, shop, resume, m_pMusicOnItem, m_pMusicOffItem});
    // The items were placed in panel coordinates, which hold inside the menu only while it sits at
    // the panel's origin.
    m_pMenu->setPosition(engine::Vec2(0.f, 0.f));

    addChild(panel);
    panel->addChild(level);
    panel->addChild(coinIcon);
    panel->addChild(coins);
    panel->addChild(m_pMenu);

    // The panel comes to rest with its lower edge on the bottom of the visible area.
    panel->runAction(engine::Sequence::create(
        engine::MoveTo::create(SLIDE_TIME,
                               engine::Vec2(W / 2.f, ps.height / 2.f + m_MarginSize.height / 2.f)),
        engine::DelayTime::create(SHOWN_WAIT),
        engine::CallFunc::create([this]() { AnimationFinishedCallBack(); })));

    // Set once the dialog is complete; ContinueCallBack clears the flag and hides the ad again.
    GameStatus::s_IsShowingPauseDlg = true;
    JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_PAUSE);
    return true;
}

// Gives null while the dialog has no parent or when the parent is of another type, so callers test
// the result before using it.
GameUILayer* PauseLayer::Hud() const {
    return dynamic_cast<GameUILayer*>(getParent());
}

void PauseLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

bool PauseLayer::onTouchBegan(engine::Touch* touch) {
    // The menu is offered a new touch only while it holds none. A touch that misses the buttons is
    // still claimed, but the later handlers do not pass it on.
    if (!m_bMenuTouched && m_pMenu) m_bMenuTouched = m_pMenu->onTouchBegan(touch);
    return true;
}

void PauseLayer::onTouchMoved(engine::Touch* touch) {
    if (m_bMenuTouched) m_pMenu->onTouchMoved(touch);
}

void PauseLayer::onTouchEnded(engine::Touch* touch) {
    if (!m_bMenuTouched) return;
    // The menu runs the button's callback inside onTouchEnded. Without this extra reference, the
    // write to m_bMenuTouched afterwards could hit a deleted object.
    engine::RefPtr<PauseLayer> keep(this);  // a button may remove the dialog
    m_pMenu->onTouchEnded(touch);
    m_bMenuTouched = false;
}

void PauseLayer::onTouchCancelled(engine::Touch* touch) {
    // A cancelled touch must not leave the menu holding it, or it would take no further taps.
    if (!m_bMenuTouched) return;
    m_pMenu->onTouchCancelled(touch);
    m_bMenuTouched = false;
}

// Runs 0.25 s after opening: 0.2 s of sliding plus a wait of 0.05 s.
void PauseLayer::AnimationFinishedCallBack() {
    if (GameUILayer* hud = Hud()) hud->Pause();
}

void PauseLayer::MenuCallBack(engine::Ref* sender) {
    (void)sender;
    if (m_bClosing) return;
    // The HUD is handed the dialog itself as sender, not the button that was tapped.
    if (GameUILayer* hud = Hud()) hud->BackToSmallLevelSelectionSceneCallback(this);
}

void PauseLayer::StoreCallBack(engine::Ref* sender) {
    (void)sender;
    if (m_bClosing) return;
    StoreButtonCallback();
}

// Leaves m_bClosing alone, so the dialog's buttons still work after a visit to the shop. The
// resources are switched before the shop layer is opened.
void PauseLayer::StoreButtonCallback() {
    ScreenUtils::PlayButtonSound();
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SHOP);
    // Above the dialog, which stays underneath unchanged.
    ShopLayer::OpenOver(getParent(), SHOP_ZORDER, GameConstants::FRONT_LAYER_PAUSE);
}

void PauseLayer::ContinueCallBack(engine::Ref* sender) {
    (void)sender;
    if (m_bClosing) return;
    // Set before the HUD is called, so that a further tap while the panel leaves cannot resume a
    // second time.
    m_bClosing = true;
    if (GameUILayer* hud = Hud()) hud->Resume(this);
    GameStatus::s_IsShowingPauseDlg = false;
    JniUtils::AdMobSetAdViewVisiblity(false, AD_POSITION_HIDDEN);
}

void PauseLayer::MusicControlCallBack(engine::Ref* sender) {
    (void)sender;
    if (m_bClosing) return;
    // Each branch changes the running flag, the saved setting and the visible button together, so
    // the three stay in step.
    if (GameStatus::s_PlaySound) {
        GameStatus::s_PlaySound = false;
        SaveManager::setSoundEnabled(false);
        m_pMusicOnItem->setVisible(false);
        m_pMusicOffItem->setVisible(true);
        return;
    }
    GameStatus::s_PlaySound = true;
    SaveManager::setSoundEnabled(true);
    m_pMusicOnItem->setVisible(true);
    m_pMusicOffItem->setVisible(false);
    // The click comes after the flag is set, so it is requested with sound already on; switching
    // off returns earlier and requests no click.
    ScreenUtils::PlayButtonSound();
}

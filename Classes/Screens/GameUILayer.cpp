/*
 * Builds the buttons, counters and power-up panel shown over a running level and keeps them in
 * step with the static GameStatus flags, which are shared with the level and the dialogs. Update
 * polls those flags each frame and changes texts and visibility to match; the tap handlers check
 * them before acting, and save each change of stock at once. Pausing means clearing
 * s_ShouldUpdate. Dialogs and the shop open over this layer and are removed from it by tag. The
 * level itself is looked up as a tagged sibling, so both layers must hang in the same scene.
 */
#include "GameUILayer.h"

#include <cstdio>

#include <string>
#include <vector>

#include "Apple.h"
#include "CannonDock.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayerWarLayer.h"
#include "HudSupport.h"
#include "JniUtils.h"
#include "PauseLayer.h"
#include "PenetrateDimming.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "ShopLayer.h"
#include "SmallLevelSelectionLayer.h"
#include "SoundManager.h"
#include "Utils.h"
#include "WinLayer.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefaults.h"

namespace {

// Level buttons take taps on 65 % of their picture, centred.
const float SMALL_TOUCH_AREA = 0.65f;
// Half of what the touch area lacks, negated: (1 - 0.65) / 2 = 0.175. A picture 100 wide gets a
// touch area 65 wide and is shifted 17.5 to the left, which centres it on that area. Change the
// area and this has to change too.
const float SMALL_TOUCH_OFFSET = -0.175f;
const float RETRY_PULSE_TIME = 0.2f;
const float RETRY_PULSE_BIG = 1.2f;
const float RETRY_PULSE_SMALL = 0.9f;

// Power-up buttons take taps on 1.5 times their picture, centred; the panel's places are given in
// a 192 x 192 frame scaled to the panel picture.
const float POWER_UP_TOUCH_AREA = 1.5f;
// Half of what the touch area adds: (1.5 - 1) / 2 = 0.25. A picture 100 wide sits 25 inside an
// area 150 wide.
const float POWER_UP_PICTURE_OFFSET = 0.25f;
const float PANEL_REF_SIZE = 192.f;
const float STOCK_LABEL_SCALE = 0.81f;
const engine::Vec2 GLOW_ANCHOR(0.6935484f, 0.62f);
const int GLOW_ZORDER = -2;
// The atlas glyph three places after '9' stands for an empty stock.
const char* const EMPTY_STOCK_TEXT = "<";

// Codes for UsePowerUp, which tests for the first two and takes any other value as the third.
const int POWER_UP_APPLE = 0;
const int POWER_UP_BLACK_HOLE = 1;
const int POWER_UP_SUPER_MAN = 2;

// Whether the level can still be won: the apple and the active cannon are in the playable area.
// The apple answers once it knows its area; until then the level counts as winnable.
template <typename A>
auto AskAppleOutOfView(int) -> decltype(A::IsOutOfView()) {
    return A::IsOutOfView();
}
// Chosen when A has no static IsOutOfView: the decltype above then removes that overload without
// an error. If both exist, the 0 passed by AppleOutOfView is an int and matches the other one
// exactly, while this one needs a conversion to long and loses.
template <typename A>
bool AskAppleOutOfView(long) {
    return false;
}
bool AppleOutOfView() {
    return AskAppleOutOfView<Apple>(0);
}

// Gives "3" for a stock of 3 and "<" for zero or less. The number atlas is indexed by character
// code, and '<' comes three codes after '9'.
std::string StockText(int stock) {
    return stock > 0 ? Utils::itoa(stock) : std::string(EMPTY_STOCK_TEXT);
}

}  // namespace

GameUILayer* GameUILayer::create() {
    return ScreenUtils::CreateInitialised<GameUILayer>();
}

GameUILayer::GameUILayer()
    : m_bAppleOutHandled(false),
      m_pHeadSprite(nullptr),
      m_pRestartItem(nullptr),
      m_pRedRetryItem(nullptr),
      m_pNextItem(nullptr),
      m_pSkipItem(nullptr),
      m_pMenu(nullptr),
      m_pRagdollNumLabel(nullptr),
      m_nShownRagdollNum(0),
      m_pItemPanel(nullptr),
      m_pPanelOpenItem(nullptr),
      m_pPanelCloseItem(nullptr),
      m_pAppleItem(nullptr),
      m_pAppleInUseItem(nullptr),
      m_pBlackHoleItem(nullptr),
      m_pBlackHoleInUseItem(nullptr),
      m_pSuperManItem(nullptr),
      m_pSuperManInUseItem(nullptr),
      m_pAppleNumLabel(nullptr),
      m_pAppleInUseNumLabel(nullptr),
      m_pBlackHoleNumLabel(nullptr),
      m_pBlackHoleInUseNumLabel(nullptr),
      m_pSuperManNumLabel(nullptr),
      m_pSuperManInUseNumLabel(nullptr),
      m_bLeaving(false),
      m_pAppleMenu(nullptr),
      m_pBlackHoleMenu(nullptr),
      m_pSuperManMenu(nullptr) {}

GameUILayer::~GameUILayer() = default;

// ---- build ----

engine::MenuItemSprite* GameUILayer::LevelButton(const char* normal, const char* pressed,
                                                 void (GameUILayer::*callback)(engine::Ref*),
                                                 bool smallTouchArea) {
    // The callback keeps a plain pointer to this layer, so a button made here must not outlive it.
    // The buttons hang in the layer's own menu, which ties their lives together.
    engine::MenuCallback call = [this, callback](engine::Ref* sender) { (this->*callback)(sender); };
    if (!smallTouchArea) return HudSupport::FrameItem(normal, pressed, call);
    return HudSupport::FrameItem(normal, pressed, call, SMALL_TOUCH_AREA, SMALL_TOUCH_AREA,
                                 engine::Vec2(SMALL_TOUCH_OFFSET, SMALL_TOUCH_OFFSET));
}

// Makes two items for one power-up, the plain one and the one shown while it is in use, at the
// same place and with the same callback; only one is meant to be visible. The items and labels go
// back through the out parameters. The labels start empty, so the caller must fill them, and must
// also place the returned menu and add it to the panel.
engine::Menu* GameUILayer::BuildPowerUp(const char* picture, const char* inUsePicture, float glowRotation,
                                        void (GameUILayer::*callback)(engine::Ref*),
                                        engine::MenuItemSprite** item, engine::MenuItemSprite** inUseItem,
                                        engine::LabelAtlas** label, engine::LabelAtlas** inUseLabel) {
    engine::MenuCallback call = [this, callback](engine::Ref* sender) { (this->*callback)(sender); };
    auto button = [&call, glowRotation](const char* frame) {
        engine::MenuItemSprite* b =
            HudSupport::FrameItem(frame, frame, call, POWER_UP_TOUCH_AREA, POWER_UP_TOUCH_AREA,
                                  engine::Vec2(POWER_UP_PICTURE_OFFSET, POWER_UP_PICTURE_OFFSET));
        // The glow is placed by the picture's size, not by the larger touch area: for a picture
        // 100 wide the centre is at 100 x (0.25 + 0.5) = 75, which is also the middle of the area
        // 150 wide. The negative z order draws it behind the picture.
        const engine::Size pic = HudSupport::PictureSize(b);
        engine::Sprite* glow = HudSupport::FrameSprite("itemLight.png");
        glow->setAnchorPoint(GLOW_ANCHOR);
        glow->setPosition(engine::Vec2(pic.width * (POWER_UP_PICTURE_OFFSET + 0.5f),
                                       pic.height * (POWER_UP_PICTURE_OFFSET + 0.5f)));
        glow->setRotation(glowRotation);
        b->addChild(glow, GLOW_ZORDER);
        return b;
    };
    *item = button(picture);
    *inUseItem = button(inUsePicture);
    (*inUseItem)->setVisible(false);

    // The content size here includes the enlarged touch area. For an item 150 x 150 the plain
    // label lands at (108.75, 18.75), and the in-use label at (90, 0).
    const engine::Size size = (*item)->getContentSize();
    *label = ScreenUtils::NumberLabel("");
    (*label)->setScale(STOCK_LABEL_SCALE);
    (*label)->setPosition(engine::Vec2(size.width * 3.f / 5.f + size.width / 8.f, size.height / 8.f));
    (*item)->addChild(*label);
    const engine::Size inUseSize = (*inUseItem)->getContentSize();
    *inUseLabel = ScreenUtils::NumberLabel("");
    (*inUseLabel)->setScale(STOCK_LABEL_SCALE);
    (*inUseLabel)->setPosition(engine::Vec2(inUseSize.width * 3.f / 5.f, 0.f));
    (*inUseItem)->addChild(*inUseLabel);

    engine::Menu* menu = engine::Menu::create({*item, *inUseItem});
    menu->setContentSize(size);
    (*item)->setPosition(engine::Vec2(0.f, 0.f));
    (*inUseItem)->setPosition(engine::Vec2(0.f, 0.f));
    return menu;
}

// The order matters: window and margin sizes come first because every place depends on them, the
// power-ups are built before their labels are filled, and the panel exists before the three menus
// are put into it.
bool GameUILayer::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    m_WinSize = director->getWinSize();
    m_MarginSize = ScreenUtils::CroppedMargin();
    m_bAppleOutHandled = false;
    m_bLeaving = false;
    setContentSize(m_WinSize);

    const float W = m_WinSize.width, H = m_WinSize.height;
    // Half the cropped margin is taken from each side. Left-hand widgets add mx, right-hand ones
    // subtract it, and those at the top subtract my. With a window 800 wide and a margin of 40,
    // the pause button sits at 755 - 20 = 735.
    const float mx = m_MarginSize.width / 2.f, my = m_MarginSize.height / 2.f;

    // This runs before the head picture exists. ChangeRagdollNumStatus skips null pointers, and
    // later updates set the picture's visibility.
    NewARagdollNumLable();
    m_pHeadSprite = HudSupport::FrameSprite("Head.png");
    HudSupport::PlaceAt(m_pHeadSprite, 0.5f, 0.5f, engine::Vec2(0.114f * W + mx, 0.94f * H - my));

    engine::MenuItemSprite* pause =
        LevelButton("playingPause.png", "playingPausePressed.png", &GameUILayer::CreatPause, true);
    HudSupport::PlaceAt(pause, 0.5f, 0.5f, engine::Vec2(0.94375f * W - mx, 0.917f * H - my));
    m_pRestartItem =
        LevelButton("playingRestar.png", "playingRestarPressed.png", &GameUILayer::PlayingUIRestart, true);
    HudSupport::PlaceAt(m_pRestartItem, 0.5f, 0.5f, engine::Vec2(0.7638f * W - mx, 0.917f * H - my));
    // Shares place and callback with the plain restart button; Update shows one of the two. The
    // pulse is started once here and keeps going while the button is hidden, so showing it needs
    // nothing more than a change of visibility.
    m_pRedRetryItem =
        LevelButton("playingRedRetry.png", "playingRestarPressed.png", &GameUILayer::PlayingUIRestart, false);
    HudSupport::PlaceAt(m_pRedRetryItem, 0.5f, 0.5f, engine::Vec2(0.7638f * W - mx, 0.917f * H - my));
    m_pRedRetryItem->setVisible(false);
    m_pRedRetryItem->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(RETRY_PULSE_TIME, RETRY_PULSE_BIG),
                                 engine::ScaleTo::create(RETRY_PULSE_TIME, RETRY_PULSE_SMALL))));
    m_pNextItem = LevelButton("playingNext.png", "playingNextPressed.png", &GameUILayer::PlayUINext, true);
    HudSupport::PlaceAt(m_pNextItem, 0.5f, 0.5f, engine::Vec2(0.8538f * W - mx, 0.917f * H - my));
    m_pSkipItem =
        LevelButton("playingSkip.png", "playingSkipPressed.png", &GameUILayer::SkipButtonCallback, true);
    HudSupport::PlaceAt(m_pSkipItem, 0.5f, 0.5f, engine::Vec2(0.8538f * W - mx, 0.917f * H - my));

    // Read from the save for the current chapter and level, so that a value left in the static
    // flag by another level is replaced before Update and PlayUINext rely on it. Next and skip
    // share one place, and this flag picks between them.
    GameStatus::s_ThisLevelIsPassed =
        SaveManager::isLevelPassed(GameLevelData::s_CurrentChapter, GameLevelData::s_CurrentLevel);
    m_pNextItem->setVisible(GameStatus::s_ThisLevelIsPassed);
    m_pSkipItem->setVisible(!GameStatus::s_ThisLevelIsPassed);

    m_pSuperManMenu = BuildPowerUp("superMan.png", "superManShape.png", 60.f, &GameUILayer::SuperManCallBack,
                                   &m_pSuperManItem, &m_pSuperManInUseItem, &m_pSuperManNumLabel,
                                   &m_pSuperManInUseNumLabel);
    m_pBlackHoleMenu = BuildPowerUp(
        "blackHole.png", "blackHoleShape.png", 30.f, &GameUILayer::BlackHoleCallBack, &m_pBlackHoleItem,
        &m_pBlackHoleInUseItem, &m_pBlackHoleNumLabel, &m_pBlackHoleInUseNumLabel);
    m_pAppleMenu =
        BuildPowerUp("appleGravitation.png", "attractAppleShape.png", 0.f, &GameUILayer::AppleGravityCallBack,
                     &m_pAppleItem, &m_pAppleInUseItem, &m_pAppleNumLabel, &m_pAppleInUseNumLabel);
    // Update refreshes these texts only while the panel is open, so a panel that starts closed
    // gets its first texts here.
    m_pAppleNumLabel->setString(StockText(GameStatus::s_AttractionAppleNum));
    m_pAppleInUseNumLabel->setString(StockText(GameStatus::s_AttractionAppleNum));
    m_pBlackHoleNumLabel->setString(StockText(GameStatus::s_BlackHoleRagdollNum));
    m_pBlackHoleInUseNumLabel->setString(StockText(GameStatus::s_BlackHoleRagdollNum));
    m_pSuperManNumLabel->setString(StockText(GameStatus::s_PenetrateRagdollNum));
    m_pSuperManInUseNumLabel->setString(StockText(GameStatus::s_PenetrateRagdollNum));

    m_pItemPanel = HudSupport::FrameSprite("playingItemBg.png");
    // With the upper-left corner as anchor, scaling the panel makes it grow out of the screen
    // corner and shrink back into it.
    m_pItemPanel->setAnchorPoint(engine::Vec2(0.f, 1.f));
    m_pItemPanel->setPosition(engine::Vec2(mx, H - my));
    const engine::Size panel = m_pItemPanel->getContentSize();
    // Turns a place in the 192 x 192 frame into panel coordinates: in a panel 96 wide, x = 33
    // becomes 16.5.
    auto inPanel = [&panel](float x, float y) {
        return engine::Vec2(panel.width * x / PANEL_REF_SIZE, panel.height * y / PANEL_REF_SIZE);
    };
    m_pSuperManMenu->setPosition(inPanel(33.f, 62.f));
    m_pBlackHoleMenu->setPosition(inPanel(94.5f, 96.f));
    m_pAppleMenu->setPosition(inPanel(130.f, 157.f));
    m_pItemPanel->addChild(m_pSuperManMenu);
    m_pItemPanel->addChild(m_pBlackHoleMenu);
    m_pItemPanel->addChild(m_pAppleMenu);

    m_pPanelOpenItem = HudSupport::FrameItem("itemA.png", "itemAPressed.png",
                                             [this](engine::Ref* sender) { GameItemButtonCallBack(sender); });
    HudSupport::PlaceAt(m_pPanelOpenItem, 0.f, 1.f, engine::Vec2(mx, H - my));
    m_pPanelCloseItem = HudSupport::FrameItem(
        "itemB.png", "itemBPressed.png", [this](engine::Ref* sender) { GameItemButtonCallBack(sender); });
    HudSupport::PlaceAt(m_pPanelCloseItem, 0.f, 1.f, engine::Vec2(mx, H - my));
    SetPanelButtons(GameStatus::s_IsShowGameItem);
    // The panel takes up its last state at once, without animation. Closed means scale zero here,
    // not invisible, which is why opening it is a scale action.
    m_pItemPanel->setScale(GameStatus::s_IsShowGameItem ? 1.f : 0.f);
    addChild(m_pItemPanel, PANEL_ZORDER);

    m_pMenu = engine::Menu::create({pause, m_pRestartItem, m_pRedRetryItem, m_pNextItem, m_pSkipItem});
    if (GameStatus::s_IsDebug) {
        engine::MenuItemSprite* save =
            LevelButton("playingPause.png", "playingPausePressed.png", &GameUILayer::SaveCallBack, false);
        HudSupport::PlaceAt(save, 0.5f, 0.5f, engine::Vec2(0.9375f * W - mx, 0.0417f * H + my));
        m_pMenu->addChild(save);
    }
    // The open and close buttons belong to the main menu and not to the panel; inside the panel
    // they would shrink to nothing along with it.
    m_pMenu->addChild(m_pPanelOpenItem);
    m_pMenu->addChild(m_pPanelCloseItem);
    m_pMenu->setPosition(engine::Vec2(0.f, 0.f));
    addChild(m_pMenu, WIDGET_ZORDER);
    addChild(m_pHeadSprite, WIDGET_ZORDER);

    schedule("GameUILayer::Update", [this](float dt) { Update(dt); });
    GameStatus::s_CurrentScene = GameConstants::GAME_PLAYING_SCENE;
    // The menus take the taps; the layer itself only listens to the back key.
    setKeypadEnabled(true);
    return true;
}

void GameUILayer::onExit() {
    // A gift cut short by leaving the level must not keep the next level's buttons locked; it is
    // offered again on the next visit.
    if (GameStatus::s_IsGavingGameItem && !GameStatus::s_HasGaveGameItem) {
        GameStatus::s_IsGavingGameItem = false;
        GameStatus::s_CanGaveTheGameItem = false;
    }
    engine::Layer::onExit();
}

// Null while this layer has no parent, or when the tagged sibling is missing or of another type.
// Callers have to test the result.
GameLayer* GameUILayer::GetGameLayer() const {
    engine::Node* scene = getParent();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) : nullptr;
}

// Writes the count with a leading colon, so 12 becomes ":12", and remembers the number shown,
// which lets Update call this only after a change. A label that no longer hangs in this layer is
// replaced by a new one.
void GameUILayer::NewARagdollNumLable() {
    m_nShownRagdollNum = GameStatus::s_CurrentLevelRagdollNum;
    const float mx = m_MarginSize.width / 2.f, my = m_MarginSize.height / 2.f;
    // The counter changes at every shot: its text is written into the label there is (into a
    // string kept for it), not into a new label.
    m_strRagdollNumText.assign(1, ':');
    // Large enough for any 32-bit int: at most ten digits, a sign and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", m_nShownRagdollNum);
    m_strRagdollNumText += digits;
    if (m_pRagdollNumLabel && m_pRagdollNumLabel->getParent() == this) {
        m_pRagdollNumLabel->setString(m_strRagdollNumText);
        HudSupport::PlaceAt(m_pRagdollNumLabel, 0.f, 0.f,
                            engine::Vec2(0.14f * m_WinSize.width + mx, 0.91875f * m_WinSize.height - my));
        ChangeRagdollNumStatus();
        return;
    }
    m_pRagdollNumLabel = ScreenUtils::NumberLabel(m_strRagdollNumText);
    HudSupport::PlaceAt(m_pRagdollNumLabel, 0.f, 0.f,
                        engine::Vec2(0.14f * m_WinSize.width + mx, 0.91875f * m_WinSize.height - my));
    addChild(m_pRagdollNumLabel, WIDGET_ZORDER);
    // A label rebuilt while the panel is open stays hidden with the ragdoll icon.
    ChangeRagdollNumStatus();
}

// An open panel shows the button that closes it, and a closed one the button that opens it.
// Missing items are skipped.
void GameUILayer::SetPanelButtons(bool open) {
    if (m_pPanelCloseItem) m_pPanelCloseItem->setVisible(open);
    if (m_pPanelOpenItem) m_pPanelOpenItem->setVisible(!open);
}

// ---- per frame ----

void GameUILayer::UpdatePowerUpButtons() {
    // One power-up as it stands in this frame: stock and flag are copied from GameStatus, while
    // the pointers refer to nodes this layer built.
    struct Row {
        int stock;
        bool inUse;
        engine::MenuItemSprite* item;
        engine::MenuItemSprite* inUseItem;
        engine::LabelAtlas* label;
        engine::LabelAtlas* inUseLabel;
    };
    const Row rows[3] = {
        {GameStatus::s_AttractionAppleNum, GameStatus::s_IsUsingAttractionApple, m_pAppleItem,
         m_pAppleInUseItem, m_pAppleNumLabel, m_pAppleInUseNumLabel},
        {GameStatus::s_BlackHoleRagdollNum, GameStatus::s_IsUsingBlackHoleRagdoll, m_pBlackHoleItem,
         m_pBlackHoleInUseItem, m_pBlackHoleNumLabel, m_pBlackHoleInUseNumLabel},
        {GameStatus::s_PenetrateRagdollNum, GameStatus::s_IsUsingPenetrateRagdoll, m_pSuperManItem,
         m_pSuperManInUseItem, m_pSuperManNumLabel, m_pSuperManInUseNumLabel},
    };
    for (const Row& row : rows) {
        // Both labels get the text, also the hidden one, so the number is right when the two items
        // swap.
        const std::string text = StockText(row.stock);
        row.label->setString(text);
        row.inUseLabel->setString(text);
        row.inUseItem->setVisible(row.inUse);
        row.item->setVisible(!row.inUse);
    }
}

void GameUILayer::Update(float dt) {
    (void)dt;
    if (m_nShownRagdollNum != GameStatus::s_CurrentLevelRagdollNum) NewARagdollNumLable();

    if (GameStatus::s_IsShowGameItem) UpdatePowerUpButtons();

    // Starts the gift, opening the panel first if it is closed. From here until GavePlayerGameItem
    // or onExit clears s_IsGavingGameItem, the restart, next, skip, panel and power-up buttons
    // ignore taps, so the stocks cannot be spent while the gift is on its way.
    if (GameStatus::s_CanGaveTheGameItem) {
        if (GameStatus::s_IsShowGameItem) {
            GaveGameItemAnimation();
        } else {
            m_pItemPanel->runAction(
                engine::Sequence::create(engine::ScaleTo::create(PANEL_TIME, 1.f),
                                         engine::CallFunc::create([this]() { GaveGameItemAnimation(); })));
            GameStatus::s_IsShowGameItem = true;
        }
        GameStatus::s_IsGavingGameItem = true;
    }

    m_pNextItem->setVisible(GameStatus::s_ThisLevelIsPassed);
    m_pSkipItem->setVisible(!GameStatus::s_ThisLevelIsPassed);

    // The apple is checked only while the level runs without a pause or win dialog.
    // m_bAppleOutHandled makes the music stop and the sound play once for each loss and not once
    // per frame; restart and next clear it.
    if (!GameStatus::s_IsShowingPauseDlg && !GameStatus::s_IsShowingWinDlg && GameStatus::s_ShouldUpdate) {
        if (AppleOutOfView()) {
            if (m_bAppleOutHandled) return;
            m_pRestartItem->setVisible(false);
            m_pRedRetryItem->setVisible(true);
            SoundManager::Instance()->pauseBackGround();
            SoundManager::Instance()->playSound(SoundManager::SOUND_APPLE_OUT_WINDOW);
            m_bAppleOutHandled = true;
        } else {
            m_pRestartItem->setVisible(true);
            m_pRedRetryItem->setVisible(false);
        }
    }

    ChangeRagdollNumStatus();
    SetPanelButtons(GameStatus::s_IsShowGameItem);
}

// The ragdoll icon and its count sit in the same corner as the panel, so they are shown only while
// the panel is closed.
void GameUILayer::ChangeRagdollNumStatus() {
    const bool shown = !GameStatus::s_IsShowGameItem;
    if (m_pHeadSprite) m_pHeadSprite->setVisible(shown);
    if (m_pRagdollNumLabel) m_pRagdollNumLabel->setVisible(shown);
}

// ---- level buttons ----

bool GameUILayer::IsScreenBusy() const {
    // A paused level counts as busy too, since pausing clears s_ShouldUpdate. Restart and next
    // rely on this to ignore taps while a dialog is up.
    return GameStatus::s_IsGavingGameItem || GameLayer::s_bIsShowingSkipEffect ||
           GameStatus::s_IsShowingWinDlg || !GameStatus::s_ShouldUpdate;
}

void GameUILayer::ResumeMusicIfPaused() {
    // Update pauses the music when the apple leaves the view, so restart and next bring it back.
    // Music that is not paused is left alone and does not start over.
    if (SoundManager::Instance()->getBGMusicPaused())
        SoundManager::Instance()->playSound(SoundManager::SOUND_BG_MUSIC);
}

// Unlike the restart button, this one works while a gift is under way. The test of s_ShouldUpdate
// also keeps a second pause dialog from opening over the first. The dialog is added without a tag
// here, yet Resume finds it by GAME_UI_LAYER_PAUSE_TAG, so it has to carry that tag itself.
void GameUILayer::CreatPause(engine::Ref* sender) {
    (void)sender;
    if (GameLayer::s_bIsShowingSkipEffect || GameStatus::s_IsShowingWinDlg || !GameStatus::s_ShouldUpdate)
        return;
    GameStatus::s_ShouldUpdate = false;
    SoundManager::Instance()->stopAllSound();
    if (PauseLayer* pause = PauseLayer::create()) addChild(pause, DIALOG_ZORDER);
}

// Marks the pause as complete. Until s_PauseCreatSuccessed is set, the back key does not leave a
// paused level.
void GameUILayer::Pause() {
    GameStatus::s_ShouldUpdate = false;
    GameStatus::s_PauseCreatSuccessed = true;
}

// The level runs again at once, while the panel is still sliding out; the dialog is removed when
// the slide ends. A centred panel 300 tall moves to y = -150, just below the screen. If no panel
// is found there is nothing to slide, and the dialog is removed straight away.
void GameUILayer::Resume(engine::Ref* sender) {
    (void)sender;
    GameStatus::s_ShouldUpdate = true;
    engine::Node* dialog = getChildByTag(GameConstants::GAME_UI_LAYER_PAUSE_TAG);
    engine::Node* panel = dialog ? dialog->getChildByTag(GameConstants::GAME_UI_LAYER_PAUSE_BG_TAG) : nullptr;
    if (panel == nullptr) {
        ContinueButtonCallback();
        return;
    }
    const float height = panel->getContentSize().height;
    panel->runAction(engine::Sequence::create(
        engine::MoveTo::create(PauseLayer::SLIDE_TIME, engine::Vec2(m_WinSize.width / 2.f, -height / 2.f)),
        engine::CallFunc::create([this]() { ContinueButtonCallback(); })));
}

void GameUILayer::ContinueButtonCallback() {
    SoundManager::Instance()->playSound(SoundManager::SOUND_BG_MUSIC);
    removeChildByTag(GameConstants::GAME_UI_LAYER_PAUSE_TAG, true);
}

// Clearing m_bAppleOutHandled lets the alarm sound again in the new attempt. Once the apple is
// back in view, Update swaps the red button for the plain one.
void GameUILayer::PlayingUIRestart(engine::Ref* sender) {
    (void)sender;
    if (IsScreenBusy()) return;
    ResumeMusicIfPaused();
    m_bAppleOutHandled = false;
    if (GameLayer* layer = GetGameLayer()) layer->RetryThisLevel();
}

void GameUILayer::PlayUINext(engine::Ref* sender) {
    (void)sender;
    if (!GameStatus::s_ThisLevelIsPassed || IsScreenBusy()) return;
    ResumeMusicIfPaused();
    m_bAppleOutHandled = false;
    // A locked next world leads to the world map, and a next level that is not shipped leads back
    // to the level list. Only when both tests pass is the next level started in the present scene.
    if (HudSupport::NextWorldIsLocked()) {
        HudSupport::LeaveForWorldMap();
        return;
    }
    if (!HudSupport::NextLevelIsShipped()) {
        BackToSmallLevelSelectionSceneCallback(this);
        return;
    }
    StartNextLevel();
}

// Skipping does not happen here: the tap only opens a dialog, whose answer comes back through
// RemoveWarFrame.
void GameUILayer::SkipButtonCallback(engine::Ref* sender) {
    (void)sender;
    if (GameStatus::s_IsGavingGameItem || GameLayer::s_bIsShowingSkipEffect) return;
    CreateWarningFrameToSkip();
}

void GameUILayer::CreateWarningFrameToSkip() {
    if (GameUILayerWarLayer* frame = GameUILayerWarLayer::create())
        addChild(frame, DIALOG_ZORDER, GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG);
}

// After a yes the way on is the same as for the next button, so s_ThisLevelIsPassed has to be set
// before this call; otherwise PlayUINext returns without doing anything.
void GameUILayer::RemoveWarFrame(bool next) {
    removeChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG, true);
    if (next) PlayUINext(this);
}

// The level is stopped before its world is destroyed, and the sheets are switched before the level
// list is built. Keep this order when adding steps.
void GameUILayer::BackToSmallLevelSelectionSceneCallback(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    GameStatus::s_ShouldUpdate = false;
    GameLayer::DestroyCurrentWorld();
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SMALL_LEVEL_SELECTION);
    engine::Director::getInstance()->replaceScene(SmallLevelSelectionLayer::CreatSmallLevelSelectionScene());
}

// ---- power-ups ----

void GameUILayer::GameItemButtonCallBack(engine::Ref* sender) {
    (void)sender;
    if (GameStatus::s_IsGavingGameItem || GameLayer::s_bIsShowingSkipEffect) return;
    // The new state is stored in the shared flag and in the save as soon as the button is tapped,
    // not when the animation ends, so the panel comes up in the same state in the next level.
    if (GameStatus::s_IsShowGameItem) {
        GameStatus::s_IsShowGameItem = false;
        SaveManager::setShowGameItemPanel(false);
        SetPanelButtons(false);
        m_pItemPanel->runAction(engine::ScaleTo::create(PANEL_TIME, 0.f));
        return;
    }
    GameStatus::s_IsShowGameItem = true;
    SaveManager::setShowGameItemPanel(true);
    SetPanelButtons(true);
    m_pItemPanel->runAction(engine::ScaleTo::create(PANEL_TIME, 1.f));
    m_pAppleNumLabel->setString(Utils::itoa(GameStatus::s_AttractionAppleNum));
    m_pBlackHoleNumLabel->setString(Utils::itoa(GameStatus::s_BlackHoleRagdollNum));
    m_pSuperManNumLabel->setString(Utils::itoa(GameStatus::s_PenetrateRagdollNum));
}

// Spends one of a power-up and switches it on. An empty stock opens the shop instead, and as that
// test comes first, this also happens while the power-up is in use. A negative stock, or a
// power-up already in use, changes nothing. Otherwise a stock of 2 becomes 1, is saved, and the
// sound and the tracking event follow.
void GameUILayer::UsePowerUp(int which) {
    if (GameStatus::s_IsGavingGameItem || GameLayer::s_bIsShowingSkipEffect) return;
    // Points at the static counter itself, so the decrement below changes GameStatus directly.
    int* stock = nullptr;
    bool inUse = false;
    if (which == POWER_UP_APPLE) {
        stock = &GameStatus::s_AttractionAppleNum;
        inUse = GameStatus::s_IsUsingAttractionApple;
    } else if (which == POWER_UP_BLACK_HOLE) {
        stock = &GameStatus::s_BlackHoleRagdollNum;
        inUse = GameStatus::s_IsUsingBlackHoleRagdoll;
    } else {
        stock = &GameStatus::s_PenetrateRagdollNum;
        inUse = GameStatus::s_IsUsingPenetrateRagdoll;
    }
    if (*stock == 0) {
        StoreButtonCallback();
        return;
    }
    if (*stock < 1 || inUse) return;

    std::string action;
    SoundManager::SoundType sound;
    --*stock;
    if (which == POWER_UP_APPLE) {
        GameStatus::s_IsUsingAttractionApple = true;
        SaveManager::setAttractionAppleAmount(*stock);
        sound = SoundManager::SOUND_APPLE_ATTRACTION;
        action = "useapplegravity";
    } else if (which == POWER_UP_BLACK_HOLE) {
        // The black hole and the penetrating ragdoll exclude each other.
        GameStatus::s_IsUsingPenetrateRagdoll = false;
        // The counterpart of SetUpPenetrate in the branch below. A power-up that is replaced this
        // way is not given back to the stock.
        PenetrateDimming::FinishPenetrate();
        GameStatus::s_IsUsingBlackHoleRagdoll = true;
        SaveManager::setBlackHoleRagdollAmount(*stock);
        sound = SoundManager::SOUND_BLACKHOLE_RAGDOLL;
        action = "useblackholeragdoll";
    } else {
        GameStatus::s_IsUsingBlackHoleRagdoll = false;
        GameStatus::s_IsUsingPenetrateRagdoll = true;
        PenetrateDimming::SetUpPenetrate();
        SaveManager::setPenetrateRagdollAmount(*stock);
        sound = SoundManager::SOUND_PENETRATE;
        action = "usepenetrateragdoll";
    }
    SoundManager::Instance()->playSound(sound);
    JniUtils::GAEventTrack("consuming", action, action, "1");
}

void GameUILayer::AppleGravityCallBack(engine::Ref* sender) {
    (void)sender;
    UsePowerUp(POWER_UP_APPLE);
}

void GameUILayer::BlackHoleCallBack(engine::Ref* sender) {
    (void)sender;
    UsePowerUp(POWER_UP_BLACK_HOLE);
}

void GameUILayer::SuperManCallBack(engine::Ref* sender) {
    (void)sender;
    UsePowerUp(POWER_UP_SUPER_MAN);
}

// Opens the shop over the level, which stays in place underneath. The sheets are switched before
// the shop is built.
void GameUILayer::StoreButtonCallback() {
    SoundManager::Instance()->stopAllSound();
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SHOP);
    ShopLayer::OpenOver(this, SHOP_ZORDER, GameConstants::FRONT_LAYER_GAME);
}

// Clearing the flag together with removing the shop matters to the back key, which otherwise keeps
// looking for a shop and never gets as far as pausing.
void GameUILayer::DeleteTheShopLayer() {
    removeChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG, true);
    GameStatus::s_IsShowingShopDlg = false;
}

// ---- win dialog and next level ----

void GameUILayer::CreatWin() {
    engine::log("win dialog: %d stars", GameStatus::s_CurrentLevelGetStars);
    if (WinLayer* win = WinLayer::create())
        addChild(win, DIALOG_ZORDER, GameConstants::GAME_UI_LAYER_WIN_LAYER_TAG);
}

// While s_IsShowingWinDlg is set, restart, next and pause ignore taps, so it is cleared together
// with the dialog.
void GameUILayer::RemoveWinBackGround() {
    removeChildByTag(GameConstants::GAME_UI_LAYER_WIN_LAYER_TAG, true);
    GameStatus::s_IsShowingWinDlg = false;
}

void GameUILayer::StartNextLevel() {
    if (GameLayer* layer = GetGameLayer()) layer->StartNextLevel();
}

// ---- the gift ----

void GameUILayer::GaveGameItemAnimation() {
    // Lets the flight start once for each gift. The flag is cleared at the end of this method, so
    // a later call, such as the one at the end of the panel's opening animation, does nothing if
    // Update has already started the flight.
    if (!GameStatus::s_CanGaveTheGameItem) return;
    struct Flight {
        engine::MenuItemSprite* button;
        engine::Menu* menu;
        const char* picture;
        // The copy is added to the button under this tag, and GavePlayerGameItem removes it by the
        // same tag.
        int tag;
        float k;   // fraction of the window width the picture pops up at
        float d1;  // wait before it pops up
        float d2;  // wait before it flies
        bool last;
    };
    // The two waits add up to 1.4 seconds in every row. With 0.3 for popping up and 1.5 for
    // flying, each picture needs 3.2 seconds: they pop up 0.2 apart, from left to right, and land
    // together. Only one row is marked last, so the gift is booked once. Keep the sums equal when
    // changing a wait.
    const Flight flights[3] = {
        {m_pAppleItem, m_pAppleMenu, "appleGravitation.png", GIFT_APPLE_TAG, 0.75f, 0.9f, 0.5f, true},
        {m_pBlackHoleItem, m_pBlackHoleMenu, "blackHole.png", GIFT_BLACK_HOLE_TAG, 0.5f, 0.7f, 0.7f, false},
        {m_pSuperManItem, m_pSuperManMenu, "superMan.png", GIFT_SUPER_MAN_TAG, 0.25f, 0.5f, 0.9f, false},
    };
    const float panelHeight = m_pItemPanel->getContentSize().height;
    for (const Flight& f : flights) {
        engine::Sprite* copy = HudSupport::FrameSprite(f.picture);
        copy->setScale(0.f);
        const engine::Vec2 menuPos = f.menu->getPosition();
        // The copy is a child of a button inside a menu inside the panel, so a place on the screen
        // has to be converted to local coordinates. The panel hangs from the top edge: with a
        // panel 192 tall in a window 480 tall, the middle of the screen is at 192 - 240 = -48 in
        // the panel, and the menu's own position is taken off after that. The cropped margin is
        // not part of this sum.
        copy->setPosition(engine::Vec2(m_WinSize.width * f.k - menuPos.x,
                                       panelHeight - m_WinSize.height / 2.f - menuPos.y));
        const engine::Size size = f.button->getContentSize();
        // The middle of the button, in its own coordinates, which are also those of its child.
        const engine::Vec2 target(size.width / 2.f, size.height / 2.f);
        std::vector<engine::FiniteTimeAction*> steps = {
            engine::DelayTime::create(f.d1), engine::ScaleTo::create(0.2f, 1.5f),
            engine::ScaleTo::create(0.1f, 1.2f), engine::DelayTime::create(f.d2),
            engine::Spawn::create(engine::MoveTo::create(1.5f, target), engine::ScaleTo::create(1.5f, 0.f))};
        if (f.last) steps.push_back(engine::CallFunc::create([this]() { GavePlayerGameItem(); }));
        copy->runAction(engine::Sequence::create(steps));
        f.button->addChild(copy, 0, f.tag);
    }
    GameStatus::s_CanGaveTheGameItem = false;
}

// Books the gift: one more of each power-up, each saved at once. s_HasGaveGameItem is set and
// saved as well, so a second call adds nothing. The buttons are unlocked last, after the level has
// been told.
void GameUILayer::GavePlayerGameItem() {
    if (GameStatus::s_HasGaveGameItem) return;
    ++GameStatus::s_AttractionAppleNum;
    SaveManager::setAttractionAppleAmount(GameStatus::s_AttractionAppleNum);
    ++GameStatus::s_BlackHoleRagdollNum;
    SaveManager::setBlackHoleRagdollAmount(GameStatus::s_BlackHoleRagdollNum);
    ++GameStatus::s_PenetrateRagdollNum;
    SaveManager::setPenetrateRagdollAmount(GameStatus::s_PenetrateRagdollNum);
    GameStatus::s_HasGaveGameItem = true;
    SaveManager::setHaveGameGameItem(true);
    // The copies have shrunk to nothing but are still children of the buttons. The first one is
    // the copy whose sequence made this call, so the call must stay the last step of that
    // sequence: nothing placed after it would run.
    m_pAppleItem->removeChildByTag(GIFT_APPLE_TAG, true);
    m_pBlackHoleItem->removeChildByTag(GIFT_BLACK_HOLE_TAG, true);
    m_pSuperManItem->removeChildByTag(GIFT_SUPER_MAN_TAG, true);
    if (GameLayer* layer = GetGameLayer()) layer->FinishReviewWorld();
    GameStatus::s_IsGavingGameItem = false;
}

void GameUILayer::SaveCallBack(engine::Ref* sender) {
    (void)sender;
    GameLayer* layer = GetGameLayer();
    if (layer == nullptr) return;
    // Chapter 2, level 5 gives the keys "2-5 S", "2-5 X" and "2-5 Y".
    const std::string prefix =
        Utils::itoa(GameLevelData::s_CurrentChapter) + "-" + Utils::itoa(GameLevelData::s_CurrentLevel);
    const float scale = layer->getScale();
    engine::UserDefaults* defaults = engine::UserDefaults::getInstance();
    defaults->setFloatForKey(prefix + " S", scale);
    // Dividing by the scale stores the distance in the level's own units: a move of 30 at scale
    // 0.5 is kept as 60.
    defaults->setFloatForKey(prefix + " X", CannonDock::m_fTouchMoveDistanceX / scale);
    defaults->setFloatForKey(prefix + " Y", CannonDock::m_fTouchMoveDistanceY / scale);
    defaults->flush();
}

// ---- back key ----

void GameUILayer::onBackKey() {
    // Set on leaving from the win dialog, so that pressing the key again while the scene is being
    // replaced does not start a second change.
    if (m_bLeaving) return;
    if (GameStatus::s_bIsShowWarFrameb) return;
    // While the shop flag is set the key belongs to the shop alone: it acts as the shop's own back
    // button, and is swallowed if no shop is found under the tag.
    if (GameStatus::s_IsShowingShopDlg) {
        if (ShopLayer* shop = dynamic_cast<ShopLayer*>(getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG)))
            shop->BackButtonCallBack(this);
        return;
    }
    if (GameStatus::s_IsShowingWinDlg) {
        // The key leaves the win dialog only after its show has finished; an earlier press is
        // ignored.
        if (GameStatus::s_WinShowFinished) {
            m_bLeaving = true;
            BackToSmallLevelSelectionSceneCallback(this);
        }
        return;
    }
    if (GameStatus::s_IsGavingGameItem || GameLayer::s_bIsShowingSkipEffect) return;
    // In a running level the first press pauses. The next one leaves for the level list, once
    // Pause has marked the pause as complete.
    if (GameStatus::s_ShouldUpdate) {
        CreatPause(this);
        GameStatus::s_ShouldUpdate = false;
        return;
    }
    if (GameStatus::s_PauseCreatSuccessed) BackToSmallLevelSelectionSceneCallback(this);
}

/*
 * Builds the title screen and runs its buttons. Setup leaves play, more and rate beyond the right
 * edge and the star at scale zero; the first update then starts the slides and the endless
 * twinkle, so nothing moves before the layer is being updated. The sound switch is a pair of items
 * in the same place, of which one is visible, following GameStatus::s_PlaySound. Places are given
 * in an 800 x 480 frame and stretched to the window, so the window size must be stored before any
 * of them is worked out.
 */
#include "CoverLayer.h"

#include "BigLevelSelectionLayer.h"
#include "CrashDump.h"
#include "GameStatus.h"
#include "JniUtils.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

namespace {

// The cover's banner position for the host.
const JniUtils::AdPositionType AD_POSITION_COVER = 0;
// Where play, more and rate start (off screen to the right) and where they slide to, in the
// 800 x 480 reference frame, left edge of the picture.
const float BUTTON_START_X = 810.f;
const float BUTTON_REST_X = 514.f;
const float PLAY_Y = 217.f;
const float MORE_Y = 146.f;
const float RATE_Y = 75.f;
const float PRESSED_GROWTH = 1.1f;

}  // namespace

engine::Scene* CoverLayer::CreatCoverScene() {
    engine::Scene* scene = ScreenUtils::SceneWith(create());
    JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_COVER);
    return scene;
}

CoverLayer* CoverLayer::create() {
    return ScreenUtils::CreateInitialised<CoverLayer>();
}

CoverLayer::CoverLayer()
    : m_pBackground(nullptr),
      m_pStarSprite(nullptr),
      m_pMenu(nullptr),
      m_pPlayItem(nullptr),
      m_pMoreItem(nullptr),
      m_pRateItem(nullptr),
      m_pShareItem(nullptr),
      m_pMusicOnItem(nullptr),
      m_pMusicOffItem(nullptr),
      m_bButtonsIn(false),
      m_bGreeted(false) {}

CoverLayer::~CoverLayer() = default;

// Stretches a reference x to the window: in a 1600 wide window 514 becomes 1028. Width and height
// are scaled separately, so the places follow the window's shape while the pictures keep their own
// size.
float CoverLayer::X(float x) const {
    return m_WinSize.width * x / 800.f;
}

float CoverLayer::Y(float y) const {
    return m_WinSize.height * y / 480.f;
}

// Builds an item that starts off screen. The start is given as a left edge, so half the item's
// width is added to get the position of its centre; y is used as it is, as the height of the
// centre.
engine::MenuItemSprite* CoverLayer::CreateGrowingItem(const char* normal, const char* pressed, float y,
                                                      void (CoverLayer::*callback)(engine::Ref*)) {
    engine::Sprite* pressedPicture = ScreenUtils::FrameSprite(pressed);
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(ScreenUtils::FrameSprite(normal), pressedPicture,
                                       [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
    // The item shows its pictures from its lower-left corner; shifting the larger pressed picture
    // by half its growth keeps its centre where the normal picture's is.
    const engine::Size size = pressedPicture->getContentSize();
    pressedPicture->setScale(PRESSED_GROWTH);
    // A picture 200 wide is drawn 220 wide when pressed and so moves 10 to the left.
    pressedPicture->setPosition(engine::Vec2(-size.width * (PRESSED_GROWTH - 1.f) / 2.f,
                                             -size.height * (PRESSED_GROWTH - 1.f) / 2.f));
    const float w = item->getContentSize().width;
    item->setPosition(engine::Vec2(X(BUTTON_START_X) + w / 2.f, Y(y)));
    return item;
}

// Works out the resting place from the constant and the item's width, not from its present x, so
// the answer is the same before, during and after the slide. The item's own y is kept, which makes
// the slide horizontal. In a 1600 wide window an item 200 wide rests at 1028 + 100 = 1128. A null
// item gives the origin.
engine::Vec2 CoverLayer::GetSlideTarget(engine::MenuItemSprite* item) const {
    if (item == nullptr) return engine::Vec2();
    return engine::Vec2(X(BUTTON_REST_X) + item->getContentSize().width / 2.f, item->getPositionY());
}

bool CoverLayer::init() {
    if (!engine::Layer::init()) return false;
    // The cover switches the sprite sheets itself, before the first FrameSprite call below, so
    // callers of CreatCoverScene need not do it. The world map leaves that step to its callers.
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_COVER);
    m_bButtonsIn = false;
    m_bGreeted = false;
    m_WinSize = engine::Director::getInstance()->getWinSize();
    const float W = m_WinSize.width;
    const float H = m_WinSize.height;

    m_pBackground =
        ScreenUtils::FrameSprite("coverBg.jpg", engine::Vec2(0.5f, 0.5f), engine::Vec2(W / 2, H / 2));
    addChild(m_pBackground, -1);

    m_pStarSprite =
        ScreenUtils::FrameSprite("coverStar.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(X(699.f), Y(447.f)));
    // Scale zero hides the star until the twinkle started in Update lets it grow.
    m_pStarSprite->setScale(0.f);
    addChild(m_pStarSprite);

    m_pMenu = engine::Menu::create();
    m_pMenu->setContentSize(engine::Size(W, H));
    m_pMenu->setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_pMenu->setPosition(engine::Vec2(0.f, 0.f));

    m_pPlayItem = CreateGrowingItem("play.png", "playPressed.png", PLAY_Y, &CoverLayer::menuStartCallback);
    m_pMoreItem = CreateGrowingItem("more.png", "morePressed.png", MORE_Y, &CoverLayer::moreCallBack);
    m_pRateItem = CreateGrowingItem("rate.png", "ratePressed.png", RATE_Y, &CoverLayer::rateCallBack);
    m_pMenu->addChild(m_pPlayItem, 1);
    m_pMenu->addChild(m_pMoreItem, 1);
    m_pMenu->addChild(m_pRateItem, 1);

    m_pShareItem = engine::MenuItemSprite::create(ScreenUtils::FrameSprite("share.png"),
                                                  ScreenUtils::FrameSprite("sharePressed.png"),
                                                  [this](engine::Ref* sender) { shareCallBack(sender); });
    m_pShareItem->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    m_pShareItem->setPosition(engine::Vec2(X(720.f), Y(118.f)));
    m_pMenu->addChild(m_pShareItem, 0);

    // Both sound items share one callback, which looks at the sound flag and not at the sender to
    // decide what to do.
    auto music = [this](engine::Ref* sender) { menuMusicCallback(sender); };
    m_pMusicOnItem = ScreenUtils::DoubleSizeItem("musicOn.png", "musicOnPressed.png", music);
    m_pMusicOffItem = ScreenUtils::DoubleSizeItem("musicOff.png", "musicOffPressed.png", music);
    for (engine::MenuItemSprite* item : {m_pMusicOnItem, m_pMusicOffItem}) {
        item->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        // The anchor is the left edge, moved left by a quarter of the item's own width: an item 80
        // wide starts 20 to the left of the stretched 728.
        item->setPosition(engine::Vec2(X(728.f) - item->getContentSize().width / 4.f, Y(52.f)));
        m_pMenu->addChild(item, 0);
    }
    m_pMusicOnItem->setVisible(GameStatus::s_PlaySound);
    m_pMusicOffItem->setVisible(!GameStatus::s_PlaySound);

    addChild(m_pMenu);
    scheduleUpdate();
    setKeypadEnabled(true);
    return true;
}

void CoverLayer::onEnter() {
    engine::Layer::onEnter();
}

void CoverLayer::onExit() {
    unscheduleAllSelectors();
    engine::Layer::onExit();
}

void CoverLayer::Update(float dt) {
    (void)dt;
    // Reports of an earlier crash go out one at a time while the cover shows.
    if (!CrashDump::s_bIsUploading && CrashDump::HasReportsWaiting()) CrashDump::SendCrashDump();

    // Done once for each layer. The three buttons cover the same distance in 0.4, 0.6 and 0.8
    // seconds, so they set off together and arrive one after the other, play first.
    if (!m_bButtonsIn) {
        m_bButtonsIn = true;
        m_pPlayItem->runAction(engine::MoveTo::create(0.4f, GetSlideTarget(m_pPlayItem)));
        m_pMoreItem->runAction(engine::MoveTo::create(0.6f, GetSlideTarget(m_pMoreItem)));
        m_pRateItem->runAction(engine::MoveTo::create(0.8f, GetSlideTarget(m_pRateItem)));

        // Growing, holding and shrinking take 0.7 seconds each, 2.1 in all, the same as the 1.4 +
        // 0.7 seconds of the turn, so both halves of the Spawn end together. With the wait of 0.8
        // seconds a round lasts 2.9. Each round turns the star by 300 degrees, so the next one
        // starts at a different angle. Change one duration and the other must follow.
        engine::FiniteTimeAction* twinkle =
            engine::Sequence::create(engine::ScaleTo::create(0.7f, 1.f), engine::DelayTime::create(0.7f),
                                     engine::ScaleTo::create(0.7f, 0.f));
        engine::FiniteTimeAction* turn = engine::Sequence::create(engine::RotateBy::create(1.4f, 200.f),
                                                                  engine::RotateBy::create(0.7f, 100.f));
        m_pStarSprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(0.8f), engine::Spawn::create(twinkle, turn))));
    }
    if (!m_bGreeted) {
        m_bGreeted = true;
        ScreenUtils::PlayButtonSound();
    }
}

void CoverLayer::onBackKey() {
    engine::Director::getInstance()->end();
}

void CoverLayer::menuStartCallback(engine::Ref* sender) {
    (void)sender;
    // The sheets are switched before the world map is built, because its scene expects the caller
    // to have done so.
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    ScreenUtils::PlayButtonSound();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.2f, BigLevelSelectionLayer::CreatBigLevelSelectionScene()));
}

void CoverLayer::moreCallBack(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    JniUtils::MoreExchangeShowCatalog();
    JniUtils::GAEventTrack("ui_action", "button_click", "more_button_clicked", "0");
}

void CoverLayer::rateCallBack(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    JniUtils::RateGame();
}

void CoverLayer::shareCallBack(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    JniUtils::Share();
}

// Flips the flag, saves it and swaps the visible item in one go, so that the three stay in
// agreement. The click sound is played only when switching on, after the flag is true; switching
// off is silent.
void CoverLayer::menuMusicCallback(engine::Ref* sender) {
    (void)sender;
    if (GameStatus::s_PlaySound) {
        GameStatus::s_PlaySound = false;
        SaveManager::setSoundEnabled(false);
        m_pMusicOnItem->setVisible(false);
        m_pMusicOffItem->setVisible(true);
    } else {
        GameStatus::s_PlaySound = true;
        SaveManager::setSoundEnabled(true);
        m_pMusicOnItem->setVisible(true);
        m_pMusicOffItem->setVisible(false);
        ScreenUtils::PlayButtonSound();
    }
}

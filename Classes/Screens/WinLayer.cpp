/*
 * Runs the end of a won level. init saves the result first, then builds the dialog hidden above
 * the screen and queues its drop; the landing calls GavePlayerStars, whose last star calls
 * GameStarFinished, which pops in the buttons. The coin count-up runs beside this from the
 * scheduled Update. The layer takes the touches itself and passes them on to its menu, and the
 * button callbacks act through the parent HUD. m_bStarsGiven holds back taps that come too early,
 * and m_bClosing blocks further ones once Close has begun.
 */
#include "WinLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "HudSupport.h"
#include "JniUtils.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "ShopLayer.h"
#include "SoundManager.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

namespace {

const char* const BACKGROUND_PICTURE = "GameUI/win/accountBg.png";
const char* const REWARD_ATLAS = "GameUI/win/rewardNumber.png";
// Places in the dialog are given in a 590 x 448 frame scaled to the background picture.
const float REF_WIDTH = 590.f;
const float REF_HEIGHT = 448.f;

// The three star spots: (x, y) in the reference frame (x < 0 stands for the centre) and rotation.
struct StarSpot {
    float x, y, rotation;
};
// GavePlayerStars takes the spots by star number, so their order is the order of the stars: left,
// centre, right. The length of 3 has to match the upper limit used there.
const StarSpot STAR_SPOTS[3] = {{210.f, 334.f, -10.f}, {-1.f, 343.f, 0.f}, {380.f, 334.f, 10.f}};
// The frames are named Star_1.png to Star_5.png. At 0.1 s a frame a burst lasts 0.5 s.
const int STAR_BURST_FRAMES = 5;
const float STAR_BURST_FRAME_TIME = 0.1f;

// Together the drop takes 1.5 + 0.2 + 0.5 + 0.3 = 2.5 s from init to the first star.
const float ENTRY_WAIT = 1.5f;
const float DROP_TIME = 0.2f;
const float JUMP_TIME = 0.5f;
const float JUMP_HEIGHT = 30.f;
const float LANDED_WAIT = 0.3f;

const int AD_POSITION_WIN = 2;
const int AD_POSITION_HIDDEN = 3;

}  // namespace

WinLayer* WinLayer::create() {
    return ScreenUtils::CreateInitialised<WinLayer>();
}

WinLayer::WinLayer()
    : m_bHasSpring(false),
      m_bMenuTouched(false),
      m_pMenu(nullptr),
      m_pMenuItem(nullptr),
      m_pRetryItem(nullptr),
      m_pNextItem(nullptr),
      m_pStoreItem(nullptr),
      m_bStarsGiven(false),
      m_pRewardLabel(nullptr),
      m_nShownReward(0),
      m_fRewardTimer(0.f),
      m_pDimLayer(nullptr),
      m_pBackground(nullptr),
      m_bClosing(false) {}

WinLayer::~WinLayer() = default;

// Scales by the size of the background picture: on one of 1180 x 896, At(240, 218) gives (480,
// 436). It reads m_pBackground, so init must create the picture before the first call.
engine::Vec2 WinLayer::At(float x, float y) const {
    const engine::Size size = m_pBackground->getContentSize();
    return engine::Vec2(size.width * x / REF_WIDTH, size.height * y / REF_HEIGHT);
}

bool WinLayer::init() {
    if (!engine::Layer::init()) return false;
    // Stays false until ShowButtons sets it.
    GameStatus::s_WinShowFinished = false;
    // Comes before the widgets are built, because the best count shown further down is read back
    // from the saved progress. The result is also settled before the animation, so leaving the
    // dialog early does not change it.
    GamePlayerReward();
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(TOUCH_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_WinSize = engine::Director::getInstance()->getWinSize();
    GameStatus::s_IsShowingWinDlg = true;
    m_bMenuTouched = false;
    m_bStarsGiven = false;
    m_nShownReward = 0;
    m_fRewardTimer = 0.f;

    // Close plays SOUND_BG_MUSIC when the dialog leaves for a retry or the next level.
    SoundManager::Instance()->pauseBackGround();

    const float W = m_WinSize.width, H = m_WinSize.height;
    m_pDimLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, DIM_OPACITY), W, H);
    m_pDimLayer->setPosition(engine::Vec2(0.f, 0.f));
    addChild(m_pDimLayer, DIM_ZORDER, GameConstants::GAME_UI_LAYER_WIN_BG_TAG);
    m_pBackground = engine::Sprite::create(BACKGROUND_PICTURE);
    m_pBackground->setTag(GameConstants::GAME_UI_LAYER_WIN_TAG);
    m_pDimLayer->addChild(m_pBackground);
    // Hidden above the screen until it drops in.
    m_pBackground->setVisible(false);
    // This is only a parking place: the drop below puts the picture at 424/480 of the screen
    // height before showing it.
    m_pBackground->setPosition(engine::Vec2(W / 2.f, 2.f * H));
    const engine::Size bg = m_pBackground->getContentSize();

    // The decoration is optional: without its picture the dialog goes on without it.
    engine::Sprite* spring = nullptr;
    // When the frame is missing, spring stays null and its animation further down is skipped as
    // well.
    if (engine::SpriteFrameCache::getInstance()->spriteFrameByName("spring.png")) {
        spring = HudSupport::FrameSprite("spring.png");
        // Anchored at the middle of its lower edge, so the stretch from a tenth of its height
        // grows upwards from a fixed base.
        spring->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        spring->setPosition(engine::Vec2(bg.width / 2.f, bg.height * 5.f / 6.f));
        m_pBackground->addChild(spring, -10);
        m_bHasSpring = true;
    }

    // The dark stars mark all three spots whatever the result; GavePlayerStars later lays the
    // yellow ones over them at the same place and angle.
    for (const StarSpot& spot : STAR_SPOTS) {
        engine::Sprite* empty = HudSupport::FrameSprite("accountStarBlack.png");
        empty->setPosition(spot.x < 0.f ? engine::Vec2(bg.width / 2.f, At(0.f, spot.y).y)
                                        : At(spot.x, spot.y));
        empty->setRotation(spot.rotation);
        m_pBackground->addChild(empty);
    }

    engine::LabelAtlas* level =
        HudSupport::LevelNumberLabel(GameLevelData::s_CurrentChapter, GameLevelData::s_CurrentLevel);
    // Centred by hand from the label's own width, since the number of digits varies: on a
    // background 590 wide, a label 90 wide gets x = 250.
    level->setPosition(engine::Vec2((bg.width - level->getContentSize().width) / 2.f, At(0.f, 243.f).y));
    m_pBackground->addChild(level);

    engine::Sprite* myScore = HudSupport::FrameSprite("myScore.png");
    myScore->setPosition(At(240.f, 218.f));
    m_pBackground->addChild(myScore);
    engine::LabelAtlas* thisCount =
        ScreenUtils::NumberLabel(":" + Utils::itoa(GameStatus::s_CurrentLevelRagdollNum));
    thisCount->setPosition(At(335.f, 206.f));
    m_pBackground->addChild(thisCount);

    // Read after the result was saved, so it already counts this attempt.
    int best =
        SaveManager::getLevelUsedRagdolls(GameLevelData::s_CurrentChapter, GameLevelData::s_CurrentLevel);
    // A stored count of 0 is taken as no record, and this attempt's count is shown instead.
    if (best == 0) best = GameStatus::s_CurrentLevelRagdollNum;
    engine::Sprite* bestScore = HudSupport::FrameSprite("bestScore.png");
    bestScore->setPosition(At(240.f, 174.f));
    m_pBackground->addChild(bestScore);
    engine::LabelAtlas* bestCount = ScreenUtils::NumberLabel(":" + Utils::itoa(best));
    bestCount->setPosition(At(335.f, 162.f));
    m_pBackground->addChild(bestCount);

    engine::Sprite* reward = HudSupport::FrameSprite("reward.png");
    reward->setPosition(At(240.f, 129.f));
    m_pBackground->addChild(reward);
    // Starts at zero even when coins were earned; Update counts it up once the stars are being
    // handed out.
    m_pRewardLabel = ScreenUtils::NumberLabel(":0", REWARD_ATLAS);
    m_pRewardLabel->setPosition(At(335.f, 117.f));
    m_pBackground->addChild(m_pRewardLabel);

    // The member pointer is captured by value, because the button calls it long after this
    // helper's parameters are gone. At needs the background, so the helper can only be used after
    // that exists.
    auto button = [this](const char* normal, const char* pressed, void (WinLayer::*callback)(engine::Ref*),
                         float x, float y) {
        engine::MenuItemSprite* item = HudSupport::FrameItem(
            normal, pressed, [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
        HudSupport::PlaceAt(item, 0.5f, 0.5f, At(x, y));
        // Unreachable until the buttons pop in.
        item->setScale(0.f);
        return item;
    };
    m_pMenuItem =
        button("accountMenu.png", "accountMenuPressed.png", &WinLayer::WinMenuCallback, 100.f, 57.f);
    m_pRetryItem =
        button("accountRetry.png", "accountRetryPressed.png", &WinLayer::WinRetryCallback, 180.f, 57.f);
    m_pNextItem =
        button("accountNext.png", "accountNextPressed.png", &WinLayer::WinContinueCallback, 455.f, 57.f);
    m_pStoreItem =
        button("accountStore.png", "accountStorePressed.png", &WinLayer::StoreButtonCallback, 470.f, 141.f);
    m_pMenu = engine::Menu::create({m_pMenuItem, m_pRetryItem, m_pNextItem, m_pStoreItem});
    m_pMenu->setPosition(engine::Vec2(0.f, 0.f));
    m_pBackground->addChild(m_pMenu);

    if (spring) {
        spring->setScaleY(0.1f);
        spring->runAction(engine::Sequence::create(
            engine::EaseOut::create(engine::ScaleTo::create(0.3f, 1.f, 1.f), 0.3f),
            engine::EaseOut::create(engine::ScaleTo::create(0.35f, 1.f, 0.95f), 0.35f),
            engine::EaseIn::create(engine::ScaleTo::create(0.35f, 1.f, 1.f), 0.35f)));
    }

    // On a screen 480 high the picture falls from 424 to 256 in 0.2 s, then hops 30 up and lands
    // on the same point. The stars come last in this sequence, so they never start on a moving
    // dialog.
    const engine::Vec2 rest(W / 2.f, H * 256.f / 480.f);
    m_pBackground->runAction(engine::Sequence::create(
        engine::DelayTime::create(ENTRY_WAIT),
        engine::Place::create(engine::Vec2(W / 2.f, H * 424.f / 480.f)), engine::Show::create(),
        engine::EaseOut::create(
            engine::Sequence::create(engine::MoveTo::create(DROP_TIME, rest),
                                     engine::JumpTo::create(JUMP_TIME, rest, JUMP_HEIGHT, 1),
                                     engine::DelayTime::create(LANDED_WAIT),
                                     engine::CallFunc::create([this]() { GavePlayerStars(); })),
            1.f)));

    SoundManager::Instance()->playSound(SoundManager::SOUND_WIN);
    return true;
}

// Compares this attempt with the saved progress and takes one of three ways: more stars than
// before pays coins and stores the result; a level already passed is stored again only if the
// ragdoll count is no worse; a level not yet passed is stored without coins.
void WinLayer::GamePlayerReward() {
    const int chapter = GameLevelData::s_CurrentChapter;
    const int level = GameLevelData::s_CurrentLevel;
    const int oldStars = SaveManager::getLevelStars(chapter, level);
    const int newStars = GameStatus::s_CurrentLevelGetStars;
    const int ragdolls = GameStatus::s_CurrentLevelRagdollNum;
    // From 1 star to 3 the reward is 15 * (3 - 1) = 30 coins. Repeating the level with 3 stars
    // fails this test, so the same stars are not paid twice.
    if (newStars > oldStars) {
        // Coins only for the stars above the level's previous best.
        const int reward = COINS_PER_STAR * (newStars - oldStars);
        GameStatus::s_CurrentLevelRewardCoins = reward;
        GameStatus::s_CoinNum += reward;
        SaveManager::saveCoinsNum(GameStatus::s_CoinNum);
        SaveManager::setLevelPassed(chapter, level, newStars, ragdolls);
        return;
    }
    if (SaveManager::isLevelPassed(chapter, level)) {
        const int used = SaveManager::getLevelUsedRagdolls(chapter, level);
        // The earlier, better record stays; a skipped level (-1) is always replaced by a real pass.
        if (used < ragdolls && used != -1) return;
        // Here the new star count is not above the old one, so the maximum keeps the old stars
        // while the ragdoll count is replaced. With 5 ragdolls stored, an attempt with 3 gets
        // here; with 3 stored, an attempt with 5 has already returned.
        SaveManager::setLevelPassed(chapter, level, std::max(newStars, oldStars), ragdolls);
        return;
    }
    SaveManager::setLevelPassed(chapter, level, newStars, ragdolls);
}

void WinLayer::GavePlayerStars() {
    // One to three stars; a count outside that still lets the buttons appear.
    const int stars = std::min(GameStatus::s_CurrentLevelGetStars, 3);
    const engine::Size bg = m_pBackground->getContentSize();
    for (int i = 0; i < stars; ++i) {
        const StarSpot& spot = STAR_SPOTS[i];
        const engine::Vec2 position =
            spot.x < 0.f ? engine::Vec2(bg.width / 2.f, At(0.f, spot.y).y) : At(spot.x, spot.y);
        const float wait = i * STAR_INTERVAL;

        engine::Sprite* star = HudSupport::FrameSprite("yellowStar.png");
        star->setPosition(position);
        star->setRotation(spot.rotation);
        star->setScale(0.f);
        std::vector<engine::FiniteTimeAction*> steps = {
            engine::DelayTime::create(wait), engine::ScaleTo::create(0.12f, 1.2f),
            engine::CallFunc::create([this]() { playStarEffect(); }), engine::ScaleTo::create(0.2f, 1.f)};
        // Only the last star carries the finishing call, so the buttons and ads come once, after
        // the whole row. With no stars the loop is skipped and the call at the end of this method
        // takes its place.
        if (i == stars - 1) steps.push_back(engine::CallFunc::create([this]() { GameStarFinished(); }));
        star->runAction(engine::Sequence::create(steps));
        m_pBackground->addChild(star);

        engine::Sprite* burst = HudSupport::FrameSprite("Star_1.png");
        burst->setPosition(position);
        burst->setRotation(spot.rotation);
        burst->setVisible(false);
        std::vector<std::string> frames;
        for (int f = 1; f <= STAR_BURST_FRAMES; ++f) frames.push_back("Star_" + Utils::itoa(f) + ".png");
        engine::Animation* animation = engine::Animation::createWithFrameNames(frames, STAR_BURST_FRAME_TIME);
        // Starts 0.1 s into the star's swelling and ends 0.6 s after the star's wait, just before
        // the next star at 0.62 s.
        burst->runAction(engine::Sequence::create(engine::DelayTime::create(wait + 0.1f),
                                                  engine::Show::create(), engine::Animate::create(animation),
                                                  engine::Hide::create()));
        m_pBackground->addChild(burst);

        engine::Sprite* shine = HudSupport::FrameSprite("starShine.png");
        shine->setPosition(position);
        shine->setRotation(spot.rotation);
        shine->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(0.3f), engine::FadeOut::create(0.3f))));
        m_pBackground->addChild(shine);
    }
    schedule("WinLayer::Update", [this](float dt) { Update(dt); });
    // Set when the show has been queued, not when it has ended. From here on the callbacks that
    // test it accept a tap.
    m_bStarsGiven = true;
    if (stars < 1) GameStarFinished();
}

void WinLayer::playStarEffect() {
    SoundManager::Instance()->playSound(SoundManager::SOUND_STAR);
}

void WinLayer::GameStarFinished() {
    ShowButtons();
    JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_WIN);
    JniUtils::MoreExchangeShowInterstitial();
}

// Brings the buttons from scale 0 to full size in 0.32 s, overshooting to 1.2 on the way.
// s_WinShowFinished is set at once and does not wait for that.
void WinLayer::ShowButtons() {
    for (engine::MenuItemSprite* item : {m_pMenuItem, m_pRetryItem, m_pNextItem, m_pStoreItem}) {
        item->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                 engine::ScaleTo::create(0.02f, 1.2f),
                                                 engine::ScaleTo::create(0.2f, 1.f)));
    }
    GameStatus::s_WinShowFinished = true;
}

// Shows one more coin whenever more than 0.03 s have gathered. The timer is reset to zero rather
// than reduced, so a long frame still adds only one coin. At 60 frames a second that is a step
// every second frame, about one second for 30 coins.
void WinLayer::Update(float dt) {
    m_fRewardTimer += dt;
    if (m_fRewardTimer <= REWARD_STEP_TIME) return;
    // The comparison includes the reward itself, so the last text shown is the full amount; after
    // that the counter stands one above it and the label is left alone.
    if (m_nShownReward <= GameStatus::s_CurrentLevelRewardCoins) {
        m_pRewardLabel->setString(":" + Utils::itoa(m_nShownReward));
        ++m_nShownReward;
    }
    m_fRewardTimer = 0.f;
}

// ---- touches ----

void WinLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

bool WinLayer::onTouchBegan(engine::Touch* touch) {
    // The layer claims the touch for itself, so the menu must be handed it here. The flag
    // remembers whether a button took it; while it is set, a new touch is not offered to the menu.
    if (!m_bMenuTouched && m_pMenu) m_bMenuTouched = m_pMenu->onTouchBegan(touch);
    // Nothing below the dialog receives a touch.
    return true;
}

void WinLayer::onTouchMoved(engine::Touch* touch) {
    if (m_bMenuTouched) m_pMenu->onTouchMoved(touch);
}

void WinLayer::onTouchEnded(engine::Touch* touch) {
    if (!m_bMenuTouched) return;
    // The flag below is written after the callback has run, so the dialog must outlive it even if
    // the callback removes the dialog from its parent.
    engine::RefPtr<WinLayer> keep(this);  // a button may replace the scene or close the dialog
    m_pMenu->onTouchEnded(touch);
    m_bMenuTouched = false;
}

void WinLayer::onTouchCancelled(engine::Touch* touch) {
    // A cancelled touch must not leave the menu holding it, or it would take no further taps.
    if (!m_bMenuTouched) return;
    m_pMenu->onTouchCancelled(touch);
    m_bMenuTouched = false;
}

// ---- buttons ----

GameUILayer* WinLayer::Hud() const {
    // Gives nullptr when the dialog has no parent or the parent is not the HUD, so callers test
    // the result before using it.
    return dynamic_cast<GameUILayer*>(getParent());
}

void WinLayer::Close(bool thenNextLevel) {
    // Set before the animation starts, so a second tap during the 0.3 s of leaving cannot start
    // another action.
    m_bClosing = true;
    SoundManager::Instance()->playSound(SoundManager::SOUND_BG_MUSIC);
    const float height = m_pBackground->getContentSize().height;
    // The target is half a picture height above the screen: with a screen of 480 and a picture of
    // 448 the centre goes to 704, which leaves the lower edge at the top of the screen.
    const engine::Vec2 away(m_WinSize.width / 2.f, m_WinSize.height + height / 2.f);
    // Taking the dialog away ends its actions, so the next level starts from the same callback.
    m_pBackground->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(CLOSE_TIME, away), engine::FadeOut::create(CLOSE_TIME)),
        engine::CallFunc::create([this, thenNextLevel]() {
            // Fetched and held before the removal, because Hud() asks for the parent, which a
            // removed dialog no longer has.
            engine::RefPtr<GameUILayer> hud(Hud());
            RemoveWinLayer();
            if (thenNextLevel && hud) hud->StartNextLevel();
        })));
}

void WinLayer::WinMenuCallback(engine::Ref* sender) {
    (void)sender;
    if (!m_bStarsGiven || m_bClosing) return;
    if (GameUILayer* hud = Hud()) hud->BackToSmallLevelSelectionSceneCallback(this);
}

void WinLayer::WinRetryCallback(engine::Ref* sender) {
    (void)sender;
    if (!m_bStarsGiven || m_bClosing) return;
    // The dim layer fades in step with the dialog, since the restarted level is already running
    // behind it. Close(false) only takes the dialog away; the restart is requested here without
    // waiting for the animation.
    m_pDimLayer->runAction(engine::FadeOut::create(CLOSE_TIME));
    Close(false);
    GameStatus::s_ShouldUpdate = true;
    GameStatus::s_IsShowingWinDlg = false;
    if (GameUILayer* hud = Hud()) hud->PlayingUIRestart(this);
    JniUtils::AdMobSetAdViewVisiblity(false, AD_POSITION_HIDDEN);
}

// Chooses between three ways on: the world map when the next world is locked, the level list when
// the next level is not shipped, otherwise Close(true), which starts the next level after the
// dialog has gone. The two that leave the level wait for m_bStarsGiven.
void WinLayer::WinContinueCallback(engine::Ref* sender) {
    (void)sender;
    if (m_bClosing) return;
    if (HudSupport::NextWorldIsLocked()) {
        if (m_bStarsGiven) HudSupport::LeaveForWorldMap();
        return;
    }
    if (!HudSupport::NextLevelIsShipped()) {
        // Not shipped yet: the level list shows it locked.
        if (!m_bStarsGiven) return;
        GameStatus::s_IsShowingWinDlg = false;
        if (GameUILayer* hud = Hud()) hud->BackToSmallLevelSelectionSceneCallback(this);
        return;
    }
    // The dim layer is not faded: it leaves with the dialog.
    Close(true);
    JniUtils::AdMobSetAdViewVisiblity(false, AD_POSITION_HIDDEN);
}

void WinLayer::StoreButtonCallback(engine::Ref* sender) {
    (void)sender;
    if (m_bClosing) return;
    // The shop's sprite sheets are switched in before the shop is built. The dialog stays open
    // underneath and m_bClosing stays false, so its buttons still act afterwards.
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SHOP);
    ShopLayer::OpenOver(getParent(), SHOP_ZORDER, GameConstants::FRONT_LAYER_WIN);
}

// The HUD does the removal; without one as parent nothing happens.
void WinLayer::RemoveWinLayer() {
    if (GameUILayer* hud = Hud()) hud->RemoveWinBackGround();
}

// Asks the HUD for the next level directly, without the leaving animation or the removal that
// Close(true) goes through.
void WinLayer::StarNextLevel() {
    if (GameUILayer* hud = Hud()) hud->StartNextLevel();
}

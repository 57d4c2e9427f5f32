/*
 * Builds the scrolling strip of worlds and handles buying or entering one. init() settles the
 * number of worlds, fills the layout tables and makes one button per world, with a star counter if
 * it is open or a price if it is locked but shipped. The layer takes the touches itself and passes
 * each to the dialog, the top bar or the strip, so the touch flags decide who hears the end of a
 * touch. The strip position, coins and first locked world live in GameStatus; whether a world is
 * open is asked of SaveManager again each time.
 */
#include "BigLevelSelectionLayer.h"

#include <cmath>
#include <cstdlib>

#include "CoverLayer.h"
#include "GameConstants.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "JniUtils.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "ShopLayer.h"
#include "SmallLevelSelectionLayer.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Transition.h"

namespace {

const JniUtils::AdPositionType AD_POSITION_WORLD_SELECTION = 3;
// A world button's z order is this base plus its index, and BigLevelSelectItemCallback subtracts
// the base to find which world was tapped. Changing the z order of a button therefore changes the
// world it opens.
const int WORLD_BUTTON_ZORDER_BASE = 10000;
// Star counters and cost tags share the strip menu with the buttons, whose tags are the indices 0
// to 14 at most. Starting at 500 keeps the two ranges apart for getChildByTag and
// removeChildByTag.
const int WORLD_EXTRA_TAG_BASE = 500;
const int TOP_MENU_ITEM_ZORDER = 500;
const int SHOP_ZORDER = 1;
// Above the shop and the top bar, which both sit at 1, and the strip at 0.
const int WARNING_FRAME_ZORDER = 2;

// The strip tables in the 800 x 480 reference frame: world button, cost tag, star counter.
const float STRIP_TABLE[BigLevelSelectionLayer::MAX_WORLD_ROWS][6] = {
    {133, 190, 88, 65, 85, 65},        {350, 312, 300, 200, 315, 200},    {587, 231, 532, 111, 547, 111},
    {850, 290, 800, 174, 817, 174},    {1125, 225, 1060, 95, 1070, 95},   {1367, 310, 1315, 195, 1325, 195},
    {1610, 225, 1550, 100, 1560, 100}, {1850, 312, 1797, 200, 1812, 200}, {2087, 231, 2034, 111, 2044, 111},
    {2347, 290, 2300, 174, 2315, 174}, {2607, 225, 2544, 95, 2555, 95},   {2847, 310, 2794, 195, 2799, 195},
    {3117, 225, 3054, 100, 3064, 100}, {3347, 312, 3294, 200, 3310, 200}, {3607, 312, 3274, 111, 3274, 111},
};

}  // namespace

engine::Scene* BigLevelSelectionLayer::CreatBigLevelSelectionScene() {
    engine::Scene* scene =
        ScreenUtils::SceneWith(create(), GameConstants::GAME_UI_LAYER_BIG_SELECT_LAYER_TAG);
    // Done here and not in init(), so create() alone does not ask for the ad view.
    JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_WORLD_SELECTION);
    return scene;
}

BigLevelSelectionLayer* BigLevelSelectionLayer::create() {
    return ScreenUtils::CreateInitialised<BigLevelSelectionLayer>();
}

BigLevelSelectionLayer::BigLevelSelectionLayer()
    : m_pBackground(nullptr),
      m_pCoinLabel(nullptr),
      m_pTopMenu(nullptr),
      m_pWorldMenu(nullptr),
      m_WorldRotations{},
      m_WorldScales{},
      m_WorldCosts{},
      m_bTopMenuTouched(false),
      m_bWorldMenuTouched(false),
      m_bDragging(false),
      m_bWarningShowing(false),
      m_bWarningMenuTouched(false),
      m_nSelectedWorld(0),
      m_fShakeTimer(0.f),
      m_bLeaving(false),
      m_nWorldCount(0),
      m_nActiveTouchId(0),
      m_bHasActiveTouch(false),
      m_bWorldChosen(false) {}

BigLevelSelectionLayer::~BigLevelSelectionLayer() = default;

// Fills the picture, tilt, scale, position and price tables. It must run before the first
// CreateWorldButton, which reads them by index.
void BigLevelSelectionLayer::InitTables() {
    // The first five pictures are for open worlds and the sixth is for locked ones. Pictures
    // repeat every five worlds but tilts and scales every six, so world 7 (index 6), when open,
    // shows select2.png with the tilt and scale of world 1.
    static const char* const pictures[6] = {"select1.png", "select2.png", "select3.png",
                                            "select4.png", "select5.png", "selectUnlock.png"};
    static const float rotations[6] = {7.f, -4.8f, -2.8f, -9.f, 9.f, 0.f};
    static const float scales[6] = {1.0f, 0.87f, 0.94f, 0.9f, 1.0f, 0.92f};
    for (int i = 0; i < 6; ++i) {
        m_SelectPictures[i] = pictures[i];
        m_WorldRotations[i] = rotations[i];
        m_WorldScales[i] = scales[i];
    }
    // The position arrays have 20 places but the strip table only MAX_WORLD_ROWS rows; the places
    // past the table stay at (0, 0).
    for (int i = 0; i < 20; ++i) {
        m_WorldButtonPos[i] = m_WorldCostPos[i] = m_WorldStarPos[i] = engine::Vec2();
        if (i < MAX_WORLD_ROWS) {
            m_WorldButtonPos[i] = engine::Vec2(STRIP_TABLE[i][0], STRIP_TABLE[i][1]);
            m_WorldCostPos[i] = engine::Vec2(STRIP_TABLE[i][2], STRIP_TABLE[i][3]);
            m_WorldStarPos[i] = engine::Vec2(STRIP_TABLE[i][4], STRIP_TABLE[i][5]);
        }
    }
    // Index 0 is filled too, so a price is looked up by world number without an offset. Worlds 0
    // and 1 cost nothing, 5 to 7 cost 630, 8 to 10 cost 645 and later ones 660.
    for (int world = 0; world <= MAX_PRICED_WORLD; ++world) {
        int cost = 660;
        if (world <= 1)
            cost = 0;
        else if (world == 2)
            cost = 480;
        else if (world == 3)
            cost = 540;
        else if (world == 4)
            cost = 600;
        else if (world <= 7)
            cost = 630;
        else if (world <= 10)
            cost = 645;
        m_WorldCosts[world] = cost;
    }
}

// A world outside the price table gives 0 instead of reading past the array.
int BigLevelSelectionLayer::GetWorldCost(int world) const {
    if (world < 1 || world > MAX_PRICED_WORLD) return 0;
    return m_WorldCosts[world];
}

// Being shipped outranks the saved flag: a world marked unlocked in the save still counts as
// closed while it is coming soon. World 0 is closed as well, which lets callers ask about world -
// 1 without a check of their own.
bool BigLevelSelectionLayer::IsWorldOpen(int world) const {
    return world >= 1 && !IsWorldComingSoon(world) && SaveManager::isBigLevelPassedUnlocked(world);
}

bool BigLevelSelectionLayer::IsWorldComingSoon(int world) const {
    // The last place on the strip, and any world whose levels are not shipped yet: nothing to play
    // there, so nothing to sell.
    return world >= m_nWorldCount || !GameLevelData::IsLevelShipped(world, 1);
}

// How far left the strip may rest: its width, 0.31 of the window per world, less one window. Ten
// worlds in an 800 wide window give 800 * (3.1 - 1) = 1680, so the strip rests between x = -1680
// and 0.
float BigLevelSelectionLayer::GetScrollLimit() const {
    return m_WinSize.width * (static_cast<float>(m_nWorldCount) * 0.31f - 1.f);
}

// Null before the strip exists, for a world outside it, or if the child with that tag is not a
// menu item. Buttons are tagged with the index, one less than the world number.
engine::MenuItemSprite* BigLevelSelectionLayer::GetWorldButton(int world) const {
    if (m_pWorldMenu == nullptr || world < 1 || world > m_nWorldCount) return nullptr;
    return dynamic_cast<engine::MenuItemSprite*>(m_pWorldMenu->getChildByTag(world - 1));
}

// Finds the star counter or the cost tag, whichever the world has; a coming-soon world has neither
// and gives null.
engine::MenuItemSprite* BigLevelSelectionLayer::GetWorldExtra(int world) const {
    if (m_pWorldMenu == nullptr || world < 1 || world > m_nWorldCount) return nullptr;
    return dynamic_cast<engine::MenuItemSprite*>(
        m_pWorldMenu->getChildByTag(WORLD_EXTRA_TAG_BASE + world - 1));
}

bool BigLevelSelectionLayer::init() {
    if (!engine::Layer::init()) return false;
    // Zero means that no locked world has been found yet. CreateWorldButton writes the number only
    // while it is zero, so this reset has to come before the buttons are made.
    GameStatus::s_PlayerUnlockedGigLevelIndex = 0;

    engine::Director* director = engine::Director::getInstance();
    m_WinSize = director->getWinSize();
    m_MarginSize = ScreenUtils::CroppedMargin();
    const float W = m_WinSize.width;
    const float H = m_WinSize.height;
    // Half of the cropped margin falls on each side. Items near an edge are moved inward by mx or
    // my so that they stay in the visible part of the window.
    const float mx = m_MarginSize.width / 2.f;
    const float my = m_MarginSize.height / 2.f;

    m_bTopMenuTouched = m_bWorldMenuTouched = m_bDragging = false;
    m_bWarningShowing = m_bWarningMenuTouched = false;
    m_bLeaving = false;
    m_bHasActiveTouch = false;
    m_bWorldChosen = false;

    // The strip tables hold 15 rows; a coming-soon number past them would read outside them.
    m_nWorldCount = GameStatus::s_TheComingSoonBigLevel;
    if (m_nWorldCount < 1 || m_nWorldCount > MAX_WORLD_ROWS) {
        engine::log("world selection: %d worlds do not fit the strip, showing %d", m_nWorldCount,
                    m_nWorldCount < 1 ? 1 : MAX_WORLD_ROWS);
        // At least one place is kept, and with a count of 1 that place is the coming-soon one.
        m_nWorldCount = m_nWorldCount < 1 ? 1 : MAX_WORLD_ROWS;
    }

    // Background with the information bar, the coin icon and the coins on hand.
    m_pBackground =
        ScreenUtils::FrameSprite("backGround.jpg", engine::Vec2(0.5f, 0.5f), engine::Vec2(W / 2, H / 2));
    addChild(m_pBackground, -1);

    engine::Scale9Sprite* bar = ScreenUtils::InformationBar(161.f);
    bar->setAnchorPoint(engine::Vec2(1.f, 1.f));
    bar->setPosition(engine::Vec2(0.3775f * W + mx, 0.9625f * H - my));
    m_pBackground->addChild(bar);

    engine::Sprite* coin = ScreenUtils::FrameSprite("pauseCoin.png", engine::Vec2(0.f, 1.f),
                                                    engine::Vec2(0.17375f * W + mx, 0.969f * H - my));
    m_pBackground->addChild(coin);

    // Update() sets this text again with the same ':' prefix, so the two have to be changed
    // together.
    m_pCoinLabel = ScreenUtils::NumberLabel(":" + Utils::itoa(GameStatus::s_CoinNum));
    m_pCoinLabel->setAnchorPoint(engine::Vec2(0.f, 0.f));
    // The label is a child of the bar, while the coin is a child of the background; only the
    // coin's width is used here, to leave room for its picture.
    m_pCoinLabel->setPosition(
        engine::Vec2(0.9f * coin->getContentSize().width,
                     (bar->getContentSize().height - 0.9f * m_pCoinLabel->getContentSize().height) / 2.f));
    m_pCoinLabel->setScale(0.81f);
    bar->addChild(m_pCoinLabel);

    // The fixed top bar's buttons. It is drawn over the scrolling strip.
    m_pTopMenu = engine::Menu::create();
    m_pTopMenu->setContentSize(engine::Size(W, H));
    m_pTopMenu->setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_pTopMenu->setPosition(engine::Vec2(0.f, 0.f));
    engine::MenuItemSprite* back =
        ScreenUtils::DoubleSizeItem("BigSelectBack.png", "BigSelectBackPressed.png",
                                    [this](engine::Ref* sender) { BackToCover(sender); });
    m_pTopMenu->addChild(back, TOP_MENU_ITEM_ZORDER);
    Utils::LayoutParent(back, 0.25f, 0.25f, m_pTopMenu, 0.03875f, 0.8979f, mx, -my);
    engine::MenuItemSprite* shop = ScreenUtils::DoubleSizeItem(
        "shop.png", "shopPressed.png", [this](engine::Ref* sender) { CreateTheShopLayer(sender); });
    shop->setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_pTopMenu->addChild(shop, TOP_MENU_ITEM_ZORDER);
    Utils::LayoutParent(shop, 0.25f, 0.75f, m_pTopMenu, 0.8775f, 0.9708f, -mx, -my);
    addChild(m_pTopMenu, 1);

    // Needs m_nWorldCount to be settled only for the loop below, but has to come before that loop,
    // since the buttons read their positions, tilts and scales from these tables.
    InitTables();

    m_pWorldMenu = engine::Menu::create();
    m_pWorldMenu->setAnchorPoint(engine::Vec2(0.f, 0.f));
    // The strip starts where it was last left, so coming back from a level list shows the same
    // worlds.
    m_pWorldMenu->setPosition(engine::Vec2(GameStatus::s_BigSelectSceneMenuPosX, 0.f));
    // The width uses the same 0.31 of a window per world as GetScrollLimit(). If one changes
    // alone, the strip springs back to the wrong place.
    m_pWorldMenu->setContentSize(engine::Size(W * 0.31f * static_cast<float>(m_nWorldCount), H * 4.f / 5.f));
    addChild(m_pWorldMenu, 0);
    // Worlds are made in ascending order, which is what makes the first closed one met the lowest
    // locked world.
    for (int i = 0; i < m_nWorldCount; ++i) CreateWorldButton(i);

    m_fShakeTimer = 0.f;
    setTouchEnabled(true);
    scheduleUpdate();
    GameStatus::s_CurrentScene = GameConstants::BIG_LEVEL_SELECTION_SCENE;
    setKeypadEnabled(true);
    return true;
}

// ---- world buttons ----

engine::Node* BigLevelSelectionLayer::CreateOpenNormalPicture(int index) {
    // The remainder by 5 picks among the open pictures and never reaches the locked one at place
    // 5. The world number is a separate picture on top, so world 6 is select1.png with 6.png over
    // it.
    engine::Sprite* frame = ScreenUtils::FrameSprite(m_SelectPictures[index % 5]);
    const engine::Size size = frame->getContentSize();
    frame->addChild(ScreenUtils::FrameSprite(Utils::itoa(index + 1) + ".png", engine::Vec2(0.5f, 0.5f),
                                             engine::Vec2(size.width / 2, size.height * 3 / 5)),
                    2);
    return frame;
}

engine::Node* BigLevelSelectionLayer::CreateOpenPressedPicture(int index) {
    engine::Sprite* frame = ScreenUtils::FrameSprite(m_SelectPictures[index % 5]);
    const engine::Size size = frame->getContentSize();
    // The negative z order puts the highlight behind the frame picture, where it shows as a rim,
    // while the number stays in front.
    frame->addChild(ScreenUtils::FrameSprite("selected.png", engine::Vec2(0.5f, 0.5f),
                                             engine::Vec2(size.width / 2, size.height / 2)),
                    -2);
    frame->addChild(ScreenUtils::FrameSprite(Utils::itoa(index + 1) + ".png", engine::Vec2(0.5f, 0.5f),
                                             engine::Vec2(size.width / 2, size.height * 3 / 5)),
                    2);
    return frame;
}

engine::Node* BigLevelSelectionLayer::CreateLockedNormalPicture(int index) {
    // Both kinds of closed world share the locked frame; only the sign on it tells a world that
    // can be bought from one with nothing to play.
    const bool comingSoon = IsWorldComingSoon(index + 1);
    engine::Sprite* frame = ScreenUtils::FrameSprite(m_SelectPictures[5]);
    const engine::Size size = frame->getContentSize();
    frame->addChild(ScreenUtils::FrameSprite(comingSoon ? "soon.png" : "unlock.png", engine::Vec2(0.5f, 0.5f),
                                             engine::Vec2(size.width / 2, size.height * 3 / 5)));
    return frame;
}

engine::Node* BigLevelSelectionLayer::CreateLockedPressedPicture(int index) {
    // Built the other way round from the open pressed picture: the highlight is the parent and the
    // whole normal picture is centred in it. The item's selected image therefore has the size of
    // the highlight, not of the frame.
    engine::Sprite* selected = ScreenUtils::FrameSprite("selected.png");
    const engine::Size outer = selected->getContentSize();
    engine::Node* frame = CreateLockedNormalPicture(index);
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame->setPosition(engine::Vec2(outer.width / 2, outer.height / 2));
    selected->addChild(frame);
    return selected;
}

void BigLevelSelectionLayer::CreateWorldButton(int index) {
    const int world = index + 1;
    const bool open = IsWorldOpen(world);
    // Remembers the first closed world only. The last place on the strip is never open, so after
    // the loop in init() the number is at least 1.
    if (!open && GameStatus::s_PlayerUnlockedGigLevelIndex == 0)
        GameStatus::s_PlayerUnlockedGigLevelIndex = world;

    engine::Node* normal = open ? CreateOpenNormalPicture(index) : CreateLockedNormalPicture(index);
    engine::Node* pressed = open ? CreateOpenPressedPicture(index) : CreateLockedPressedPicture(index);
    engine::MenuItemSprite* button = engine::MenuItemSprite::create(
        normal, pressed, [this](engine::Ref* sender) { BigLevelSelectItemCallback(sender); });
    // The tables are in the 800 x 480 reference frame, so StripPoint() has to convert each
    // position before it is used.
    button->setPosition(StripPoint(m_WorldButtonPos[index]));
    button->setRotation(m_WorldRotations[index % 6]);
    button->setScale(m_WorldScales[index % 6]);
    // The index is stored twice: in the z order, for the tap callback, and as the tag, for
    // GetWorldButton() and the shake.
    m_pWorldMenu->addChild(button, WORLD_BUTTON_ZORDER_BASE + index, index);

    const engine::Size size = button->getContentSize();
    engine::Sprite* shine =
        ScreenUtils::FrameSprite("shineStar.png", engine::Vec2(0.5f, 0.5f),
                                 engine::Vec2(size.width * 55 / 100, size.height * 90 / 100));
    // Invisible until GaveAnActionToBigButton() fades it in; its tag is how that method finds it.
    shine->setOpacity(0);
    button->addChild(shine, 1, GameConstants::BIG_LEVEL_SELECTION_SHINE_STAR_TAG);

    // An open world shows its stars and a locked one its price. A coming-soon world gets nothing,
    // since it can be neither played nor bought.
    if (open) {
        AddStarCounter(index);
    } else if (!IsWorldComingSoon(world)) {
        AddCostTag(index);
    }
}

void BigLevelSelectionLayer::AddStarCounter(int index) {
    const int world = index + 1;
    int stars = 0;
    // The 15 here is the number of levels added up per world and has to agree with
    // STARS_PER_WORLD, which is shown as the total.
    for (int level = 1; level <= 15; ++level) stars += SaveManager::getLevelStars(world, level);

    auto inert = [this](engine::Ref* sender) { NeedStarCallback(sender); };
    engine::MenuItemSprite* counter = engine::MenuItemSprite::create(
        ScreenUtils::FrameSprite("yellowStar.png"), ScreenUtils::FrameSprite("yellowStar.png"), inert);
    counter->setScale(0.6f);
    counter->setPosition(StripPoint(m_WorldStarPos[index]));
    const engine::Size size = counter->getContentSize();
    engine::LabelAtlas* label =
        ScreenUtils::NumberLabel(Utils::itoa(stars) + ";" + Utils::itoa(STARS_PER_WORLD));
    // Undoes the counter's own scale of 0.6, because 0.6 * 5 / 3 = 1: the star picture is shrunk
    // but the digits keep their normal size.
    label->setScale(5.f / 3.f);
    label->setAnchorPoint(engine::Vec2(0.f, 0.f));
    label->setPosition(engine::Vec2(size.width, size.height / 4));
    counter->addChild(label, 1);
    m_pWorldMenu->addChild(counter, 0, WORLD_EXTRA_TAG_BASE + index);
}

void BigLevelSelectionLayer::AddCostTag(int index) {
    auto inert = [this](engine::Ref* sender) { NeedStarCallback(sender); };
    engine::MenuItemSprite* tag = engine::MenuItemSprite::create(ScreenUtils::FrameSprite("need.png"),
                                                                 ScreenUtils::FrameSprite("need.png"), inert);
    tag->setPosition(StripPoint(m_WorldCostPos[index]));
    const engine::Size size = tag->getContentSize();
    engine::Sprite* coin = ScreenUtils::FrameSprite("pauseCoin.png", engine::Vec2(0.5f, 0.5f),
                                                    engine::Vec2(1.35f * size.width, size.height / 2));
    tag->addChild(coin, 1);
    const engine::Size coinSize = coin->getContentSize();
    // The price hangs on the coin and the coin on the tag, so moving the tag moves the three
    // together.
    engine::LabelAtlas* price = ScreenUtils::NumberLabel(":" + Utils::itoa(GetWorldCost(index + 1)));
    price->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    price->setPosition(engine::Vec2(2.f * coinSize.width, coinSize.height / 2));
    coin->addChild(price);
    // The same tag as a star counter would have for this world. A world has one or the other, so
    // the cost tag must be gone before a counter is added.
    m_pWorldMenu->addChild(tag, 0, WORLD_EXTRA_TAG_BASE + index);
}

// Counts again from world 1, after a purchase has changed which worlds are open. The search ends
// at the last place at the latest, because a coming-soon world is never open.
void BigLevelSelectionLayer::UpdateFirstLockedWorld() {
    GameStatus::s_PlayerUnlockedGigLevelIndex = 0;
    for (int world = 1; world <= m_nWorldCount; ++world) {
        if (!IsWorldOpen(world)) {
            GameStatus::s_PlayerUnlockedGigLevelIndex = world;
            break;
        }
    }
}

// ---- every frame ----

void BigLevelSelectionLayer::onExit() {
    unscheduleAllSelectors();
    engine::Layer::onExit();
}

void BigLevelSelectionLayer::Update(float dt) {
    // Read again each frame, so coins spent on a world or changed while the shop is open show up
    // without any notice to this layer.
    m_pCoinLabel->setString(":" + Utils::itoa(GameStatus::s_CoinNum));
    // One NaN added to the timer would stay in it, and the comparison with 3 would then be false
    // for good, ending the shakes.
    if (std::isfinite(dt)) m_fShakeTimer += dt;
    if (m_fShakeTimer > 3.f) {
        GaveAnActionToBigButton();
        m_fShakeTimer = 0.f;
    }
}

// Every three seconds or so, tries to shake one world picked at random to draw the eye to it.
void BigLevelSelectionLayer::GaveAnActionToBigButton() {
    // lrand48() gives 0 to 2^31 - 1, so dividing by 2^31 keeps the fraction below 1.
    const double fraction = static_cast<double>(lrand48()) / 2147483648.0;
    // Gives an index from 0 to the first locked world's own index. If world 4 is the first locked
    // one, k is 0 to 3; 0 to 2 are open worlds and 3 is the locked one, which the check below
    // turns away, so that round passes without a shake.
    const int k = static_cast<int>(fraction * GameStatus::s_PlayerUnlockedGigLevelIndex);
    engine::Node* button = m_pWorldMenu->getChildByTag(k);
    if (button == nullptr || !IsWorldOpen(k + 1) || k + 1 >= m_nWorldCount) return;

    // The four turns add up to zero, so the button ends at the tilt it had.
    button->runAction(engine::Sequence::create(
        engine::RotateBy::create(0.07f, 3.f), engine::RotateBy::create(0.07f, -3.f),
        engine::RotateBy::create(0.07f, 3.f), engine::RotateBy::create(0.07f, -3.f)));
    if (engine::Node* shine = button->getChildByTag(GameConstants::BIG_LEVEL_SELECTION_SHINE_STAR_TAG)) {
        // The shake takes 4 * 0.07 = 0.28 seconds, so the star starts just after it. Three blinks
        // of 0.4 seconds follow, each ending faded out, and the whole is over after 1.56 seconds,
        // well within the three second interval.
        shine->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.36f),
            engine::Repeat::create(
                engine::Sequence::create(engine::FadeIn::create(0.2f), engine::FadeOut::create(0.2f)), 3)));
    }
}

// ---- choosing a world ----

void BigLevelSelectionLayer::BigLevelSelectItemCallback(engine::Ref* sender) {
    engine::MenuItemSprite* button = dynamic_cast<engine::MenuItemSprite*>(sender);
    if (button == nullptr) return;
    // The world is read back from the z order given in CreateWorldButton; anything outside the
    // strip is ignored.
    const int index = button->getZOrder() - WORLD_BUTTON_ZORDER_BASE;
    if (index < 0 || index >= m_nWorldCount) return;
    const int world = index + 1;
    // Kept for the price dialog, which opens now but is answered later, in FrameOkCallBack().
    m_nSelectedWorld = world;

    if (IsWorldComingSoon(world)) return;
    if (!IsWorldOpen(world)) {
        // Worlds are sold in order. With worlds 1 and 2 open, a tap on 3 offers the price, while a
        // tap on 4 asks for the previous world first.
        if (!IsWorldOpen(world - 1)) {
            CreateWarningFrameUnLockPrevious();
        } else {
            CreateWarningFrame();
        }
        return;
    }
    // The level list is built at once and clears the loading mark itself, so this layer also
    // remembers that it has already chosen a world.
    if (GameStatus::s_IsLoadingScene || m_bWorldChosen) return;
    // Both marks are set before anything else happens, so a second tap during the half-second fade
    // does not start another transition.
    GameStatus::s_IsLoadingScene = true;
    m_bWorldChosen = true;
    ScreenUtils::PlayButtonSound();
    GameLevelData::s_CurrentChapter = world;
    button->runAction(engine::ScaleTo::create(0.5f, 2.5f));
    // The button keeps its pressed look while it grows during the fade.
    button->setNormalImage(CreateOpenPressedPicture(index));
    // Resources are switched before the next scene is built, the same order as in BackToCover()
    // and CreateTheShopLayer().
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SMALL_LEVEL_SELECTION);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5f, SmallLevelSelectionLayer::CreatSmallLevelSelectionScene()));
}

// The star counter and the cost tag are menu items, but tapping them has no effect.
void BigLevelSelectionLayer::NeedStarCallback(engine::Ref* sender) {
    (void)sender;
}

// ---- unlock dialogs ----

engine::Node* BigLevelSelectionLayer::CreateWarningFrameBase(engine::Menu** menu) {
    ScreenUtils::PlayButtonSound();
    // From here until RemoveWarningFrame(), new touches go to the dialog's menu only, and the
    // strip does not scroll beneath it.
    m_bWarningShowing = true;
    engine::Scale9Sprite* frame = ScreenUtils::ConfirmationFrame();
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame->setPosition(engine::Vec2(m_WinSize.width / 2, m_WinSize.height / 2));
    addChild(frame, WARNING_FRAME_ZORDER, GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG);

    engine::Menu* dialogMenu = engine::Menu::create();
    dialogMenu->setContentSize(ScreenUtils::CONFIRMATION_FRAME_SIZE);
    dialogMenu->setAnchorPoint(engine::Vec2(0.f, 0.f));
    dialogMenu->setPosition(engine::Vec2(0.f, 0.f));
    // GetWarningMenu() finds the dialog again through these two tags, so no pointer to it is kept
    // that could outlive it.
    frame->addChild(dialogMenu, 1, GameConstants::BIGLEVELSELECTION_WAR_FRAME_MENU_TAG);
    *menu = dialogMenu;
    return frame;
}

void BigLevelSelectionLayer::CreateWarningFrame() {
    engine::Menu* menu = nullptr;
    engine::Node* frame = CreateWarningFrameBase(&menu);
    frame->addChild(
        ScreenUtils::FrameSprite("costWarning.png", engine::Vec2(0.f, 0.f), engine::Vec2(57, 133)));
    frame->addChild(
        ScreenUtils::FrameSprite("pauseCoin.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(275, 186)));
    // Reads the price by m_nSelectedWorld, so the tapped world has to be stored before this dialog
    // is made.
    engine::LabelAtlas* price = ScreenUtils::NumberLabel(":" + Utils::itoa(GetWorldCost(m_nSelectedWorld)));
    price->setAnchorPoint(engine::Vec2(0.f, 0.f));
    price->setPosition(engine::Vec2(293, 174));
    frame->addChild(price);

    engine::MenuItemSprite* ok = engine::MenuItemSprite::create(
        ScreenUtils::FrameSprite("frameOk.png"), ScreenUtils::FrameSprite("frameOkPressed.png"),
        [this](engine::Ref* sender) { FrameOkCallBack(sender); });
    ok->setPosition(engine::Vec2(119, 65));
    menu->addChild(ok);
    engine::MenuItemSprite* cancel = engine::MenuItemSprite::create(
        ScreenUtils::FrameSprite("frameCancel.png"), ScreenUtils::FrameSprite("frameCancelPressed.png"),
        [this](engine::Ref* sender) { FrameCancelCallBack(sender); });
    cancel->setPosition(engine::Vec2(325, 65));
    menu->addChild(cancel);
}

void BigLevelSelectionLayer::CreateWarningFrameUnLockPrevious() {
    // This dialog only informs: it has a single button, and pressing it closes the dialog without
    // buying anything.
    engine::Menu* menu = nullptr;
    engine::Node* frame = CreateWarningFrameBase(&menu);
    frame->addChild(
        ScreenUtils::FrameSprite("unlockWarning.png", engine::Vec2(0.f, 0.f), engine::Vec2(143, 127)));
    frame->addChild(ScreenUtils::FrameSprite("face.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(90, 158)));
    engine::MenuItemSprite* ok = engine::MenuItemSprite::create(
        ScreenUtils::FrameSprite("frameOk.png"), ScreenUtils::FrameSprite("frameOkPressed.png"),
        [this](engine::Ref* sender) { FrameOkCallBackUnLockPrevious(sender); });
    ok->setPosition(engine::Vec2(ScreenUtils::CONFIRMATION_FRAME_SIZE.width / 2, 62));
    menu->addChild(ok);
}

// Null when no dialog is open, which callers have to check.
engine::Menu* BigLevelSelectionLayer::GetWarningMenu() const {
    engine::Node* frame = getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG);
    if (frame == nullptr) return nullptr;
    return dynamic_cast<engine::Menu*>(
        frame->getChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_MENU_TAG));
}

// The dialog and its flag go together. A flag left set without a dialog would make onTouchBegan
// claim the touches for a menu that is not there.
void BigLevelSelectionLayer::RemoveWarningFrame() {
    removeChildByTag(GameConstants::BIGLEVELSELECTION_WAR_FRAME_TAG, true);
    m_bWarningShowing = false;
}

void BigLevelSelectionLayer::FrameOkCallBack(engine::Ref* sender) {
    (void)sender;
    const int world = m_nSelectedWorld;
    const int price = GetWorldCost(world);
    // Only the next locked world can be bought, and only with enough coins.
    const bool forSale = world > 1 && !IsWorldComingSoon(world) && !IsWorldOpen(world);
    // Having exactly the price is enough: 480 coins buy world 2 and leave 0.
    if (forSale && GameStatus::s_CoinNum >= price) {
        // The saved flag is what IsWorldOpen() reads, so it has to be set before
        // UpdateFirstLockedWorld() looks for the next locked world.
        SaveManager::setBigLevelPassedUnlocked(world, true);
        GameStatus::s_CoinNum -= price;
        SaveManager::saveCoinsNum(GameStatus::s_CoinNum);
        JniUtils::GAEventTrack("unlockworld", "unlockworld",
                               "biglevel:" + Utils::itoa(world) +
                                   ",coins on hand after unlocking:" + Utils::itoa(GameStatus::s_CoinNum),
                               "1");
        // The button stays in place and only its two pictures change, so its position, tag and
        // callback remain valid.
        if (engine::MenuItemSprite* button = GetWorldButton(world)) {
            button->setNormalImage(CreateOpenNormalPicture(world - 1));
            button->setSelectedImage(CreateOpenPressedPicture(world - 1));
        }
        // Must come before AddStarCounter(), which uses the same tag for the new counter.
        m_pWorldMenu->removeChildByTag(WORLD_EXTRA_TAG_BASE + world - 1, true);
        AddStarCounter(world - 1);
        UpdateFirstLockedWorld();
        ScreenUtils::PlayButtonSound();
    } else if (forSale) {
        // Too few coins: the dialog closes as before, and the coins on hand say why.
        ScreenUtils::ShakeForTooFewCoins(m_pCoinLabel);
    }
    if (m_bWarningShowing) RemoveWarningFrame();
}

void BigLevelSelectionLayer::FrameCancelCallBack(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    RemoveWarningFrame();
}

void BigLevelSelectionLayer::FrameOkCallBackUnLockPrevious(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    RemoveWarningFrame();
}

// ---- touches ----

void BigLevelSelectionLayer::registerWithTouchDispatcher() {
    // Registered as a swallowing targeted delegate, so the claimed touches stop here and the menus
    // get them by the forwarding in the methods below.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

bool BigLevelSelectionLayer::onTouchBegan(engine::Touch* touch) {
    // One finger at a time: the others are claimed so that no menu sees them, and ignored.
    if (m_bHasActiveTouch) return true;
    // With a dialog open the touch is claimed even if it misses the buttons, which keeps it from
    // reaching the worlds behind.
    if (m_bWarningShowing) {
        engine::Menu* menu = GetWarningMenu();
        m_bWarningMenuTouched = menu != nullptr && menu->onTouchBegan(touch);
        m_bHasActiveTouch = true;
        m_nActiveTouchId = touch->id;
        return true;
    }
    if (m_bWorldMenuTouched) return true;
    // The point that onTouchMoved() measures the next step from; it moves along with the finger.
    m_TouchStartPos = touch->getLocation();
    m_bHasActiveTouch = true;
    m_nActiveTouchId = touch->id;
    if (m_bTopMenuTouched) return true;
    m_bTopMenuTouched = m_pTopMenu->onTouchBegan(touch);
    // A touch the top bar took is not also given to the strip, which would never hear its end.
    if (!m_bTopMenuTouched) m_bWorldMenuTouched = m_pWorldMenu->onTouchBegan(touch);
    m_bDragging = false;
    return true;
}

// Fingers other than the active one are ignored, so a second finger can neither scroll nor press.
void BigLevelSelectionLayer::onTouchMoved(engine::Touch* touch) {
    if (!m_bHasActiveTouch || touch->id != m_nActiveTouchId) return;
    if (m_bWarningShowing) return;
    if (m_bTopMenuTouched) {
        m_pTopMenu->onTouchMoved(touch);
        return;
    }
    const engine::Vec2 location = touch->getLocation();
    // The step since the last move, not since the finger went down, because m_TouchStartPos is
    // updated below.
    const float dx = location.x - m_TouchStartPos.x;
    // Moved far enough, in one step or in all since the finger went down: the strip is dragged.
    const float travelled = location.x - touch->getStartLocation().x;
    // The total distance catches a slow drag: steps of one point each may stay under the threshold
    // while their sum passes it. Below the threshold the strip still follows the finger, but the
    // release counts as a tap.
    if (m_bWorldMenuTouched && (std::fabs(dx) > DRAG_THRESHOLD || std::fabs(travelled) > DRAG_THRESHOLD)) {
        m_pWorldMenu->onTouchMoved(touch);
        m_bDragging = true;
    }
    const float x = m_pWorldMenu->getPositionX() + dx;
    const float width = m_pWorldMenu->getContentSize().width;
    // Dragging may pass the resting limits, and onTouchEnded() brings the strip back. Only a strip
    // moved more than its whole width to either side is put back to the start at once.
    if (x < -width || x > width) {
        m_pWorldMenu->setPositionX(0.f);
        GameStatus::s_BigSelectSceneMenuPosX = 0.f;
    } else {
        m_pWorldMenu->setPositionX(x);
        GameStatus::s_BigSelectSceneMenuPosX = x;
        m_TouchStartPos = location;
    }
}

void BigLevelSelectionLayer::onTouchEnded(engine::Touch* touch) {
    if (!m_bHasActiveTouch || touch->id != m_nActiveTouchId) return;
    m_bHasActiveTouch = false;

    // A button in the dialog removes the dialog while the touch is still being handled, so the
    // flag is cleared before the menu hears of the end.
    if (m_bWarningShowing && m_bWarningMenuTouched) {
        engine::RefPtr<engine::Menu> menu(GetWarningMenu());  // its buttons remove the dialog
        m_bWarningMenuTouched = false;
        if (menu) menu->onTouchEnded(touch);
        return;
    }
    m_bWarningMenuTouched = false;
    if (m_bTopMenuTouched) {
        // Cleared before the menu is told, since its buttons may open the shop or leave the scene
        // from inside that call.
        m_bTopMenuTouched = false;
        m_pTopMenu->onTouchEnded(touch);
        return;
    }

    // Released beyond either end: the strip springs back.
    const float limit = GetScrollLimit();
    // The cast drops the fraction, so a strip less than one point past the start, at 0.6 for
    // example, counts as in place.
    const int x = static_cast<int>(m_pWorldMenu->getPositionX());
    if (static_cast<float>(x) < -limit) {
        // With ten worlds in an 800 wide window, a strip released at -1700 slides back to -1680.
        m_pWorldMenu->runAction(engine::MoveTo::create(0.5f, engine::Vec2(-limit, 0.f)));
        // The resting place is stored at once, not the moving position, so leaving during the
        // half-second slide still restores the strip correctly.
        GameStatus::s_BigSelectSceneMenuPosX = -limit;
    } else if (x > 0) {
        m_pWorldMenu->runAction(engine::MoveTo::create(0.5f, engine::Vec2(0.f, 0.f)));
        GameStatus::s_BigSelectSceneMenuPosX = 0.f;
    }

    if (m_bWorldMenuTouched) {
        m_bWorldMenuTouched = false;
        if (m_bDragging) {
            m_bDragging = false;
            m_pWorldMenu->onTouchCancelled(touch);  // a drag presses no button
        } else {
            m_pWorldMenu->onTouchEnded(touch);
        }
    }
    m_bDragging = false;
}

// Passes the cancel to whichever menu took the touch, so no button fires, and clears the flags so
// that the next touch starts afresh.
void BigLevelSelectionLayer::onTouchCancelled(engine::Touch* touch) {
    if (!m_bHasActiveTouch || touch->id != m_nActiveTouchId) return;
    m_bHasActiveTouch = false;
    if (m_bWarningMenuTouched) {
        if (engine::Menu* menu = GetWarningMenu()) menu->onTouchCancelled(touch);
        m_bWarningMenuTouched = false;
    }
    if (m_bTopMenuTouched) {
        m_pTopMenu->onTouchCancelled(touch);
        m_bTopMenuTouched = false;
    }
    if (m_bWorldMenuTouched) {
        m_pWorldMenu->onTouchCancelled(touch);
        m_bWorldMenuTouched = false;
    }
    m_bDragging = false;
}

// ---- leaving ----

void BigLevelSelectionLayer::onBackKey() {
    if (m_bLeaving) return;
    // With the shop open the back key closes only the shop. m_bLeaving stays clear, so the next
    // press can still leave for the cover.
    if (GameStatus::s_IsShowingShopDlg) {
        if (auto* shop = dynamic_cast<ShopLayer*>(getChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG)))
            shop->BackButtonCallBack(shop);
        return;
    }
    // Set before leaving, so repeated back keys do not replace the scene again.
    m_bLeaving = true;
    BackToCover(nullptr);
}

// Shared by the back button and the back key, which passes a null sender.
void BigLevelSelectionLayer::BackToCover(engine::Ref* sender) {
    (void)sender;
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_COVER);
    engine::Director::getInstance()->replaceScene(CoverLayer::CreatCoverScene());
}

void BigLevelSelectionLayer::CreateTheShopLayer(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SHOP);
    // The shop becomes a child of this layer instead of a new scene, so the strip stays as it is
    // underneath. onBackKey() looks for it among this layer's children.
    ShopLayer::OpenOver(this, SHOP_ZORDER, GameConstants::FRONT_LAYER_BIG_SELECT);
}

/*
 * Shows the current chapter's levels as a grid of buttons and starts the one tapped. init builds
 * the buttons from the saved progress, and each button carries its level in its z-order, from
 * which the tap handler and GetLevelButton recover it. A tap stores the level in GameLevelData and
 * fades to the game scene, with GameStatus::s_IsLoadingScene blocking further taps until a
 * selection screen is built again. A message left by ShowMessageOnEntry waits in a static string
 * and is shown once by the next init.
 */
#include "SmallLevelSelectionLayer.h"

#include "BigLevelSelectionLayer.h"
#include "GameConstants.h"
#include "GameLayer.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "JniUtils.h"
#include "LocalizationManager.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

namespace {

const JniUtils::AdPositionType AD_POSITION_LEVEL_SELECTION = 2;
// A button's z-order is this base plus its zero-based index, so 10007 means level 8. Changing a
// button's z-order would change the level it starts.
const int LEVEL_BUTTON_ZORDER_BASE = 10000;
const int TOP_MENU_ITEM_ZORDER = 500;
// Button centres in the 800 x 480 reference frame, by column and by row.
const float COLUMN_X[5] = {150, 274, 402, 525, 653};
// The top row comes first, as y grows upwards. Index 7 gives column 7 % 5 = 2 and row 7 / 5 = 1,
// so level 8 is centred at (402, 221). Five columns and three rows hold indexes 0 to 14.
const float ROW_Y[3] = {346, 221, 94};
const char* const MESSAGE_FONT = "Font/20THFONT.fnt";
const int MESSAGE_ZORDER = 1000;
const float MESSAGE_TIME = 2.5f;

}  // namespace

const char* const SmallLevelSelectionLayer::LEVEL_NOT_LOADED_KEY = "LevelNotLoaded";
// Static, so that it outlives the screen that set it and reaches the next instance of this layer.
std::string SmallLevelSelectionLayer::s_strPendingMessage;

engine::Scene* SmallLevelSelectionLayer::CreatSmallLevelSelectionScene() {
    engine::Scene* scene = ScreenUtils::SceneWith(create());
    JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_LEVEL_SELECTION);
    return scene;
}

SmallLevelSelectionLayer* SmallLevelSelectionLayer::create() {
    return ScreenUtils::CreateInitialised<SmallLevelSelectionLayer>();
}

SmallLevelSelectionLayer::SmallLevelSelectionLayer()
    : m_pMessage(nullptr),
      m_pBackground(nullptr),
      m_pTopMenu(nullptr),
      m_pLevelMenu(nullptr),
      m_bLeaving(false) {}

SmallLevelSelectionLayer::~SmallLevelSelectionLayer() = default;

bool SmallLevelSelectionLayer::IsLevelOpen(int level) {
    // Out-of-range levels are refused before the save data is asked. Level 1 passes and asks about
    // level 0, so whether it is open rests on what SaveManager answers for that.
    if (level < 1 || level > LEVELS_PER_WORLD) return false;
    // A level whose file does not ship (yet) stays locked whatever was saved.
    return SaveManager::isLevelPassed(GameLevelData::s_CurrentChapter, level - 1) &&
           GameLevelData::IsLevelShipped(GameLevelData::s_CurrentChapter, level);
}

// Finds the button by the z-order CreateLevelButton gave it. Locked levels have buttons too, so
// null means that the menu is not built or the level is outside the grid.
engine::MenuItemSprite* SmallLevelSelectionLayer::GetLevelButton(int level) const {
    if (m_pLevelMenu == nullptr) return nullptr;
    for (engine::Node* child : m_pLevelMenu->getChildren())
        if (child->getZOrder() == LEVEL_BUTTON_ZORDER_BASE + level - 1)
            return dynamic_cast<engine::MenuItemSprite*>(child);
    return nullptr;
}

bool SmallLevelSelectionLayer::init() {
    if (!engine::Layer::init()) return false;
    m_bLeaving = false;
    engine::Director* director = engine::Director::getInstance();
    m_WinSize = director->getWinSize();
    m_MarginSize = ScreenUtils::CroppedMargin();
    const float W = m_WinSize.width;
    const float H = m_WinSize.height;
    const float mx = m_MarginSize.width / 2.f;
    const float my = m_MarginSize.height / 2.f;

    m_pBackground =
        ScreenUtils::FrameSprite("backGround.jpg", engine::Vec2(0.5f, 0.5f), engine::Vec2(W / 2, H / 2));
    addChild(m_pBackground, -1);

    m_pTopMenu = engine::Menu::create();
    m_pTopMenu->setContentSize(engine::Size(W, H));
    m_pTopMenu->setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_pTopMenu->setPosition(engine::Vec2(0.f, 0.f));
    engine::MenuItemSprite* back =
        ScreenUtils::DoubleSizeItem("BigSelectBack.png", "BigSelectBackPressed.png",
                                    [this](engine::Ref* sender) { BackToBigLevelSelection(sender); });
    back->setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_pTopMenu->addChild(back, TOP_MENU_ITEM_ZORDER);
    Utils::LayoutParent(back, 0.25f, 0.25f, m_pTopMenu, 0.04f, 0.8979f, mx, -my);
    addChild(m_pTopMenu, 0);

    m_pLevelMenu = engine::Menu::create();
    m_pLevelMenu->setAnchorPoint(engine::Vec2(0.f, 0.f));
    m_pLevelMenu->setPosition(engine::Vec2(0.f, 0.f));
    // Covers the lower four fifths, up to y = 384 of 480. The top row is centred at 346, and the
    // back button near the top edge belongs to the other menu.
    m_pLevelMenu->setContentSize(engine::Size(W, H * 4.f / 5.f));
    addChild(m_pLevelMenu, 0);
    for (int i = 0; i < LEVELS_PER_WORLD; ++i) CreateLevelButton(i);
    ShowPendingMessage();

    // Ends the block set by SmallLevelSelectItemCallback; without this the level buttons would
    // ignore taps after a return from the game.
    GameStatus::s_IsLoadingScene = false;
    GameStatus::s_CurrentScene = GameConstants::SMALL_LEVEL_SELECTION_SCENE;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // While the player picks, the world's play sheets decode: the tap only has to build the level.
    ResourceManager::GetInstance()->prefetchScene(ResourceManager::SCENE_GAME_PLAYING);
    return true;
}

void SmallLevelSelectionLayer::CreateLevelButton(int index) {
    const int world = GameLevelData::s_CurrentChapter;
    const int level = index + 1;
    const bool open = IsLevelOpen(level);

    engine::MenuItemSprite* button = engine::MenuItemSprite::create(
        ScreenUtils::FrameSprite("selectButton.png"),
        ScreenUtils::FrameSprite(open ? "selectButtonPressed.png" : "selectButton.png"),
        [this](engine::Ref* sender) { SmallLevelSelectItemCallback(sender); });
    button->setPosition(engine::Vec2(m_WinSize.width * COLUMN_X[index % 5] / 800.f,
                                     m_WinSize.height * ROW_Y[index / 5] / 480.f));
    m_pLevelMenu->addChild(button, LEVEL_BUTTON_ZORDER_BASE + index);

    const engine::Size size = button->getContentSize();
    const float w = size.width;
    const float h = size.height;
    if (!open) {
        button->addChild(
            ScreenUtils::FrameSprite("key.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(w / 2, h * 44 / 92)),
            1);
        return;
    }

    // The big outlined digits, readable on the purple button at a glance.
    engine::LabelAtlas* number =
        engine::LabelAtlas::create(Utils::itoa(level), "GameUI/recharge/bigYellowNum.png", 30, 38, '0');
    number->setAnchorPoint(engine::Vec2(0.f, 0.f));
    // Two-digit numbers start further left so that both digits sit in the middle.
    number->setPosition(engine::Vec2(w * (index < 9 ? 40.f : 30.f) / 100.f, h * 38 / 100));
    button->addChild(number, 1);

    // A stored value of -1 puts the redSkip picture where the stars would be, so no star row is
    // built for such a level.
    if (SaveManager::getLevelUsedRagdolls(world, level) == -1) {
        button->addChild(
            ScreenUtils::FrameSprite("redSkip.png", engine::Vec2(0.5f, 0.5f), engine::Vec2(w / 2, h / 16)),
            1);
        return;
    }
    const int stars = SaveManager::getLevelStars(world, level);
    static const float slotX[3] = {24.f, 47.f, 70.f};
    // The middle star is larger and has the higher z-order, so it is drawn over its neighbours
    // where they meet.
    static const int slotZ[3] = {1, 2, 1};
    static const float slotScale[3] = {0.5f, 0.6f, 0.5f};
    for (int k = 0; k < 3; ++k) {
        engine::Sprite* slot = ScreenUtils::FrameSprite("accountStarBlack.png", engine::Vec2(0.5f, 0.5f),
                                                        engine::Vec2(w * slotX[k] / 94.f, h * 9 / 100));
        slot->setScale(slotScale[k]);
        // Two stars fill slots 0 and 1 and leave the last one black; a count of 0 fills none. The
        // yellow star is a child of its slot and so takes on the slot's scale.
        if (k < stars) {
            const engine::Size slotSize = slot->getContentSize();
            slot->addChild(ScreenUtils::FrameSprite("yellowStar.png", engine::Vec2(0.5f, 0.5f),
                                                    engine::Vec2(slotSize.width / 2, slotSize.height / 2)));
        }
        button->addChild(slot, slotZ[k]);
    }
}

// Has to be called before the selection scene is created, since init is what reads the key. A
// second call replaces the first message.
void SmallLevelSelectionLayer::ShowMessageOnEntry(const std::string& key) {
    s_strPendingMessage = key;
}

void SmallLevelSelectionLayer::ShowPendingMessage() {
    if (s_strPendingMessage.empty()) return;
    std::string text = LocalizationManager::getLocalizedString(s_strPendingMessage.c_str());
    // Keeps the band from appearing blank when the lookup gives no text.
    if (text.empty()) text = "This level could not be loaded.";
    // Cleared once read, so the next visit does not show the message again.
    s_strPendingMessage.clear();
    // Over the level grid on a dark band, then it fades away.
    engine::LayerColor* band =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 170), m_WinSize.width, 64.f);
    // The band is 64 high, so half of that centres it: on a window 480 high it spans 208 to 272,
    // and the label at 32 sits in its middle.
    band->setPosition(engine::Vec2(0.f, m_WinSize.height / 2.f - 32.f));
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, MESSAGE_FONT);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(engine::Vec2(m_WinSize.width / 2.f, 32.f));
    band->addChild(label);
    addChild(band, MESSAGE_ZORDER);
    m_pMessage = band;
    // The band is gone after 2.5 + 0.5 = 3 seconds. The last step also resets m_pMessage, so the
    // member does not keep pointing at a removed node.
    band->runAction(engine::Sequence::create(engine::DelayTime::create(MESSAGE_TIME),
                                             engine::FadeOut::create(0.5f),
                                             engine::CallFunc::create([this]() {
                                                 if (m_pMessage) m_pMessage->removeFromParentAndCleanup(true);
                                                 m_pMessage = nullptr;
                                             })));
    ScreenUtils::PlayButtonSound();
}

void SmallLevelSelectionLayer::onExit() {
    unscheduleAllSelectors();
    engine::Layer::onExit();
}

void SmallLevelSelectionLayer::SmallLevelSelectItemCallback(engine::Ref* sender) {
    engine::Node* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const int index = button->getZOrder() - LEVEL_BUTTON_ZORDER_BASE;
    // Rejects locked levels, and also a second tap during the half-second fade, which would
    // otherwise build and start another game scene.
    if (!IsLevelOpen(index + 1) || GameStatus::s_IsLoadingScene) return;
    GameStatus::s_IsLoadingScene = true;
    button->runAction(engine::ScaleTo::create(0.5f, 2.5f));
    // Set before CreateGameScene is called, so the choice is in place while that scene is being
    // built.
    GameLevelData::s_CurrentLevel = index + 1;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5f, GameLayer::CreateGameScene()));
}

void SmallLevelSelectionLayer::BackToBigLevelSelection(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    // The sheets are switched before the world map's scene is created, so its pictures are
    // requested from the right set.
    ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_BIG_LEVEL_SELECTION);
    engine::Director::getInstance()->replaceScene(BigLevelSelectionLayer::CreatBigLevelSelectionScene());
}

void SmallLevelSelectionLayer::onBackKey() {
    // Ignores a repeated press once leaving has begun, and any press while the shop is showing, so
    // the key does not pull this screen away beneath it.
    if (m_bLeaving || GameStatus::s_IsShowingShopDlg) return;
    m_bLeaving = true;
    BackToBigLevelSelection(nullptr);
}

/*
 * Builds and runs a modal shop layer whose three offers are rows of one static table. init lays
 * out the top bar and the offer panels from that table, and a buy button leads through Buy, which
 * changes the counters in GameStatus and saves them. The labels are not touched by a purchase;
 * Update copies the counters into them every frame. Touches reach the four menus by hand, through
 * one flag per menu. Closing runs in two stages: RemoveShopByEnterBg restores the screen below and
 * starts the slide, and ShopLayerShowFinished detaches the layer when the slide ends.
 */
#include "ShopLayer.h"

#include "GameConstants.h"
#include "GameLevelData.h"
#include "GameStatus.h"
#include "GameUILayer.h"
#include "HudSupport.h"
#include "JniUtils.h"
#include "ResourceManager.h"
#include "SaveManager.h"
#include "ScreenUtils.h"
#include "SoundManager.h"
#include "Utils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace {

// The bars behind every number: a nine-slice of a small rounded picture.
const float COIN_BAR_WIDTH = 161.f;
const float STOCK_BAR_WIDTH = 76.f;
const float PRICE_BAR_WIDTH = 104.f;
const float NUMBER_SCALE = 0.81f;
const float ICON_SCALE = 0.9f;
const float PRICE_COIN_SCALE = 0.8f;

// The reference frames of the offer panels' places and of their contents.
const float SCREEN_REF_WIDTH = 800.f;
// With the 800 this forms the frame in which panel corners are given; BuildOffer scales them to
// the background's real size, so a background 1600 wide puts x = 26 at 52.
const float SCREEN_REF_HEIGHT = 480.f;
const float PANEL_REF_WIDTH = 240.f;
const float PANEL_REF_HEIGHT = 340.f;

const char* const BIG_NUMBER_ATLAS = "GameUI/recharge/bigYellowNum.png";
// The cell size by which the atlas picture is cut into glyphs, so it has to change together with
// the picture.
const unsigned BIG_GLYPH_WIDTH = 30;
const unsigned BIG_GLYPH_HEIGHT = 38;

// Ad banner positions the host understands.
const int AD_POSITION_PAUSE = 1;
const int AD_POSITION_WIN = 2;
const int AD_POSITION_MAP = 3;

// A menu of one button's size with the button at its centre, so that the menu can be placed by
// where the button should sit.
engine::Menu* ButtonMenu(engine::MenuItemSprite* item) {
    engine::Menu* menu = engine::Menu::create({item});
    const engine::Size size = item->getContentSize();
    menu->setContentSize(size);
    // The item's position is in the menu's own frame, whose size was just made equal to the
    // item's, so half the size puts the item exactly over the menu's area.
    item->setPosition(engine::Vec2(size.width / 2.f, size.height / 2.f));
    return menu;
}

}  // namespace

// One row of the shop: what is charged, which counter grows, how the new total is stored, what the
// panel shows and what is reported. Buy and BuildOffer work from these fields alone, so a
// power-up's price or pictures change only in the table of OfferAt.
struct ShopLayer::Offer {
    int cost;
    // Points at the live counter in GameStatus, not at a copy, so a purchase is at once visible to
    // whatever reads that counter.
    int* stock;
    // Receives the new total after the purchase, not the amount added.
    void (*save)(int);
    const char* picture;  // an image file when `pictureIsFile`, else a frame
    bool pictureIsFile;
    const char* description;
    // The event name sent with a completed purchase; `value` goes along as text.
    const char* action;
    const char* value;
};

namespace {

// These numbers index the table in OfferAt, the panel positions in BuildOffer and the icon and
// label arrays in BuildTopBar. All of them must keep the same order, or a panel would sell a
// different power-up from the one it shows.
const int APPLE_OFFER = 0;
const int BLACK_HOLE_OFFER = 1;
const int SUPER_MAN_OFFER = 2;

}  // namespace

ShopLayer* ShopLayer::create() {
    return ScreenUtils::CreateInitialised<ShopLayer>();
}

ShopLayer* ShopLayer::OpenOver(engine::Node* parent, int zOrder, int frontLayer) {
    ShopLayer* shop = create();
    // Without a parent nothing can slide in, so the shop is handed back unattached and
    // s_ShopFrontLayer keeps its earlier value.
    if (shop == nullptr || parent == nullptr) return shop;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // ShopLayerShowFinished uses this tag to find the shop again when the parent is not a
    // GameUILayer.
    parent->addChild(shop, zOrder, GameConstants::GAME_UI_LAYER_SHOP_TAG);
    shop->setContentSize(win);
    // With the anchor in the lower-left corner, x = win.width puts the shop just past the right
    // edge and (0, 0) makes it cover the window.
    shop->setAnchorPoint(engine::Vec2(0.f, 0.f));
    shop->setPosition(engine::Vec2(win.width, 0.f));
    shop->runAction(engine::MoveTo::create(SLIDE_TIME, engine::Vec2(0.f, 0.f)));
    // Read back by RemoveShopByEnterBg, which picks the sheets, the ad banner and the music from
    // it.
    GameStatus::s_ShopFrontLayer = frontLayer;
    return shop;
}

// The pointers start as null because Update and onTouchBegan test them before use; init fills them
// while it builds the widgets.
ShopLayer::ShopLayer()
    : m_pBackground(nullptr),
      m_pCoinLabel(nullptr),
      m_pAppleNumLabel(nullptr),
      m_pBlackHoleNumLabel(nullptr),
      m_pSuperManNumLabel(nullptr),
      m_pBackMenu(nullptr),
      m_pBuyAppleMenu(nullptr),
      m_pBuyBlackHoleMenu(nullptr),
      m_pBuySuperManMenu(nullptr),
      m_bBackMenuTouched(false),
      m_bBuyAppleMenuTouched(false),
      m_bBuyBlackHoleMenuTouched(false),
      m_bBuySuperManMenuTouched(false),
      m_bClosing(false) {}

ShopLayer::~ShopLayer() = default;

bool ShopLayer::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    m_WinSize = director->getWinSize();
    m_MarginSize = ScreenUtils::CroppedMargin();

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(TOUCH_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    // The background has to exist and be in position before BuildTopBar runs, since
    // PlaceInLayerFrame reads its bounding box and the widgets become its children.
    m_pBackground = HudSupport::FrameSprite("backGround.jpg");
    m_pBackground->setPosition(engine::Vec2(m_WinSize.width / 2.f, m_WinSize.height / 2.f));
    addChild(m_pBackground);

    BuildTopBar();
    BuildOffer(OfferAt(APPLE_OFFER), APPLE_OFFER);
    BuildOffer(OfferAt(BLACK_HOLE_OFFER), BLACK_HOLE_OFFER);
    BuildOffer(OfferAt(SUPER_MAN_OFFER), SUPER_MAN_OFFER);

    // Stays set through the closing slide and is cleared in ShopLayerShowFinished, so screens that
    // test it keep ignoring the back key until the shop is gone.
    GameStatus::s_IsShowingShopDlg = true;
    schedule("ShopLayer::Update", [this](float dt) { Update(dt); });
    JniUtils::AdMobSetAdViewVisiblity(false, AD_POSITION_MAP);
    return true;
}

void ShopLayer::PlaceInLayerFrame(engine::Node* node, float ax, float ay, const engine::Vec2& layerPoint) {
    // The background is centred on the layer; its own frame starts at its bottom-left corner.
    const engine::Rect box = m_pBackground->boundingBox();
    // Subtracting the origin is the whole conversion, which holds as long as the background is
    // neither scaled nor rotated. For example, a background 960 wide centred on a layer 800 wide
    // starts at x = -80, so layer x = 302 becomes 382 in the background.
    HudSupport::PlaceAt(node, ax, ay, layerPoint - box.origin);
}

void ShopLayer::BuildTopBar() {
    const float W = m_WinSize.width, H = m_WinSize.height;
    // Half of the margin counts for each edge: widgets on the left move right by mx, those on the
    // right move left by mx, and all of them move down by my. With W = 800 and a margin 40 wide,
    // the coin icon's left edge goes from 139 to 159.
    const float mx = m_MarginSize.width / 2.f, my = m_MarginSize.height / 2.f;

    engine::Scale9Sprite* coinBar = ScreenUtils::InformationBar(COIN_BAR_WIDTH);
    PlaceInLayerFrame(coinBar, 1.f, 1.f, engine::Vec2(0.3775f * W + mx, 0.9625f * H - my));
    m_pBackground->addChild(coinBar);

    engine::Sprite* coinIcon = HudSupport::FrameSprite("pauseCoin.png");
    coinIcon->setScale(ICON_SCALE);
    PlaceInLayerFrame(coinIcon, 0.f, 1.f, engine::Vec2(0.17375f * W + mx, 0.969f * H - my));
    m_pBackground->addChild(coinIcon);

    m_pCoinLabel = ScreenUtils::NumberLabel(":" + Utils::itoa(GameStatus::s_CoinNum));
    m_pCoinLabel->setScale(NUMBER_SCALE);
    const engine::Size iconSize = coinIcon->getContentSize();
    const engine::Size labelSize = m_pCoinLabel->getContentSize();
    // The label is a child of the bar, so this point is in the bar's frame. It starts one scaled
    // icon width in, which leaves room for the coin drawn over the bar's left end.
    m_pCoinLabel->setPosition(
        engine::Vec2(ICON_SCALE * iconSize.width,
                     (coinBar->getContentSize().height - ICON_SCALE * labelSize.height) / 2.f));
    coinBar->addChild(m_pCoinLabel);

    // Fractions of the window width, one column per stock. At W = 800 without a margin the bars
    // are centred on x = 530, 634 and 727 and their icons on 500, 600 and 700, so each icon sits
    // towards the left end of its bar.
    const float barX[3] = {0.6625f, 0.7925f, 0.90875f};
    const float iconX[3] = {0.625f, 0.75f, 0.875f};
    const float labelX[3] = {0.66f, 0.787f, 0.91f};
    const char* const icons[3] = {"appleGravitation.png", "blackHole.png", "superMan.png"};
    // Addresses of the member pointers, so that the loop can store each label where Update will
    // look for it.
    engine::LabelAtlas** labels[3] = {&m_pAppleNumLabel, &m_pBlackHoleNumLabel, &m_pSuperManNumLabel};
    for (int i = 0; i < 3; ++i) {
        engine::Scale9Sprite* bar = ScreenUtils::InformationBar(STOCK_BAR_WIDTH);
        PlaceInLayerFrame(bar, 0.5f, 1.f, engine::Vec2(barX[i] * W - mx, 0.9625f * H - my));
        m_pBackground->addChild(bar);

        engine::Sprite* icon = HudSupport::FrameSprite(icons[i]);
        icon->setScale(ICON_SCALE);
        PlaceInLayerFrame(icon, 0.5f, 1.f, engine::Vec2(iconX[i] * W - mx, 0.9869f * H - my));
        m_pBackground->addChild(icon);

        // The first text comes from the offer's own counter, which ties the order of the icons
        // above to the order of the table in OfferAt.
        engine::LabelAtlas* label = ScreenUtils::NumberLabel(Utils::itoa(*OfferAt(i).stock));
        label->setScale(NUMBER_SCALE);
        PlaceInLayerFrame(label, 0.f, 0.f, engine::Vec2(labelX[i] * W - mx, 0.914f * H - my));
        m_pBackground->addChild(label);
        *labels[i] = label;
    }

    // The item is twice its picture with the picture centred; its menu is the item's size and is
    // placed so that the button sits where the world map's back button sits.
    engine::MenuItemSprite* back = HudSupport::FrameItem(
        "BigSelectBack.png", "BigSelectBackPressed.png",
        [this](engine::Ref* sender) { BackButtonCallBack(sender); }, 2.f, 2.f, engine::Vec2(0.5f, 0.5f));
    m_pBackMenu = ButtonMenu(back);
    const engine::Size itemSize = back->getContentSize();
    const engine::Vec2 target(0.03875f * W + mx, 0.8979f * H - my);
    const engine::Rect box = m_pBackground->boundingBox();
    // The picture fills the middle half of the item, from a quarter to three quarters of its size.
    // Moving the menu back by a quarter therefore puts the picture's lower-left corner on the
    // target, which is about (31, 431) on an 800 x 480 window without a margin.
    m_pBackMenu->setPosition(target - box.origin -
                             engine::Vec2(0.25f * itemSize.width, 0.25f * itemSize.height));
    m_pBackground->addChild(m_pBackMenu);
}

// Builds one panel from a table row. The panel is placed in the background's own frame and its
// contents in a 240 x 340 frame scaled to the panel's picture, so unlike the top bar nothing here
// depends on the window or the margin.
void ShopLayer::BuildOffer(const Offer& offer, int index) {
    const float panelX[3] = {26.f, 279.f, 535.f};
    const engine::Size bg = m_pBackground->getContentSize();

    engine::Sprite* panel = HudSupport::FrameSprite("shopItemBg.png");
    panel->setAnchorPoint(engine::Vec2(0.f, 0.f));
    panel->setPosition(
        engine::Vec2(bg.width * panelX[index] / SCREEN_REF_WIDTH, bg.height * 50.f / SCREEN_REF_HEIGHT));
    m_pBackground->addChild(panel);

    const engine::Size ps = panel->getContentSize();
    // Maps a point of the 240 x 340 frame to the real panel: on a panel 480 x 680, (94, 274)
    // becomes (188, 548).
    auto at = [&ps](float x, float y) {
        return engine::Vec2(ps.width * x / PANEL_REF_WIDTH, ps.height * y / PANEL_REF_HEIGHT);
    };
    auto atY = [&ps](float y) { return ps.height * y / PANEL_REF_HEIGHT; };

    // The picture comes either from an image file of its own or from a named sprite frame, as the
    // row says; a wrong flag would look for the name in the wrong place.
    engine::Sprite* picture =
        offer.pictureIsFile ? engine::Sprite::create(offer.picture) : HudSupport::FrameSprite(offer.picture);
    HudSupport::PlaceAt(picture, 0.5f, 0.5f, at(94.f, 274.f));
    panel->addChild(picture);

    engine::LabelAtlas* amount = ScreenUtils::NumberLabel(":" + Utils::itoa(OFFER_AMOUNT), BIG_NUMBER_ATLAS,
                                                          BIG_GLYPH_WIDTH, BIG_GLYPH_HEIGHT);
    HudSupport::PlaceAt(amount, 0.5f, 0.5f, at(170.f, 248.f));
    panel->addChild(amount);

    engine::Scale9Sprite* priceBar = ScreenUtils::InformationBar(PRICE_BAR_WIDTH);
    HudSupport::PlaceAt(priceBar, 0.5f, 0.5f, engine::Vec2(ps.width / 2.f, atY(194.f)));
    panel->addChild(priceBar);
    const engine::Size bs = priceBar->getContentSize();

    engine::Sprite* coin = HudSupport::FrameSprite("pauseCoin.png");
    coin->setScale(PRICE_COIN_SCALE);
    // The 18 here and the 32 for the price below are measured on a bar 104 wide, so coin and
    // digits keep their distance if the bar's real size differs.
    coin->setPosition(engine::Vec2(bs.width * 18.f / PRICE_BAR_WIDTH, bs.height / 2.f));
    priceBar->addChild(coin);

    engine::LabelAtlas* price = ScreenUtils::NumberLabel(":" + Utils::itoa(offer.cost));
    price->setPosition(
        engine::Vec2(bs.width * 32.f / PRICE_BAR_WIDTH, (bs.height - price->getContentSize().height) / 2.f));
    priceBar->addChild(price);

    engine::Sprite* description = HudSupport::FrameSprite(offer.description);
    HudSupport::PlaceAt(description, 0.5f, 0.5f, engine::Vec2(ps.width / 2.f, atY(123.f)));
    panel->addChild(description);

    engine::MenuCallback callback;
    // Points at the member that will hold this panel's menu. The touch handlers forward to these
    // members, so a menu that is not stored in one would never receive a touch.
    engine::Menu** slot = nullptr;
    if (index == APPLE_OFFER) {
        callback = [this](engine::Ref* sender) { BuyAppleButtonCallBack(sender); };
        slot = &m_pBuyAppleMenu;
    } else if (index == BLACK_HOLE_OFFER) {
        callback = [this](engine::Ref* sender) { BuyBlackHoleButtonCallBack(sender); };
        slot = &m_pBuyBlackHoleMenu;
    } else {
        callback = [this](engine::Ref* sender) { BuySuperManButtonCallBack(sender); };
        slot = &m_pBuySuperManMenu;
    }
    engine::MenuItemSprite* buy = HudSupport::FrameItem("buy.png", "buyPressed.png", callback);
    engine::Menu* menu = ButtonMenu(buy);
    const engine::Size size = buy->getContentSize();
    // The menu is placed by its lower-left corner, so half the button's size is taken off to
    // centre the button. A button 100 wide on a panel 240 wide gets x = 120 - 50 = 70.
    menu->setPosition(engine::Vec2(ps.width / 2.f - size.width / 2.f, atY(39.f) - size.height / 2.f));
    panel->addChild(menu);
    *slot = menu;
}

void ShopLayer::onExit() {
    // The scheduled Update captures `this`, so it is stopped when the layer leaves the stage.
    unscheduleAllSelectors();
    engine::Layer::onExit();
}

void ShopLayer::registerWithTouchDispatcher() {
    // Uses the same priority and swallowing as init; the two places have to be changed together.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, TOUCH_PRIORITY, true);
}

bool ShopLayer::onTouchBegan(engine::Touch* touch) {
    // Each menu not already holding a touch is offered this one, and its flag records whether it
    // accepted. The later handlers forward only by these flags, which is why they need no null
    // checks.
    if (!m_bBackMenuTouched && m_pBackMenu) m_bBackMenuTouched = m_pBackMenu->onTouchBegan(touch);
    if (!m_bBuyAppleMenuTouched && m_pBuyAppleMenu)
        m_bBuyAppleMenuTouched = m_pBuyAppleMenu->onTouchBegan(touch);
    if (!m_bBuyBlackHoleMenuTouched && m_pBuyBlackHoleMenu)
        m_bBuyBlackHoleMenuTouched = m_pBuyBlackHoleMenu->onTouchBegan(touch);
    if (!m_bBuySuperManMenuTouched && m_pBuySuperManMenu)
        m_bBuySuperManMenuTouched = m_pBuySuperManMenu->onTouchBegan(touch);
    // Nothing under the shop receives a touch while it shows.
    return true;
}

void ShopLayer::onTouchMoved(engine::Touch* touch) {
    if (m_bBackMenuTouched) m_pBackMenu->onTouchMoved(touch);
    if (m_bBuyAppleMenuTouched) m_pBuyAppleMenu->onTouchMoved(touch);
    if (m_bBuyBlackHoleMenuTouched) m_pBuyBlackHoleMenu->onTouchMoved(touch);
    if (m_bBuySuperManMenuTouched) m_pBuySuperManMenu->onTouchMoved(touch);
}

void ShopLayer::onTouchEnded(engine::Touch* touch) {
    engine::RefPtr<ShopLayer> keep(this);  // a button may close the shop
    if (m_bBackMenuTouched) m_pBackMenu->onTouchEnded(touch);
    if (m_bBuyAppleMenuTouched) m_pBuyAppleMenu->onTouchEnded(touch);
    if (m_bBuyBlackHoleMenuTouched) m_pBuyBlackHoleMenu->onTouchEnded(touch);
    if (m_bBuySuperManMenuTouched) m_pBuySuperManMenu->onTouchEnded(touch);
    // Cleared only after every menu has had its end event; a flag left set would keep onTouchBegan
    // from offering that menu the next touch.
    m_bBackMenuTouched = m_bBuyAppleMenuTouched = m_bBuyBlackHoleMenuTouched = m_bBuySuperManMenuTouched =
        false;
}

void ShopLayer::onTouchCancelled(engine::Touch* touch) {
    // A cancelled touch must not leave a menu holding it, or that menu would take no further taps.
    if (m_bBackMenuTouched) m_pBackMenu->onTouchCancelled(touch);
    if (m_bBuyAppleMenuTouched) m_pBuyAppleMenu->onTouchCancelled(touch);
    if (m_bBuyBlackHoleMenuTouched) m_pBuyBlackHoleMenu->onTouchCancelled(touch);
    if (m_bBuySuperManMenuTouched) m_pBuySuperManMenu->onTouchCancelled(touch);
    m_bBackMenuTouched = m_bBuyAppleMenuTouched = m_bBuyBlackHoleMenuTouched = m_bBuySuperManMenuTouched =
        false;
}

void ShopLayer::Update(float dt) {
    (void)dt;
    // The leading colon matches the text given in BuildTopBar; without it the number would shift
    // at the first update.
    if (m_pCoinLabel) m_pCoinLabel->setString(":" + Utils::itoa(GameStatus::s_CoinNum));
    if (m_pAppleNumLabel) m_pAppleNumLabel->setString(Utils::itoa(GameStatus::s_AttractionAppleNum));
    if (m_pBlackHoleNumLabel) m_pBlackHoleNumLabel->setString(Utils::itoa(GameStatus::s_BlackHoleRagdollNum));
    if (m_pSuperManNumLabel) m_pSuperManNumLabel->setString(Utils::itoa(GameStatus::s_PenetrateRagdollNum));
}

// Does the whole purchase for any row. The coins are checked before anything changes, so a refused
// purchase leaves coins, stock and saved data as they were. With a cost of 10, 25 coins and a
// stock of 3, it leaves 15 coins and a stock of 5; exactly 10 coins are enough.
void ShopLayer::Buy(const Offer& offer) {
    ScreenUtils::PlayButtonSound();
    if (GameStatus::s_CoinNum < offer.cost) {
        ScreenUtils::ShakeForTooFewCoins(m_pCoinLabel);
        return;
    }
    GameStatus::s_CoinNum -= offer.cost;
    SaveManager::saveCoinsNum(GameStatus::s_CoinNum);
    *offer.stock += OFFER_AMOUNT;
    // Saves the total already increased above; called before the addition, it would store the old
    // stock.
    offer.save(*offer.stock);
    // Made a std::string so that the pieces below can be joined with +. For chapter 1, level 4 the
    // label reads "buyappleattraction,biglevel:1,smalllevel:4".
    const std::string action = offer.action;
    JniUtils::GAEventTrack("shopping", action,
                           action + ",biglevel:" + Utils::itoa(GameLevelData::s_CurrentChapter) +
                               ",smalllevel:" + Utils::itoa(GameLevelData::s_CurrentLevel),
                           offer.value);
}

void ShopLayer::BuyAppleButtonCallBack(engine::Ref* sender) {
    (void)sender;
    Buy(OfferAt(APPLE_OFFER));
}

void ShopLayer::BuyBlackHoleButtonCallBack(engine::Ref* sender) {
    (void)sender;
    Buy(OfferAt(BLACK_HOLE_OFFER));
}

void ShopLayer::BuySuperManButtonCallBack(engine::Ref* sender) {
    (void)sender;
    Buy(OfferAt(SUPER_MAN_OFFER));
}

void ShopLayer::BackButtonCallBack(engine::Ref* sender) {
    (void)sender;
    ScreenUtils::PlayButtonSound();
    RemoveShopByEnterBg();
}

void ShopLayer::RemoveShopByEnterBg() {
    // A second request while the shop slides out (a double tap, the back key, the background)
    // would restore the screen below twice and restart its music.
    if (m_bClosing) return;
    m_bClosing = true;

    // The sheets and the banner are switched before the slide starts, because the screen below
    // comes into view as the shop moves away.
    ResourceManager* resources = ResourceManager::GetInstance();
    switch (GameStatus::s_ShopFrontLayer) {
        case GameConstants::FRONT_LAYER_BIG_SELECT:
            JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_MAP);
            resources->switchScene(ResourceManager::SCENE_BIG_LEVEL_SELECTION);
            break;
        case GameConstants::FRONT_LAYER_GAME:
            JniUtils::AdMobSetAdViewVisiblity(false, AD_POSITION_MAP);
            resources->switchScene(ResourceManager::SCENE_GAME_PLAYING);
            // Only a return to the running level starts the music; the pause and win cases load
            // the same sheets but leave the sound alone.
            SoundManager::Instance()->playSound(SoundManager::SOUND_BG_MUSIC);
            break;
        case GameConstants::FRONT_LAYER_PAUSE:
            JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_PAUSE);
            resources->switchScene(ResourceManager::SCENE_GAME_PLAYING);
            break;
        case GameConstants::FRONT_LAYER_WIN:
            JniUtils::AdMobSetAdViewVisiblity(true, AD_POSITION_WIN);
            resources->switchScene(ResourceManager::SCENE_GAME_PLAYING);
            break;
        // An unknown front layer restores nothing, but the shop still slides out and is removed.
        default:
            break;
    }
    // The removal hangs on the end of the sequence, so the layer stays attached until it has moved
    // fully out to the left.
    runAction(
        engine::Sequence::create(engine::MoveTo::create(SLIDE_TIME, engine::Vec2(-m_WinSize.width, 0.f)),
                                 engine::CallFunc::create([this]() { ShopLayerShowFinished(); })));
}

void ShopLayer::ShopLayerShowFinished() {
    GameStatus::s_IsShowingShopDlg = false;
    engine::Node* parent = getParent();
    // A shop that is already detached has nothing to be removed from; the flag above is cleared in
    // either case.
    if (parent == nullptr) return;
    // The HUD removes the shop through its own method; any other parent drops it by the tag
    // OpenOver gave it.
    if (GameUILayer* hud = dynamic_cast<GameUILayer*>(parent)) {
        hud->DeleteTheShopLayer();
    } else {
        parent->removeChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG, true);
    }
}

// The table is built once, on the first call, and callers share references into it. The index is
// not checked, so it has to be one of the three offer constants or a loop value from 0 to 2.
const ShopLayer::Offer& ShopLayer::OfferAt(int index) {
    static const Offer offers[3] = {
        {GameConstants::SUPER_APPLES_COST, &GameStatus::s_AttractionAppleNum,
         &SaveManager::setAttractionAppleAmount, "GameUI/shop/storeApple.png", true, "storeAppleDesc.png",
         "buyappleattraction", "3"},
        {GameConstants::SUPER_BLACK_HOLES_COST, &GameStatus::s_BlackHoleRagdollNum,
         &SaveManager::setBlackHoleRagdollAmount, "storeBlackHole.png", false, "storeBlackHoleDesc.png",
         "buyblackholeragdoll", "2"},
        {GameConstants::SUPER_SUPER_MANS_COST, &GameStatus::s_PenetrateRagdollNum,
         &SaveManager::setPenetrateRagdollAmount, "storeSuperMan.png", false, "storeSuperManDesc.png",
         "buypenetrateragdoll", "2"},
    };
    return offers[index];
}

#pragma once
// The full-screen power-up shop: sells apple attraction, the black-hole ragdoll and the penetrating
// ragdoll (super man), two at a time, for coins. It slides in over the screen that opened it (world
// map, HUD, pause dialog or win dialog) and, when it closes, restores what that screen needs: its
// sprite sheets, the ad banner and, over a running level, the music.
//
//   ResourceManager::GetInstance()->switchScene(ResourceManager::SCENE_SHOP);
//   ShopLayer::OpenOver(hud, 3000, GameConstants::FRONT_LAYER_GAME);

#include "engine/Scene.h"

namespace engine {
class LabelAtlas;
class Menu;
class Sprite;
}  // namespace engine

class ShopLayer : public engine::Layer {
public:
    static constexpr int TOUCH_PRIORITY = -150;
    static constexpr int OFFER_AMOUNT = 2;  // power-ups per purchase
    static constexpr float SLIDE_TIME = 0.2f;

    // Builds the shop: sets GameStatus::s_IsShowingShopDlg, schedules Update, hides the ad banner.
    static ShopLayer* create();
    // Builds the shop and slides it in over `parent` from the right: tag GAME_UI_LAYER_SHOP_TAG at
    // `zOrder`, window size, anchor (0, 0), from (W, 0) to (0, 0) in 0.2 s; records `frontLayer`
    // (a GameConstants::FRONT_LAYER_ value) in GameStatus::s_ShopFrontLayer. The caller switches
    // the sprite sheets to the shop's first.
    static ShopLayer* OpenOver(engine::Node* parent, int zOrder, int frontLayer);

    ShopLayer();
    ~ShopLayer() override;
    bool init() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Every frame: coins on hand and the three stocks.
    void Update(float dt);
    void BuyAppleButtonCallBack(engine::Ref* sender);
    void BuyBlackHoleButtonCallBack(engine::Ref* sender);
    void BuySuperManButtonCallBack(engine::Ref* sender);
    // Plays the click and closes the shop.
    void BackButtonCallBack(engine::Ref* sender);
    // Closes the shop (also on the return from the background): restores the screen below and
    // slides out to the left. A shop already closing is left to finish.
    void RemoveShopByEnterBg();
    // End of the closing slide: clears the flag and takes the shop out of its parent.
    void ShopLayerShowFinished();

    bool IsClosing() const { return m_bClosing; }

    engine::Size m_WinSize;
    engine::Size m_MarginSize;
    engine::Sprite* m_pBackground;
    engine::LabelAtlas* m_pCoinLabel;
    engine::LabelAtlas* m_pAppleNumLabel;
    engine::LabelAtlas* m_pBlackHoleNumLabel;
    engine::LabelAtlas* m_pSuperManNumLabel;
    engine::Menu* m_pBackMenu;
    engine::Menu* m_pBuyAppleMenu;
    engine::Menu* m_pBuyBlackHoleMenu;
    engine::Menu* m_pBuySuperManMenu;
    bool m_bBackMenuTouched;
    bool m_bBuyAppleMenuTouched;
    bool m_bBuyBlackHoleMenuTouched;
    bool m_bBuySuperManMenuTouched;

private:
    struct Offer;
    static const Offer& OfferAt(int index);
    void BuildTopBar();
    void BuildOffer(const Offer& offer, int index);
    void Buy(const Offer& offer);
    // Places a widget of the background by a point given in the layer's frame.
    void PlaceInLayerFrame(engine::Node* node, float ax, float ay, const engine::Vec2& layerPoint);

    bool m_bClosing;
};

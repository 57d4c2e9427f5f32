#pragma once
// The level-complete dialog. It settles the level's result in the saved progress (stars, best
// ragdoll count, coin reward), drops onto the screen, hands out one to three stars with sound and
// sparkle, counts the coin reward up, and then offers four buttons: back to the level list, retry,
// next level and shop. It is a child of the HUD, which opens it when the ragdoll touches the apple.

#include "engine/Scene.h"

namespace engine {
class LabelAtlas;
class LayerColor;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

class GameUILayer;

class WinLayer : public engine::Layer {
public:
    static constexpr int TOUCH_PRIORITY = -150;
    static constexpr uint8_t DIM_OPACITY = 76;  // of 255
    static constexpr int DIM_ZORDER = 501;
    static constexpr int SHOP_ZORDER = 2000;
    static constexpr int COINS_PER_STAR = 15;
    static constexpr float STAR_INTERVAL = 0.62f;
    static constexpr float REWARD_STEP_TIME = 0.03f;
    static constexpr float CLOSE_TIME = 0.3f;

    static WinLayer* create();
    WinLayer();
    ~WinLayer() override;
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Settles stars, coins and the ragdoll record in the saved progress.
    void GamePlayerReward();
    void GavePlayerStars();
    void playStarEffect();
    void GameStarFinished();
    void ShowButtons();
    void Update(float dt);

    void WinMenuCallback(engine::Ref* sender);
    void WinRetryCallback(engine::Ref* sender);
    void WinContinueCallback(engine::Ref* sender);
    void StoreButtonCallback(engine::Ref* sender);
    void RemoveWinLayer();
    void StarNextLevel();

    bool m_bHasSpring;
    engine::Size m_WinSize;
    bool m_bMenuTouched;
    engine::Menu* m_pMenu;
    engine::MenuItemSprite* m_pMenuItem;
    engine::MenuItemSprite* m_pRetryItem;
    engine::MenuItemSprite* m_pNextItem;
    engine::MenuItemSprite* m_pStoreItem;
    bool m_bStarsGiven;
    engine::LabelAtlas* m_pRewardLabel;
    int m_nShownReward;
    float m_fRewardTimer;

    engine::LayerColor* GetDimLayer() const { return m_pDimLayer; }
    engine::Sprite* GetBackground() const { return m_pBackground; }
    // Retry or next was tapped: the dialog is leaving and its buttons no longer act.
    bool IsClosing() const { return m_bClosing; }

private:
    GameUILayer* Hud() const;
    // Moves the dialog up and out and fades it; then takes it away (and goes on, for next).
    void Close(bool thenNextLevel);
    // A point of the 590 x 448 reference frame in the background's own frame.
    engine::Vec2 At(float x, float y) const;

    engine::LayerColor* m_pDimLayer;
    engine::Sprite* m_pBackground;
    bool m_bClosing;
};

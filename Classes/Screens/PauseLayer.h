#pragma once
// The pause dialog of the play scene: dims the level and slides a panel up from the bottom edge that
// shows the level number and the coins on hand, with four actions: leave to the level list, open the
// shop, continue, and switch all sound on or off. It is a child of the HUD, which opens it.

#include "engine/Scene.h"

namespace engine {
class Menu;
class MenuItemSprite;
}  // namespace engine

class GameUILayer;

class PauseLayer : public engine::LayerColor {
public:
    static constexpr int TOUCH_PRIORITY = -150;
    static constexpr uint8_t DIM_OPACITY = 76;  // of 255
    static constexpr float SLIDE_TIME = 0.2f;
    static constexpr float SHOWN_WAIT = 0.05f;
    static constexpr int SHOP_ZORDER = 2500;

    static PauseLayer* create();
    PauseLayer();
    ~PauseLayer() override;
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // End of the panel's show sequence: the HUD pauses the level for good.
    void AnimationFinishedCallBack();
    void MenuCallBack(engine::Ref* sender);
    void StoreCallBack(engine::Ref* sender);
    void StoreButtonCallback();
    void ContinueCallBack(engine::Ref* sender);
    void MusicControlCallBack(engine::Ref* sender);

    engine::Size m_MarginSize;
    bool m_bMenuTouched;
    engine::Menu* m_pMenu;
    engine::MenuItemSprite* m_pMusicOnItem;
    engine::MenuItemSprite* m_pMusicOffItem;

private:
    GameUILayer* Hud() const;

    // Continue was tapped: the panel is sliding out and the buttons no longer act.
    bool m_bClosing;
};

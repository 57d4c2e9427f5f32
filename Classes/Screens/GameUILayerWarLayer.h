#pragma once
// The skip confirmation of the play scene: asks the player to spend 50 coins to mark the level as
// passed without playing it. On OK with enough coins the play layer runs its skip veil and then
// moves on to the next level. The level keeps running under the frame.

#include "engine/Scene.h"

namespace engine {
class Menu;
}

class GameUILayer;

class GameUILayerWarLayer : public engine::Layer {
public:
    static constexpr int TOUCH_PRIORITY = -150;
    static constexpr int SKIP_COST = 50;
    static constexpr int FRAME_ZORDER = 1000;

    static GameUILayerWarLayer* create();
    GameUILayerWarLayer();
    ~GameUILayerWarLayer() override;
    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // Pays for and starts the skip, or refuses it when coins are short.
    void FrameOkButtonCallBack(engine::Ref* sender);
    void FrameCancelButtonCallBack(engine::Ref* sender);

    // None before the menu is built and again as soon as one of its buttons fired.
    engine::Menu* m_pMenu;
    bool m_bMenuTouched;

private:
    GameUILayer* Hud() const;
};

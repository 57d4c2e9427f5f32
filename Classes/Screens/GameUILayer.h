#pragma once
// The HUD drawn over the play world during a level: the ragdoll counter, the level buttons (pause,
// restart, next or skip), and a fold-out panel with the three power-ups and their stock. It hosts
// every dialog of the play scene as its child (pause, win, skip confirmation, shop), keeps counts
// and buttons current every frame, reacts to the apple leaving the view, plays the one-time
// power-up gift of world 1 level 5, and owns the back key of the play scene. One HUD serves every
// level played in its scene.

#include "engine/Scene.h"

namespace engine {
class LabelAtlas;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

class GameLayer;

class GameUILayer : public engine::Layer {
public:
    // Dialog z-orders on the HUD.
    static constexpr int DIALOG_ZORDER = 1000;
    static constexpr int SHOP_ZORDER = 3000;
    static constexpr int WIDGET_ZORDER = 3;
    // The power-up panel lies under the level buttons (its own open and close buttons among them)
    // and under every dialog, so a dialog shown while it is open covers it.
    static constexpr int PANEL_ZORDER = 1;
    // Tags of the gift's flying pictures on the apple, black-hole and super-man buttons.
    static constexpr int GIFT_APPLE_TAG = 21;
    static constexpr int GIFT_BLACK_HOLE_TAG = 22;
    static constexpr int GIFT_SUPER_MAN_TAG = 23;
    static constexpr float PANEL_TIME = 0.3f;

    static GameUILayer* create();
    GameUILayer();
    ~GameUILayer() override;
    bool init() override;
    void onExit() override;
    void onBackKey() override;

    void NewARagdollNumLable();
    void Update(float dt);
    void ChangeRagdollNumStatus();

    // ---- level buttons ----
    void CreatPause(engine::Ref* sender);
    // The pause dialog finished opening.
    void Pause();
    void Resume(engine::Ref* sender);
    void ContinueButtonCallback();
    void PlayingUIRestart(engine::Ref* sender);
    void PlayUINext(engine::Ref* sender);
    void SkipButtonCallback(engine::Ref* sender);
    void CreateWarningFrameToSkip();
    void RemoveWarFrame(bool next);
    void BackToSmallLevelSelectionSceneCallback(engine::Ref* sender);

    // ---- power-ups ----
    void GameItemButtonCallBack(engine::Ref* sender);
    void AppleGravityCallBack(engine::Ref* sender);
    void BlackHoleCallBack(engine::Ref* sender);
    void SuperManCallBack(engine::Ref* sender);
    void StoreButtonCallback();
    void DeleteTheShopLayer();

    // ---- win dialog and next level ----
    void CreatWin();
    void RemoveWinBackGround();
    void StartNextLevel();

    // ---- the gift and the debug save ----
    void GaveGameItemAnimation();
    void GavePlayerGameItem();
    void SaveCallBack(engine::Ref* sender);

    // The play layer of this HUD's scene, or nullptr.
    GameLayer* GetGameLayer() const;

    engine::Size m_WinSize;
    engine::Size m_MarginSize;
    bool m_bAppleOutHandled;
    engine::Sprite* m_pHeadSprite;
    engine::MenuItemSprite* m_pRestartItem;
    engine::MenuItemSprite* m_pRedRetryItem;
    engine::MenuItemSprite* m_pNextItem;
    engine::MenuItemSprite* m_pSkipItem;
    engine::Menu* m_pMenu;
    engine::LabelAtlas* m_pRagdollNumLabel;
    std::string m_strRagdollNumText;  // the counter's text, kept so writing it allocates nothing
    int m_nShownRagdollNum;
    engine::Sprite* m_pItemPanel;
    engine::MenuItemSprite* m_pPanelOpenItem;
    engine::MenuItemSprite* m_pPanelCloseItem;
    engine::MenuItemSprite* m_pAppleItem;
    engine::MenuItemSprite* m_pAppleInUseItem;
    engine::MenuItemSprite* m_pBlackHoleItem;
    engine::MenuItemSprite* m_pBlackHoleInUseItem;
    engine::MenuItemSprite* m_pSuperManItem;
    engine::MenuItemSprite* m_pSuperManInUseItem;
    engine::LabelAtlas* m_pAppleNumLabel;
    engine::LabelAtlas* m_pAppleInUseNumLabel;
    engine::LabelAtlas* m_pBlackHoleNumLabel;
    engine::LabelAtlas* m_pBlackHoleInUseNumLabel;
    engine::LabelAtlas* m_pSuperManNumLabel;
    engine::LabelAtlas* m_pSuperManInUseNumLabel;
    bool m_bLeaving;

    // The small menus of the three power-ups inside the panel.
    engine::Menu* m_pAppleMenu;
    engine::Menu* m_pBlackHoleMenu;
    engine::Menu* m_pSuperManMenu;

private:
    engine::MenuItemSprite* LevelButton(const char* normal, const char* pressed,
                                        void (GameUILayer::*callback)(engine::Ref*), bool smallTouchArea);
    engine::Menu* BuildPowerUp(const char* picture, const char* inUsePicture, float glowRotation,
                               void (GameUILayer::*callback)(engine::Ref*), engine::MenuItemSprite** item,
                               engine::MenuItemSprite** inUseItem, engine::LabelAtlas** label,
                               engine::LabelAtlas** inUseLabel);
    void UsePowerUp(int which);
    void UpdatePowerUpButtons();
    void SetPanelButtons(bool open);
    void ResumeMusicIfPaused();
    // Guards shared by the level buttons.
    bool IsScreenBusy() const;
};

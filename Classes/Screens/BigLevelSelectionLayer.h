#pragma once
// The world map: a horizontally scrolling strip of world buttons, each showing the world's number
// and its star total, or, when locked, its unlock price in coins. Tapping an open world opens its
// level list; tapping the next locked world offers to unlock it for coins; tapping a later locked
// world asks for the one before first. A fixed top bar shows the coins on hand and holds the back
// button (to the cover) and the shop button.
//
// The layer takes every touch itself (priority -129, before both menus) and drives its menus, so
// that a drag across the world buttons scrolls the strip instead of pressing a button.

#include <string>

#include "engine/Scene.h"

namespace engine {
class LabelAtlas;
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class BigLevelSelectionLayer : public engine::Layer {
public:
    static const int TOUCH_PRIORITY = -129;
    // Rows of the strip tables, and the highest world number with a price.
    static const int MAX_WORLD_ROWS = 15;
    static const int MAX_PRICED_WORLD = 17;
    static const int STARS_PER_WORLD = 45;
    // A move of the world menu's touch by more than this many points makes it a drag.
    static constexpr float DRAG_THRESHOLD = 10.f;

    // A scene holding a new world map; asks the host for the ad banner. Callers switch the sprite
    // sheets first (ResourceManager scene kind 1).
    static engine::Scene* CreatBigLevelSelectionScene();
    static BigLevelSelectionLayer* create();

    BigLevelSelectionLayer();
    ~BigLevelSelectionLayer() override;
    bool init() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void onBackKey() override;
    void update(float dt) override { Update(dt); }

    void Update(float dt);
    void GaveAnActionToBigButton();
    void BigLevelSelectItemCallback(engine::Ref* sender);
    void CreateWarningFrame();
    void FrameOkCallBack(engine::Ref* sender);
    void FrameCancelCallBack(engine::Ref* sender);
    void CreateWarningFrameUnLockPrevious();
    void FrameOkCallBackUnLockPrevious(engine::Ref* sender);
    void NeedStarCallback(engine::Ref* sender);
    void BackToCover(engine::Ref* sender);
    void CreateTheShopLayer(engine::Ref* sender);

    // ---- read by tests and tools ----
    // The number of worlds on the strip (the coming-soon world is the last).
    int GetWorldCount() const { return m_nWorldCount; }
    // Unlock price of a world in coins (0 outside 1 to 17).
    int GetWorldCost(int world) const;
    // Open: unlocked, and not the coming-soon world.
    bool IsWorldOpen(int world) const;
    // Shown with the coming-soon picture, without a price, and deaf to taps.
    bool IsWorldComingSoon(int world) const;
    // The left end of the strip's travel: the strip springs back to x = -limit.
    float GetScrollLimit() const;
    engine::Menu* GetWorldMenu() const { return m_pWorldMenu; }
    engine::Menu* GetTopMenu() const { return m_pTopMenu; }
    engine::LabelAtlas* GetCoinLabel() const { return m_pCoinLabel; }
    // The world button of world `world` (1-based), or nullptr.
    engine::MenuItemSprite* GetWorldButton(int world) const;
    // The star counter or cost tag of world `world`, or nullptr.
    engine::MenuItemSprite* GetWorldExtra(int world) const;
    int GetSelectedWorld() const { return m_nSelectedWorld; }
    bool IsWarningShowing() const { return m_bWarningShowing; }
    bool IsDragging() const { return m_bDragging; }

private:
    float X(float x) const { return m_WinSize.width * x / 800.f; }
    float Y(float y) const { return m_WinSize.height * y / 480.f; }
    engine::Vec2 StripPoint(const engine::Vec2& reference) const { return {X(reference.x), Y(reference.y)}; }

    void InitTables();
    void CreateWorldButton(int index);
    // The pictures of a world button.
    engine::Node* CreateOpenNormalPicture(int index);
    engine::Node* CreateOpenPressedPicture(int index);
    engine::Node* CreateLockedNormalPicture(int index);
    engine::Node* CreateLockedPressedPicture(int index);
    void AddStarCounter(int index);
    void AddCostTag(int index);
    // The dialog frame shared by both unlock dialogs, with its (empty) menu.
    engine::Node* CreateWarningFrameBase(engine::Menu** menu);
    void RemoveWarningFrame();
    engine::Menu* GetWarningMenu() const;
    void UpdateFirstLockedWorld();

    engine::Size m_WinSize;
    engine::Size m_MarginSize;
    engine::Sprite* m_pBackground;
    engine::LabelAtlas* m_pCoinLabel;
    engine::Menu* m_pTopMenu;
    engine::Menu* m_pWorldMenu;
    engine::Vec2 m_TouchStartPos;
    std::string m_SelectPictures[6];
    float m_WorldRotations[6];
    float m_WorldScales[6];
    engine::Vec2 m_WorldButtonPos[20];
    engine::Vec2 m_WorldCostPos[20];
    engine::Vec2 m_WorldStarPos[20];
    int m_WorldCosts[MAX_PRICED_WORLD + 1];
    bool m_bTopMenuTouched;
    bool m_bWorldMenuTouched;
    bool m_bDragging;
    bool m_bWarningShowing;
    bool m_bWarningMenuTouched;
    int m_nSelectedWorld;
    float m_fShakeTimer;
    bool m_bLeaving;

    int m_nWorldCount;
    // The finger the layer is following; other fingers are claimed and ignored until it lifts.
    int m_nActiveTouchId;
    bool m_bHasActiveTouch;
    // A world was chosen and its level list is on its way: further taps are ignored.
    bool m_bWorldChosen;
};

#pragma once
// The level list of the current world: a 5 x 3 grid of level buttons. An open level shows its
// number and its best stars (or a red mark when it was skipped); a locked level shows a key.
// Tapping an open level starts it; back returns to the world map.

#include <string>

#include "engine/Scene.h"

namespace engine {
class Menu;
class Node;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

class SmallLevelSelectionLayer : public engine::Layer {
public:
    static const int LEVELS_PER_WORLD = 15;

    // A scene holding a new level list; asks the host for the ad banner. Callers switch the sprite
    // sheets first (ResourceManager scene kind 2).
    static engine::Scene* CreatSmallLevelSelectionScene();
    static SmallLevelSelectionLayer* create();

    SmallLevelSelectionLayer();
    ~SmallLevelSelectionLayer() override;
    bool init() override;
    void onExit() override;
    // The layer takes no touches itself: its two menus take the taps.
    void registerWithTouchDispatcher() override {}
    void onBackKey() override;

    void SmallLevelSelectItemCallback(engine::Ref* sender);
    void BackToBigLevelSelection(engine::Ref* sender);

    // Level `level` (1 to 15) of the current world can be played: the one before it was passed
    // and its file ships with the game.
    static bool IsLevelOpen(int level);

    // A short message (a string-table key) the next level list shows for a moment.
    static const char* const LEVEL_NOT_LOADED_KEY;
    static void ShowMessageOnEntry(const std::string& key);
    // The message shown now, or nullptr.
    engine::Node* GetMessage() const { return m_pMessage; }

    // ---- read by tests and tools ----
    engine::Menu* GetLevelMenu() const { return m_pLevelMenu; }
    engine::Menu* GetTopMenu() const { return m_pTopMenu; }
    // The button of level `level` (1 to 15), or nullptr.
    engine::MenuItemSprite* GetLevelButton(int level) const;

private:
    void CreateLevelButton(int index);
    void ShowPendingMessage();

    static std::string s_strPendingMessage;
    engine::Node* m_pMessage;

    engine::Size m_WinSize;
    engine::Size m_MarginSize;
    engine::Sprite* m_pBackground;
    engine::Menu* m_pTopMenu;
    engine::Menu* m_pLevelMenu;
    bool m_bLeaving;
};

#pragma once
// The title screen: background, a twinkling star, and buttons to play (to the world map), to open
// the host's catalogue of more games, to rate, to share and to switch sound on or off. While it
// shows it sends waiting crash reports. The back key here ends the application.
//
//   engine::Director::getInstance()->runWithScene(CoverLayer::CreatCoverScene());

#include "engine/Scene.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

class CoverLayer : public engine::Layer {
public:
    // A scene holding a new cover; asks the host for the ad banner.
    static engine::Scene* CreatCoverScene();
    static CoverLayer* create();

    CoverLayer();
    ~CoverLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onBackKey() override;
    void update(float dt) override { Update(dt); }

    void Update(float dt);

    void menuStartCallback(engine::Ref* sender);
    void moreCallBack(engine::Ref* sender);
    void rateCallBack(engine::Ref* sender);
    void shareCallBack(engine::Ref* sender);
    void menuMusicCallback(engine::Ref* sender);

    engine::MenuItemSprite* GetPlayItem() const { return m_pPlayItem; }
    engine::MenuItemSprite* GetMoreItem() const { return m_pMoreItem; }
    engine::MenuItemSprite* GetRateItem() const { return m_pRateItem; }
    engine::MenuItemSprite* GetShareItem() const { return m_pShareItem; }
    engine::MenuItemSprite* GetMusicOnItem() const { return m_pMusicOnItem; }
    engine::MenuItemSprite* GetMusicOffItem() const { return m_pMusicOffItem; }
    engine::Sprite* GetStarSprite() const { return m_pStarSprite; }
    // Where play, more and rate come to rest after sliding in.
    engine::Vec2 GetSlideTarget(engine::MenuItemSprite* item) const;

private:
    // An item for play, more and rate: the pressed picture is 1.1 times larger around the same centre.
    engine::MenuItemSprite* CreateGrowingItem(const char* normal, const char* pressed, float y,
                                              void (CoverLayer::*callback)(engine::Ref*));
    float X(float x) const;
    float Y(float y) const;

    engine::Size m_WinSize;
    engine::Sprite* m_pBackground;
    engine::Sprite* m_pStarSprite;
    engine::Menu* m_pMenu;
    engine::MenuItemSprite* m_pPlayItem;
    engine::MenuItemSprite* m_pMoreItem;
    engine::MenuItemSprite* m_pRateItem;
    engine::MenuItemSprite* m_pShareItem;
    engine::MenuItemSprite* m_pMusicOnItem;
    engine::MenuItemSprite* m_pMusicOffItem;
    bool m_bButtonsIn;
    bool m_bGreeted;
};

// Stands in until its own behaviour is built.

#include "GameUILayer.h"

#include "GameConstants.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "engine/Director.h"
#include "engine/Log.h"

GameUILayer* GameUILayer::create() {
    GameUILayer* layer = new GameUILayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameUILayer::init() {
    if (!engine::Layer::init()) return false;
    GameStatus::s_CurrentScene = GameConstants::GAME_PLAYING_SCENE;
    return true;
}

void GameUILayer::Update(float dt) {
    (void)dt;
}

void GameUILayer::CreatWin() {
    // The win dialog marks itself as showing when it is built.
    GameStatus::s_IsShowingWinDlg = true;
    engine::log("win dialog: %d stars", GameStatus::s_CurrentLevelGetStars);
}

void GameUILayer::DeleteTheShopLayer() {
    removeChildByTag(GameConstants::GAME_UI_LAYER_SHOP_TAG, true);
    GameStatus::s_IsShowingShopDlg = false;
}

void GameUILayer::StartNextLevel() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* node = scene ? scene->getChildByTag(GameConstants::GAME_LAYER_TAG) : nullptr;
    if (GameLayer* layer = dynamic_cast<GameLayer*>(node)) layer->StartNextLevel();
}

#pragma once
// The HUD over the play world. Stands in until its own behaviour is built: it holds the operations
// the play layer calls on it.

#include "engine/Scene.h"

class GameUILayer : public engine::Layer {
public:
    static GameUILayer* create();
    bool init() override;

    void Update(float dt);
    // Opens the win dialog.
    void CreatWin();
    // Removes the shop dialog and clears its flag.
    void DeleteTheShopLayer();
    // The play layer of the running scene goes on to the next level.
    void StartNextLevel();
};

#pragma once
// The coil of a spring dock: it stands on the dock and stretches to reach the board. It touches
// nothing; the slide between dock and board does the work.

#include "GameItem.h"

class SpringBoard;
class SpringDock;

class Spring : public GameItem {
public:
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
    // Stretches the coil to `ratio` of its height, standing on the dock.
    void SetScale(float ratio);

    SpringDock* m_pDock = nullptr;
    SpringBoard* m_pBoard = nullptr;
};

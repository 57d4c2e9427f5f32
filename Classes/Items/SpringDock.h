#pragma once
// A spring, a level item: the dock stands a coil (Spring) on its face and a board (SpringBoard) on
// top of the coil, the board on a slide along the dock's up direction. Something that pushes the
// board down is thrown back up.

#include <string>

#include "GameItem.h"

class Spring;
class SpringBoard;

class SpringDock : public GameItem {
public:
    static const std::string SPRING_DOCK_TYPE;  // "SpringDock"
    static const std::string SPRING_JOINT;      // "SpringJoint_": registry name prefix of the slide

    void Init(PropMap& props, engine::Layer* layer) override;
    // Makes the coil and the board as children of the dock and the slide between dock and board.
    void createSpring(PropMap& props, engine::Layer* layer);

    // The dock's up direction, (sin(-a), cos(-a)) for its angle a.
    b2Vec2 UpDirection() const;

    Spring* m_pSpring = nullptr;
    SpringBoard* m_pBoard = nullptr;
};

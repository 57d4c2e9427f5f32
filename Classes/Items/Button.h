#pragma once
// The cap of a push button. Pushed down to within 6 points of its dock it clicks and sends the
// action; it may be pressed again once it has risen and a second has passed since the last press.

#include <string>

#include "GameItem.h"

class ButtonDock;

class Button : public GameItem {
public:
    static const float CAN_PRESS_INTERVAL;  // 1 s between presses
    static const float PRESSED_DISTANCE;    // 6 points from the dock's centre

    Button();
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
    // Clicks; sends the action on the first press, and on later ones when repeats are allowed.
    void OnPressed();

    ButtonDock* m_pDock;
    bool m_bCanPress;  // the cap has come back up since the last press
    std::string m_strAction;
    std::string m_strActionTarget;
    float m_fTimeSincePress;
    bool m_bCanBeRepeatedlyPressed;
    bool m_bHasBeenPressed;
};

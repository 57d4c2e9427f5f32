#pragma once
// The board of a spring dock. Pushed down along the slide, it is given a speed back up that grows
// with how far it is pushed ("Coef" per metre). An accumulating board ("AccumulatesPower") waits
// until it is pushed beyond "AccumulateDistance" of its rest distance, or has come to rest pushed
// in, and then throws at once, with the spring's sound.

#include "GameItem.h"

class Spring;
class SpringDock;

class SpringBoard : public GameItem {
public:
    void Init(PropMap& props, engine::Layer* layer) override;
    void Update(float dt) override;
    // The board's velocity becomes Coef x `compression` (metres) along the dock's up direction.
    void UpdateSpeed(float compression);
    // The distance between the board's and the dock's pictures, metres.
    float CurrentDistance() const;

    SpringDock* m_pDock = nullptr;
    Spring* m_pSpring = nullptr;
    float m_fCoef = 0.f;
    float m_fRestDistance = 0.f;  // measured at the first update
    bool m_bAccumulatesPower = false;
    float m_fAccumulateDistance = 0.f;
    bool m_bCanPlaySound = true;
    bool m_bRestMeasured = false;
};

// Stands in until its own behaviour is built.

#pragma once

#include "CannonDock.h"

class WheelCannonDock : public CannonDock {
public:
    bool m_bHasPendingImpulse = false;
    b2Vec2 m_PendingImpulse = b2Vec2(0.f, 0.f);
};

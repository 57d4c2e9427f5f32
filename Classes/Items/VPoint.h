#pragma once
// One point of a drawn rope, moved by verlet integration: its velocity is the difference between
// its current and its previous position.

class VPoint {
public:
    VPoint();
    // Places the point at rest there: the previous position is set too.
    void setPos(float x, float y);
    // new = current + (current - previous); previous = current.
    void update();
    void applyGravity(float dt);
    void setGravity(float gx, float gy);

    float m_fX;
    float m_fY;
    float m_fOldX;
    float m_fOldY;
    float m_fGravityX;
    float m_fGravityY;
};

#pragma once
// A distance constraint between two points of a drawn rope: contracting moves both ends halfway
// towards the rest length the stick had when it was made.

class VPoint;

class VStick {
public:
    VStick(VPoint* a, VPoint* b);
    void contract();
    VPoint* getPointA() const { return m_pPointA; }
    VPoint* getPointB() const { return m_pPointB; }

    VPoint* m_pPointA;  // not owned
    VPoint* m_pPointB;  // not owned
    float m_fHypotenuse;
};

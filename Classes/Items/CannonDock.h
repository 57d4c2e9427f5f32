#pragma once
// The mount of a launcher, a level item: it carries the barrel (the Cannon it makes after the level's
// joints exist) on a motorised revolute joint, holds the camera point of its cannon, and is pushed
// back by a shot when it has recoil. Eight kinds: the plain, fire, ice and heavy docks, each also on
// wheels. The docks of a level are owned by s_CannonDocks, not by the level registry.

#include <string>
#include <vector>

#include "GameItem.h"

class Cannon;

class CannonDock : public GameItem {
public:
    static const std::string CANNON_DOCK_TYPE;     // "CannonDock"
    static const std::string CANNON_RESOURCE;      // "Cannon_Resource.png"
    static const std::string CANNON_DOCK_VERTICE;  // the plain dock's outline

    // Every dock of the level in file order, sorted when the cannons are made.
    static std::vector<CannonDock*> s_CannonDocks;
    // The camera point of the cannon the camera was last brought to, and the player's panning since.
    static float m_fLastCameraX;
    static float m_fLastCameraY;
    static float m_fTouchMoveDistanceX;
    static float m_fTouchMoveDistanceY;

    CannonDock();
    ~CannonDock() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;
    // `path` up to the first occurrence of the dock kind's type name, followed by its barrel's picture.
    virtual std::string GetCannonResource(const std::string& path);
    // The kind's code, barrel and pivot offsets, and the properties it forces on its item.
    virtual void SetItemProperty(PropMap& props);

    Cannon* GetCannon() const { return m_pCannon; }
    // Pushes a dock that has recoil (and a body that can move) by `impulse` at its centre.
    void ApplyRecoil(b2Vec2 impulse);
    // Some registered joint holds this dock to a windmill.
    bool IsJointedWithWindMill();
    // Docks in launcher order: by their names cut at the first "CannonDock", shorter first, then as text.
    static bool SortCannonDockByName(const CannonDock* a, const CannonDock* b);
    static std::string SubString4CannonDock(const std::string& name);

    bool m_bIsActive;
    float m_fLayerX;  // camera point of this cannon, points
    float m_fLayerY;
    float m_fPosX;  // where the dock is, points
    float m_fPosY;
    float m_fCannonOffsetX;  // barrel centre from the dock centre at angle 0, points
    float m_fCannonOffsetY;
    float m_fJointOffsetX;  // barrel pivot from the dock centre at angle 0, points
    float m_fJointOffsetY;
    float m_fCannonDistance;
    float m_fCannonAngle;
    float m_fJointDistance;
    float m_fJointAngle;
    Cannon* m_pCannon;  // a child item of the dock
    int m_nCannonType;
    bool m_bHasRecoil;

protected:
    // Sets the code and both offsets of a kind.
    void SetKind(int code, float cannonX, float cannonY, float jointX, float jointY);
    // The barrel picture of `path` for a dock kind named `dockType` with barrel picture `file`.
    static std::string ReplaceDockPicture(const std::string& path, const std::string& dockType,
                                          const std::string& file);
};

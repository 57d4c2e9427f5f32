#pragma once
// The root of everything drawn in a level: reads the common placement properties of an item,
// makes its sprite from the item's picture and puts it into a batch node or onto the layer.
// `CreateVisioElement` is the factory that picks the class of a level item from its "ItemType".

#include <string>
#include <vector>

#include "PropMap.h"

namespace engine {
class Action;
class Layer;
class Sprite;
class SpriteBatchNode;
}  // namespace engine

class VisioElement {
public:
    VisioElement();
    // Removes the sprite from its batch node or layer.
    virtual ~VisioElement();
    virtual void Update(float dt);
    virtual void Init(PropMap& props, engine::Layer* layer);

    // Builds the element of the class "ItemType" (and, for stones, "ItemName") selects, sets its layer
    // and initialises it. Cannon docks also join CannonDock::s_CannonDocks. The caller registers it.
    static VisioElement* CreateVisioElement(PropMap& props, engine::Layer* layer);
    // Appends every registered element whose name contains `type` + "_", sorted with SortByName.
    static void GetVisioElementsByType(const std::string& type, std::vector<VisioElement*>& out);
    // Shorter names first; names of equal length in text order (so _2 comes before _10).
    static bool SortByName(const VisioElement* a, const VisioElement* b);
    // A frame animation of baseName_1.png .. baseName_<frameCount>.png, `delay` seconds a frame,
    // repeated forever when asked. The new action is written to *out (not retained).
    static void CreateAnimationAction(int frameCount, std::string baseName, float delay, bool repeatForever,
                                      engine::Action** out);

    std::string GetItemName() const { return m_strItemName; }
    engine::Sprite* GetSprite() const { return m_pSprite; }

    int m_nX;
    int m_nY;
    int m_nWidth;
    int m_nHeight;
    int m_nZOrder;
    float m_fAngle;
    float m_fWidthScaleRatio;
    float m_fHeightScaleRatio;
    std::string m_strItemName;
    std::string m_strItemResource;
    engine::Layer* m_pLayer;                // not owned
    engine::SpriteBatchNode* m_pBatchNode;  // not owned
    engine::Sprite* m_pSprite;              // retained; removed from its parent on destruction
    bool m_bShouldBeDestroyed;
    bool m_bIsBackgroundElement;
    bool m_bHasWidthScaleRatio;
    bool m_bHasHeightScaleRatio;

private:
    engine::Sprite* CreateSprite(const std::string& picName);
};

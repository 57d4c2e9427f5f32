// The factory of level items: the class of an element is chosen by its "ItemType" (and, for
// stones, its name) from the table below, first match wins.

#include <functional>

#include "Apple.h"
#include "BackGroundWinnower.h"
#include "Ballon.h"
#include "Bomb.h"
#include "Bubble.h"
#include "ButtonDock.h"
#include "CannonDock.h"
#include "Cloud.h"
#include "FanDock.h"
#include "FireBall.h"
#include "FireCannonDock.h"
#include "FireWheelCannonDock.h"
#include "GameItem.h"
#include "HeavyCannonDock.h"
#include "HeavyWheelCannonDock.h"
#include "Help.h"
#include "IceCannonDock.h"
#include "IceWheelCannonDock.h"
#include "MirrorDock.h"
#include "PropReader.h"
#include "PulleyGround.h"
#include "PulleyWheel.h"
#include "SpringDock.h"
#include "Star.h"
#include "Stone.h"
#include "SwingItem.h"
#include "SwitchDock.h"
#include "Tower.h"
#include "VisioElement.h"
#include "Web.h"
#include "WheelCannonDock.h"
#include "WindMill.h"
#include "WindMillAxle.h"

namespace {

// One rule of the table: a test on the element's type and name, and a maker that runs only when
// the test passes.
struct FactoryRow {
    std::function<bool(const std::string& type, const std::string& name)> matches;
    std::function<VisioElement*()> make;
};

// Matches the whole type, case included. The lambda keeps the bare pointer, so the text must live
// as long as the table, as string literals do. T needs a default constructor.
template <typename T>
FactoryRow TypeIs(const char* type) {
    return {[type](const std::string& t, const std::string&) { return t == type; }, [] { return new T(); }};
}

template <typename T>
FactoryRow TypeContains(const char* part) {
    return {[part](const std::string& t, const std::string&) { return t.find(part) != std::string::npos; },
            [] { return new T(); }};
}

// Looks at the name alone and ignores the type, so its place in the table decides which types it
// can take over.
template <typename T>
FactoryRow NameContains(const char* part) {
    return {[part](const std::string&, const std::string& n) { return n.find(part) != std::string::npos; },
            [] { return new T(); }};
}

// Built once, on the first call. Order matters: an element of type "Apple" named "Stone_1" becomes
// an Apple because the exact types come first, while one of type "WindMillAxle" with that name
// becomes a Stone.
const std::vector<FactoryRow>& FactoryTable() {
    static const std::vector<FactoryRow> table = {
        TypeIs<VisioElement>("VisioElement"),
        TypeIs<Cloud>("Cloud"),
        TypeIs<BackGroundWinnower>("BackGroundWinnower"),
        TypeIs<SwingItem>("SwingItem"),
        TypeIs<ButtonDock>("ButtonDock"),
        TypeIs<SpringDock>("SpringDock"),
        TypeIs<Apple>("Apple"),
        TypeIs<Help>("Help"),
        TypeIs<CannonDock>("CannonDock"),
        TypeIs<WindMill>("WindMill"),
        TypeIs<Bubble>("Bubble"),
        TypeIs<Bomb>("Bomb"),
        TypeIs<PulleyWheel>("PulleyWheel"),
        TypeIs<MirrorDock>("MirrorDock"),
        TypeIs<Ballon>("Ballon"),
        TypeIs<WheelCannonDock>("WheelCannonDock"),
        TypeIs<FireCannonDock>("FireCannonDock"),
        TypeIs<FireWheelCannonDock>("FireWheelCannonDock"),
        TypeIs<IceCannonDock>("IceCannonDock"),
        TypeIs<IceWheelCannonDock>("IceWheelCannonDock"),
        TypeIs<HeavyCannonDock>("HeavyCannonDock"),
        TypeIs<HeavyWheelCannonDock>("HeavyWheelCannonDock"),
        TypeIs<FanDock>("FanDock"),
        TypeIs<Tower>("Tower"),
        TypeIs<SwitchDock>("SwitchDock"),
        TypeIs<Web>("Web"),
        TypeIs<FireBall>("FireBall"),
        TypeIs<Star>("Star"),
        NameContains<Stone>("Stone"),
        TypeContains<WindMillAxle>("WindMillAxle"),
        TypeContains<PulleyGround>("PulleyGround"),
    };
    return table;
}

}  // namespace

// Picks the class, makes the object, then initialises it. The caller receives a pointer from new;
// this function keeps a copy only of cannon docks.
VisioElement* VisioElement::CreateVisioElement(PropMap& props, engine::Layer* layer) {
    const std::string type = PropReader::Text(props, "ItemType");
    const std::string name = PropReader::Text(props, "ItemName");
    VisioElement* element = nullptr;
    for (const FactoryRow& row : FactoryTable()) {
        if (row.matches(type, name)) {
            element = row.make();
            break;
        }
    }
    // A misspelled type also ends here, without a message.
    if (element == nullptr) element = new GameItem();  // anything else is a plain physical item
    // Set before Init, so that an override reading m_pLayer, as Help::Init does, finds it.
    element->m_pLayer = layer;
    element->Init(props, layer);
    // The cast also catches classes derived from CannonDock, such as HeavyCannonDock. Docks join
    // the list after Init, in creation order.
    if (CannonDock* dock = dynamic_cast<CannonDock*>(element)) CannonDock::s_CannonDocks.push_back(dock);
    return element;
}

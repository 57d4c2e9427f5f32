/*
 * Gives a windmill the collision outline that fits its picture and turns it at a fixed rate. Init
 * picks the outline through OutlineFor, passes it to the base item in the properties and starts
 * the turning if the level asks for it. Rotate and Reverse change the motion later. They share
 * m_strRotateDirection, which holds the direction even while the mill stands still.
 */
#include "WindMill.h"

#include "PropReader.h"

const std::string WindMill::WIND_MILL_TYPE = "WindMill";
const std::string WindMill::WIND_MILL_174 = "WindMill_174";
const std::string WindMill::WIND_MILL_288 = "WindMill_288";
const std::string WindMill::ROTATE_CCW = "CCW";
const std::string WindMill::ROTATE_CW = "CW";
const float WindMill::ROTATE_CCW_VELOCITY = 120.f;
const float WindMill::ROTATE_CW_VELOCITY = -120.f;

const std::string WindMill::SMALL_GARDEN_WIND_MILL_VERTICE_174 =
    "24,1,83,72,141,0,172,24,102,84,173,140,149,172,90,103,27,170,0,148,70,90,1,33";
const std::string WindMill::SMALL_GARDEN_WIND_MILL_VERTICE_288 =
    "36,0,133,89,131,115,160,111,235,2,288,34,195,132,168,153,289,236,253,285,157,198,154,167,128,169,50,"
    "284,2,252,121,137,4,53";
const std::string WindMill::STARRY_SKY_WIND_MILL_VERTICE_174 =
    "5,22,25,3,87,72,153,2,172,24,102,87,170,151,150,170,87,102,23,171,3,154,73,87";
const std::string WindMill::STARRY_SKY_WIND_MILL_VERTICE_288 =
    "6,39,35,5,144,119,249,7,284,38,167,144,284,248,251,280,144,167,38,281,4,251,120,142";
const std::string WindMill::STATION_WIND_MILL_VERTICE_174 =
    "1,15,25,11,82,53,150,2,161,2,163,30,124,77,173,168,150,172,106,130,81,129,9,176,3,155,50,85";
const std::string WindMill::WIND_MILL_VERTICE_288 =
    "2,42,2,26,33,14,109,75,170,82,236,11,273,13,204,126,283,272,243,276,133,209,40,283,5,272,82,125";

namespace {
// 120 degrees per second in radians.
const float TURN_RATE = 2.0943952f;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

WindMill::~WindMill() {}

// The resource path selects the theme and the item name the size: a path containing "StarrySky"
// with the name "WindMill_288_1" gives the StarrySky outline for 288. Matching is by
// case-sensitive substring, and the first match wins. An unknown theme or size gives an empty
// string.
std::string WindMill::OutlineFor(const std::string& resource, const std::string& name) {
    const std::string* small = nullptr;
    const std::string* large = nullptr;
    if (Contains(resource, "SmallGarden")) {
        small = &SMALL_GARDEN_WIND_MILL_VERTICE_174;
        large = &SMALL_GARDEN_WIND_MILL_VERTICE_288;
    } else if (Contains(resource, "StarrySky")) {
        small = &STARRY_SKY_WIND_MILL_VERTICE_174;
        large = &STARRY_SKY_WIND_MILL_VERTICE_288;
    } else if (Contains(resource, "Station")) {
        small = &STATION_WIND_MILL_VERTICE_174;
        large = &WIND_MILL_VERTICE_288;
    } else {
        return std::string();
    }
    if (Contains(name, WIND_MILL_174)) return *small;
    if (Contains(name, WIND_MILL_288)) return *large;
    return std::string();
}

void WindMill::Init(PropMap& props, engine::Layer* layer) {
    const std::string outline =
        OutlineFor(PropReader::Text(props, "ItemResource"), PropReader::Text(props, "ItemName"));
    // Has to happen before the base Init, which receives the outline through the properties. With
    // no match, the level's own ItemVertice is kept.
    if (!outline.empty()) props["ItemVertice"] = outline;
    GameItem::Init(props, layer);

    // The direction is stored even when the mill does not turn yet, so that a later Rotate knows
    // which way to go. Text other than "CCW" or "CW" leaves the direction as it was and starts no
    // turning, even if ItemRotating is true.
    const std::string direction = PropReader::Text(props, "ItemRotateDirection");
    const bool turning = PropReader::IsTrue(props, "ItemRotating");
    if (direction == ROTATE_CCW) {
        m_strRotateDirection = ROTATE_CCW;
        if (turning) SetAngularVelocity(TURN_RATE);
    } else if (direction == ROTATE_CW) {
        m_strRotateDirection = ROTATE_CW;
        if (turning) SetAngularVelocity(-TURN_RATE);
    }
}

// Starts a standing mill as well. Positive angular velocity is counterclockwise in Box2D, and a
// direction other than "CCW", even an unset one, turns clockwise.
void WindMill::Rotate() {
    SetAngularVelocity(m_strRotateDirection == ROTATE_CCW ? TURN_RATE : -TURN_RATE);
}

// Sets a standing mill turning too, since the velocity is written whatever it was before. A
// direction that is not "CCW" becomes "CCW", so two calls on a mill with a valid direction restore
// it.
void WindMill::Reverse() {
    if (m_strRotateDirection == ROTATE_CCW) {
        m_strRotateDirection = ROTATE_CW;
        SetAngularVelocity(-TURN_RATE);
    } else {
        m_strRotateDirection = ROTATE_CCW;
        SetAngularVelocity(TURN_RATE);
    }
}

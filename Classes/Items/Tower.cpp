/*
 * Picks a tower's collision outline by searching its picture's name, then hands over to the base
 * class. The outline has to be in the properties before GameItem::Init receives them.
 */
#include "Tower.h"

#include "PropReader.h"

const std::string Tower::TOWER_TYPE = "Tower";
const std::string Tower::SMALL_GARDEN_TOWER_VERTICE =
    "3,2,52,2,110,2,107,43,94,53,85,129,98,149,52,188,5,149,21,132,12,53,0,38";
const std::string Tower::STARRY_SKY_TOWER_VERTICE =
    "0,0,122,0,97,52,84,127,94,127,94,141,84,143,88,188,33,188,37,141,27,141,36,123,21,46";
const std::string Tower::STATION_TOWER_VERTICE =
    "0,0,112,0,111,21,78,62,77,141,91,172,58,188,22,169,34,143,37,94,30,62,0,20";

Tower::~Tower() = default;

void Tower::Init(PropMap& props, engine::Layer* layer) {
    const std::string picture = PropReader::Text(props, "ItemResource");
    // The first match wins and replaces an outline from the level; a picture matching none of the
    // three leaves the properties unchanged.
    if (picture.find("SmallGarden") != std::string::npos)
        props["ItemVertice"] = SMALL_GARDEN_TOWER_VERTICE;
    else if (picture.find("StarrySky") != std::string::npos)
        props["ItemVertice"] = STARRY_SKY_TOWER_VERTICE;
    else if (picture.find("Station") != std::string::npos)
        props["ItemVertice"] = STATION_TOWER_VERTICE;
    GameItem::Init(props, layer);
}

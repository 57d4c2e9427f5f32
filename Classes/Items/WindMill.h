#pragma once
// A windmill: blades that turn at a fixed rate, counter-clockwise or clockwise. The picture set
// in its resource and the size marker in its name pick the collision outline that matches.

#include <string>

#include "GameItem.h"

class WindMill : public GameItem {
public:
    static const std::string WIND_MILL_TYPE;  // "WindMill"
    static const std::string WIND_MILL_174;   // name marker of the small windmill
    static const std::string WIND_MILL_288;   // name marker of the large windmill
    static const std::string ROTATE_CCW;      // "CCW"
    static const std::string ROTATE_CW;       // "CW"
    static const float ROTATE_CCW_VELOCITY;   // 120 degrees per second
    static const float ROTATE_CW_VELOCITY;    // -120 degrees per second

    static const std::string SMALL_GARDEN_WIND_MILL_VERTICE_174;
    static const std::string SMALL_GARDEN_WIND_MILL_VERTICE_288;
    static const std::string STARRY_SKY_WIND_MILL_VERTICE_174;
    static const std::string STARRY_SKY_WIND_MILL_VERTICE_288;
    static const std::string STATION_WIND_MILL_VERTICE_174;
    static const std::string WIND_MILL_VERTICE_288;  // the station's large windmill

    ~WindMill() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    // Turns in the windmill's direction: counter-clockwise for "CCW", clockwise otherwise.
    void Rotate();
    // Turns the other way ("CCW" becomes "CW"; "CW" and no direction become "CCW").
    void Reverse();
    // The outline a windmill of this picture and name gets; empty when the level's own applies.
    static std::string OutlineFor(const std::string& resource, const std::string& name);

    std::string m_strRotateDirection;  // "CCW", "CW" or empty
};

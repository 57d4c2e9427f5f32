#pragma once
// Safe numbers for the machines (switches, buttons, fans, windmills) before they reach the physics
// world: a value a damaged level would make unusable is replaced and reported once.

#include <string>

namespace MachineValues {

// The largest placement, in points, a machine puts one of its parts at.
constexpr double MAX_PLACEMENT = 1.0e6;

// `value` as a whole number of points, clamped into +-MAX_PLACEMENT (0 when it is not a number).
int Placement(double value, const std::string& itemName, const char* what);
// `value` when it is finite, otherwise `fallback`; a replacement is reported against the item.
float Finite(float value, float fallback, const std::string& itemName, const char* what);
// The text after the first "_" of a name ("SwitchDock_3" -> "3"); empty when there is none.
std::string IndexOfName(const std::string& name);

}  // namespace MachineValues

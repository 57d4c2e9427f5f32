/*
 * Turns doubtful numbers into usable ones and reports each replacement, and cuts the index out of
 * an item name.
 */
#include "MachineValues.h"

#include <cmath>

#include "LevelProblem.h"

namespace MachineValues {

int Placement(double value, const std::string& itemName, const char* what) {
    // Tested first because NaN fails every comparison: it would slip past the range check into the
    // integer cast. Infinity gives 0 too, not the limit.
    if (!std::isfinite(value)) {
        ReportLevelProblem(itemName, "%s is not a number; 0 is used", what);
        return 0;
    }
    if (std::fabs(value) > MAX_PLACEMENT) {
        const double clamped = value < 0 ? -MAX_PLACEMENT : MAX_PLACEMENT;
        ReportLevelProblem(itemName, "%s %g is out of reach; %g is used", what, value, clamped);
        return static_cast<int>(clamped);
    }
    // The cast drops the fraction towards zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<int>(value);
}

float Finite(float value, float fallback, const std::string& itemName, const char* what) {
    if (std::isfinite(value)) return value;
    ReportLevelProblem(itemName, "%s is not a number; %g is used", what, fallback);
    return fallback;
}

std::string IndexOfName(const std::string& name) {
    const std::string::size_type at = name.find('_');
    return at == std::string::npos ? std::string() : name.substr(at + 1);
}

}  // namespace MachineValues

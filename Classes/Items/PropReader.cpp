/*
 * Looks up one key at a time in an item's property map and turns its text into the type the caller
 * wants. Lookups go through find, which adds no entry for a missing key. Decimals follow one
 * chain: FloatOr calls Float, which leaves parsing and the range check to Decimal and reports a
 * refused text with its key.
 */
#include "PropReader.h"

#include <cmath>
#include <cstdlib>

#include "LevelProblem.h"

namespace {
// No property of a level needs a magnitude near this; beyond it Box2D's single-precision sums of
// masses, forces and areas overflow.
const double MAX_MAGNITUDE = 1.0e9;
}  // namespace

namespace PropReader {

bool Has(const PropMap& props, const std::string& key) {
    return props.find(key) != props.end();
}

std::string Text(const PropMap& props, const std::string& key) {
    PropMap::const_iterator it = props.find(key);
    return it == props.end() ? std::string() : it->second;
}

int Int(const PropMap& props, const std::string& key) {
    PropMap::const_iterator it = props.find(key);
    return it == props.end() ? 0 : std::atoi(it->second.c_str());
}

// An absent key or a lower-case "true" makes both this and IsFalse return false, so the two are
// not opposites.
bool IsTrue(const PropMap& props, const std::string& key) {
    PropMap::const_iterator it = props.find(key);
    return it != props.end() && it->second == "TRUE";
}

bool IsFalse(const PropMap& props, const std::string& key) {
    PropMap::const_iterator it = props.find(key);
    return it != props.end() && it->second == "FALSE";
}

bool Decimal(const std::string& text, float& out) {
    const double value = std::strtod(text.c_str(), nullptr);
    // Checked as a double, before narrowing to float: 2e9 is refused and `out` keeps its old
    // value.
    if (!std::isfinite(value) || std::fabs(value) > MAX_MAGNITUDE) return false;
    out = static_cast<float>(value);
    return true;
}

bool Float(const PropMap& props, const std::string& key, const std::string& itemName, float& out) {
    PropMap::const_iterator it = props.find(key);
    if (it == props.end()) return false;
    if (!Decimal(it->second, out)) {
        ReportLevelProblem(itemName, "\"%s\" = \"%s\" is not a usable number; ignored", key.c_str(),
                           it->second.c_str());
        return false;
    }
    return true;
}

float FloatOr(const PropMap& props, const std::string& key, const std::string& itemName, float fallback) {
    float value = fallback;
    return Float(props, key, itemName, value) ? value : fallback;
}

}  // namespace PropReader

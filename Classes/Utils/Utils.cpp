/*
 * Small stateless helpers for number formatting, string and path handling, lookups, placing nodes
 * and random numbers. Searches that find nothing still return a defined value, such as the
 * unchanged path or the vector's size, so callers must know each function's convention. Only
 * Random::nextInt depends on earlier calls, through the C library's shared lrand48 sequence.
 */
#include "Utils.h"

#include <cstdlib>
#include <sstream>

#include "engine/Node.h"

std::string Utils::itoa(int value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Default stream formatting keeps six significant digits: 0.7f gives 0.7, but 1234567.0f gives
// 1.23457e+06.
std::string Utils::ftoa(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

bool Utils::HasFieldInMap(const std::string& key, const PropMap& map) {
    return map.find(key) != map.end();
}

bool Utils::HasFieldInMap(const std::string& key, const std::map<std::string, VisioElement*>& map) {
    return map.find(key) != map.end();
}

// Appends without clearing out. Splitting "a,,b" at the comma adds "a", "" and "b"; a trailing
// delimiter adds no empty piece, and empty text adds nothing.
void Utils::SeperateString(const std::string& text, char delimiter, std::vector<std::string>& out) {
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, delimiter)) out.push_back(piece);
}

void Utils::StringReplace(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match at every position forever.
    if (from.empty()) return;
    std::string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.length(), to);
        // Stepping over the inserted text keeps it from being matched again; replacing "a" with
        // "aa" would otherwise never end.
        pos += to.length();
    }
}

// Places the node's point (ax, ay) on the parent's point (px, py), both as fractions of size, then
// shifts by (ox, oy). The anchor term is needed because a position refers to the anchor: with a 50
// wide node anchored at 0.5, ax = 0 and px = 0 give x = 25, which puts its left edge at 0.
void Utils::LayoutParent(engine::Node* node, float ax, float ay, engine::Node* parent, float px, float py,
                         float ox, float oy) {
    if (node == nullptr || parent == nullptr) return;
    const engine::Size nodeSize = node->boundingBox().size;
    const engine::Size parentSize = parent->boundingBox().size;
    const engine::Vec2 anchor = node->getAnchorPoint();
    float x = parentSize.width * px - (ax - anchor.x) * nodeSize.width + ox;
    float y = parentSize.height * py - (ay - anchor.y) * nodeSize.height + oy;
    node->setPosition(engine::Vec2(x, y));
}

std::string Utils::GetPicNameFromPath(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    return path.substr(slash + 1);
}

std::string Utils::GetLast2SegementsFromPath(const std::string& path) {
    std::string::size_type last = path.rfind('/');
    // The test for 0 keeps last - 1 from wrapping round to npos, which would make the second
    // search cover the whole path again.
    if (last == std::string::npos || last == 0) return path;
    std::string::size_type secondLast = path.rfind('/', last - 1);
    if (secondLast == std::string::npos) return path;
    return path.substr(secondLast + 1);
}

bool Utils::IsStringInVector(const std::string& text, const std::vector<std::string>& vec) {
    for (const std::string& s : vec)
        if (s == text) return true;
    return false;
}

// A missing text yields vec.size(), not -1, so compare with the size before indexing. The first of
// several equal entries wins.
int Utils::getStringIdxInVector(const std::string& text, const std::vector<std::string>& vec) {
    for (size_t i = 0; i < vec.size(); ++i)
        if (vec[i] == text) return static_cast<int>(i);
    return static_cast<int>(vec.size());
}

// Only the part after the last dot is swapped: "a.b.png" becomes "a.b.plist". A name without a dot
// gets the extension appended.
static std::string replaceExtension(const std::string& name, const char* extension) {
    std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos) return name + extension;
    return name.substr(0, dot) + extension;
}

std::string Utils::pngFileNameToPlist(const std::string& name) {
    return replaceExtension(name, ".plist");
}

std::string Utils::plistFileNameToPNG(const std::string& name) {
    return replaceExtension(name, ".png");
}

// lrand48 is never negative, so the result lies in 0 to n - 1. The guard avoids a division by zero
// and draws no number.
int Random::nextInt(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(lrand48() % n);
}

#pragma once
// Text and number helpers shared by the whole game, node placement by fractions of the parent,
// and the game's random numbers.
//
// Property texts are converted where they are read: decimals with strtod (leading blanks skipped,
// trailing garbage ignored, empty or non-numeric text gives 0), integers with atoi or, where a
// reader says so, a strtod value truncated toward zero.

#include <map>
#include <string>
#include <vector>

#include "PropMap.h"

namespace engine {
class Node;
}
class VisioElement;

class Utils {
public:
    // Decimal text as an output stream writes it ("-12", "0").
    static std::string itoa(int value);
    // Text as an output stream writes a float by default (6 significant digits: 0.5, 32, 1e+06).
    static std::string ftoa(float value);

    static bool HasFieldInMap(const std::string& key, const PropMap& map);
    static bool HasFieldInMap(const std::string& key, const std::map<std::string, VisioElement*>& map);

    // Appends the pieces of `text` between delimiters to `out` (which is not cleared). Empty pieces
    // between delimiters and a leading empty piece count; a trailing delimiter adds nothing.
    static void SeperateString(const std::string& text, char delimiter, std::vector<std::string>& out);
    // Replaces every `from` by `to`, left to right, never searching inside inserted text.
    // An empty `from` matches nothing.
    static void StringReplace(std::string& text, const std::string& from, const std::string& to);

    // Puts the point of `node` at fractions (ax, ay) of its size onto the point at fractions (px, py)
    // of the parent's size, shifted by (ox, oy) points. Sizes are the scaled bounding-box sizes.
    static void LayoutParent(engine::Node* node, float ax, float ay, engine::Node* parent, float px, float py,
                             float ox = 0.f, float oy = 0.f);

    // "x/y/z.png" -> "z.png"; no "/" -> the whole path; a trailing "/" -> "".
    static std::string GetPicNameFromPath(const std::string& path);
    // "x/y/z.png" -> "y/z.png"; fewer than two "/" -> the whole path.
    static std::string GetLast2SegementsFromPath(const std::string& path);

    static bool IsStringInVector(const std::string& text, const std::vector<std::string>& vec);
    // Index of the first equal element; vec.size() when there is none.
    static int getStringIdxInVector(const std::string& text, const std::vector<std::string>& vec);

    // "sheet.png" -> "sheet.plist"; a name without "." gets ".plist" appended.
    static std::string pngFileNameToPlist(const std::string& name);
    // "sheet.plist" -> "sheet.png"; a name without "." gets ".png" appended.
    static std::string plistFileNameToPNG(const std::string& name);
};

// The game's random numbers: the C library's 48-bit generator (lrand48), never seeded by the game,
// so a run repeats the library's default sequence.
class Random {
public:
    // lrand48() % n, in [0, n). A range that is not positive draws nothing and gives 0.
    static int nextInt(int n);
};

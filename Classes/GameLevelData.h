#pragma once
// The current world and level, and the loader that turns a level file into one property map per
// level item, in the order the items stand in the file.
//
// Level files live at GameData/<world>/<world>-<level>.data (a zlib or gzip stream of the XML text)
// or .xml (the plain text), chosen by GameStatus::s_ReadDataFromZipFile. The document holds one
// GameScene element (every top-level element after it counts as a further scene); a scene's
// gameItems hold GameItem elements; an item's gameItemPropertys hold property elements with a
// property (name) and a value child.

#include <string>
#include <vector>

#include "PropMap.h"

namespace tinyxml2 {
class XMLElement;
}

class GameLevelData {
public:
    static int s_CurrentChapter;  // the current world, 1-based
    static int s_CurrentLevel;    // the current level in the world, 1 to 15
    static const std::string GAME_LEVEL_DATA_DIR;

    // The expected upper size of a level's XML: the first inflation buffer.
    static constexpr size_t FIRST_INFLATE_BUFFER_SIZE = 512000;
    // A level whose XML inflates past this is refused (a damaged or hostile stream).
    static constexpr size_t MAX_INFLATED_SIZE = 16u * 1024u * 1024u;

    // Clears `list` and loads the current level into it. False (and `list` empty) when the file is
    // missing, damaged or not a well-formed document.
    static bool Init(std::vector<PropMap>& list);
    // Loads level `level` of world `chapter` into `list` without logging. False, with `list` empty
    // and one line in `why`, when the level cannot be played: its file is not shipped, is empty,
    // damaged or truncated, or holds no level items.
    static bool Load(int chapter, int level, std::vector<PropMap>& list, std::string& why);
    // The level's file is among the assets (its content is not read).
    static bool IsLevelShipped(int chapter, int level);
    static void HandleGameScene(tinyxml2::XMLElement* sceneElement, std::vector<PropMap>& list);
    static void PushGameItem(tinyxml2::XMLElement* itemElement, std::vector<PropMap>& list);
    static void HandleGameItem(tinyxml2::XMLElement* itemElement, PropMap& map);

    // "GameData/3/3-12.data" for world 3, level 12 (".xml" when levels are read uncompressed).
    static std::string GetLevelFilePath(int chapter, int level);
    // Inflates a zlib or gzip stream (told apart by its header). False, with `out` empty, when the
    // stream is damaged or truncated or its text would pass MAX_INFLATED_SIZE; `error` then says why.
    static bool InflateLevelData(const std::string& compressed, std::string& out,
                                 std::string* error = nullptr);
    // Parses level XML text and appends its items to `list`. False on a malformed document, with
    // nothing appended.
    static bool ParseLevelText(const std::string& xml, std::vector<PropMap>& list);
};

/*
 * Turns the file of a level into a list of property maps. The path is built from world and level,
 * the bytes are read and, if levels are compressed, inflated; tinyxml2 parses the text, and
 * HandleGameScene, PushGameItem and HandleGameItem walk down the tree to fill one map per item.
 * Init and Load are two ways through the same steps: Init takes the current world and level from
 * the statics and logs what went wrong, while Load takes them as arguments, stops at the first
 * problem and hands the reason back to its caller.
 */
#include "GameLevelData.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "GameStatus.h"
#include "Utils.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

int GameLevelData::s_CurrentChapter = 10;
int GameLevelData::s_CurrentLevel = 4;
const std::string GameLevelData::GAME_LEVEL_DATA_DIR = "GameData/";

std::string GameLevelData::GetLevelFilePath(int chapter, int level) {
    const std::string world = Utils::itoa(chapter);
    return GAME_LEVEL_DATA_DIR + world + "/" + world + "-" + Utils::itoa(level) +
           (GameStatus::s_ReadDataFromZipFile ? ".data" : ".xml");
}

// The text grows in a local buffer and is swapped into `out` at the very end, so each failure
// leaves `out` empty.
bool GameLevelData::InflateLevelData(const std::string& compressed, std::string& out, std::string* error) {
    out.clear();
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (compressed.empty()) return fail("no data");

    // The zeroed stream tells zlib to use its default allocators and that no input is waiting yet;
    // both have to be set before inflateInit2.
    z_stream stream{};
    // 15 window bits plus 32: accept a zlib or a gzip header, whichever the data starts with.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return fail("the inflater could not start");

    // One byte beyond the cap tells a text of exactly the cap from a longer one.
    const size_t limit = MAX_INFLATED_SIZE + 1;
    std::string text(FIRST_INFLATE_BUFFER_SIZE, '\0');
    const Bytef* input = reinterpret_cast<const Bytef*>(compressed.data());
    size_t inputLeft = compressed.size();
    size_t produced = 0;
    int result = Z_OK;
    bool tooLarge = false;

    while (true) {
        // avail_in is a uInt, which can be narrower than size_t, so the input is fed in pieces
        // that fit. Data of ordinary size goes in at once.
        if (stream.avail_in == 0 && inputLeft > 0) {
            uInt chunk = static_cast<uInt>(std::min<size_t>(inputLeft, UINT_MAX));
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = chunk;
            input += chunk;
            inputLeft -= chunk;
        }
        // The buffer doubles when full: 512000, 1024000 and so on to 16384000, and then 16777217,
        // which is the limit. Full at the limit means the text is too large.
        if (produced == text.size()) {
            if (text.size() >= limit) {
                tooLarge = true;
                break;
            }
            text.resize(std::min(text.size() * 2, limit));
        }
        // The output pointer is taken anew on each turn, because a resize may have moved the
        // buffer.
        stream.next_out = reinterpret_cast<Bytef*>(&text[produced]);
        stream.avail_out = static_cast<uInt>(text.size() - produced);
        result = inflate(&stream, Z_NO_FLUSH);
        produced = text.size() - stream.avail_out;
        if (result == Z_STREAM_END) break;
        if (result == Z_OK) continue;
        // Z_BUF_ERROR only says that inflate could make no progress. With the output full or more
        // input to feed, the next turn cures that; otherwise the stream has ended too early.
        if (result == Z_BUF_ERROR && (stream.avail_out == 0 || (stream.avail_in == 0 && inputLeft > 0)))
            continue;
        break;  // damaged (Z_DATA_ERROR, Z_NEED_DICT, ...) or truncated (Z_BUF_ERROR with nothing left)
    }
    // zlib leaves msg null when it has nothing to say, and a std::string must not be built from
    // null.
    const std::string zlibMessage = stream.msg ? stream.msg : "";
    inflateEnd(&stream);

    // A text of exactly one byte over the cap can end normally without setting tooLarge, so the
    // produced size is checked too.
    if (tooLarge || produced > MAX_INFLATED_SIZE)
        return fail("the text inflates past " + Utils::itoa(static_cast<int>(MAX_INFLATED_SIZE)) + " bytes");
    if (result != Z_STREAM_END) {
        if (result == Z_BUF_ERROR) return fail("the compressed stream is truncated");
        return fail("the compressed stream is damaged" +
                    (zlibMessage.empty() ? "" : " (" + zlibMessage + ")"));
    }
    // Cuts off the unused zero bytes at the end of the buffer.
    text.resize(produced);
    out.swap(text);
    return true;
}

// A well-formed document without a GameScene still returns true and adds nothing; Load is the
// stricter one here.
bool GameLevelData::ParseLevelText(const std::string& xml, std::vector<PropMap>& list) {
    tinyxml2::XMLDocument doc(true);
    // Parsed as zero-terminated text: anything after an embedded zero byte is not part of it.
    if (doc.Parse(xml.c_str()) != tinyxml2::XML_SUCCESS) {
        engine::logError("Parse XML failed!!!!!");
        return false;
    }
    tinyxml2::XMLElement* scene = doc.FirstChildElement("GameScene");
    for (; scene != nullptr; scene = scene->NextSiblingElement()) HandleGameScene(scene, list);
    return true;
}

// A missing or damaged file is logged and then parsed as empty text, which tinyxml2 rejects, so
// the result is still false.
bool GameLevelData::Init(std::vector<PropMap>& list) {
    list.clear();
    const std::string path = GetLevelFilePath(s_CurrentChapter, s_CurrentLevel);

    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(path, data))
        engine::logError("level file %s is missing or unreadable", path.c_str());

    std::string text;
    if (GameStatus::s_ReadDataFromZipFile) {
        std::string why;
        if (!data.empty() && !InflateLevelData(data, text, &why))
            engine::logError("level file %s: %s", path.c_str(), why.c_str());
    } else {
        text.swap(data);
    }
    // Swapping with a temporary gives the memory back at once, where clear() would usually keep
    // it. The file's bytes are then not held beside the text and the XML tree.
    std::string().swap(data);

    return ParseLevelText(text, list);
}

bool GameLevelData::IsLevelShipped(int chapter, int level) {
    if (chapter < 1 || level < 1) return false;
    return engine::FileUtils::getInstance()->isFileExist(GetLevelFilePath(chapter, level));
}

bool GameLevelData::Load(int chapter, int level, std::vector<PropMap>& list, std::string& why) {
    list.clear();
    const std::string path = GetLevelFilePath(chapter, level);
    auto fail = [&](const std::string& what) {
        // A finished reason reads, for example, "level 3-12 cannot be loaded: GameData/3/3-12.data
        // is empty". On success `why` is left untouched.
        why = "level " + Utils::itoa(chapter) + "-" + Utils::itoa(level) + " cannot be loaded: " + path +
              " " + what;
        list.clear();
        return false;
    };
    if (chapter < 1 || level < 1) return fail("does not exist");

    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(path, data)) return fail("is not among the assets");
    if (data.empty()) return fail("is empty");

    std::string text;
    if (GameStatus::s_ReadDataFromZipFile) {
        std::string reason;
        if (!InflateLevelData(data, text, &reason)) return fail("is damaged (" + reason + ")");
    } else {
        text.swap(data);
    }
    std::string().swap(data);

    tinyxml2::XMLDocument doc(true);
    // Parsed as zero-terminated text: anything after an embedded zero byte is not part of it.
    if (doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS)
        return fail(std::string("is not a well-formed level (") + doc.ErrorName() + ")");
    tinyxml2::XMLElement* scene = doc.FirstChildElement("GameScene");
    if (scene == nullptr) return fail("has no GameScene");
    for (; scene != nullptr; scene = scene->NextSiblingElement()) HandleGameScene(scene, list);
    // An item without properties still adds an empty map, so this catches documents in which no
    // GameItem was found at all.
    if (list.empty()) return fail("holds no level items");
    return true;
}

void GameLevelData::HandleGameScene(tinyxml2::XMLElement* sceneElement, std::vector<PropMap>& list) {
    if (sceneElement == nullptr) return;
    tinyxml2::XMLElement* items = sceneElement->FirstChildElement("gameItems");
    if (items == nullptr) return;
    for (tinyxml2::XMLElement* item = items->FirstChildElement("GameItem"); item != nullptr;
         item = item->NextSiblingElement("GameItem"))
        PushGameItem(item, list);
}

// The map is added even when it stayed empty, so each item keeps its position in the list.
void GameLevelData::PushGameItem(tinyxml2::XMLElement* itemElement, std::vector<PropMap>& list) {
    PropMap map;
    HandleGameItem(itemElement, map);
    list.push_back(map);
}

// A missing child and a child without text both give an empty string; the null from GetText must
// not reach std::string.
static std::string childText(tinyxml2::XMLElement* element, const char* name) {
    tinyxml2::XMLElement* child = element->FirstChildElement(name);
    if (child == nullptr) return std::string();
    const char* text = child->GetText();
    return text ? std::string(text) : std::string();
}

// When a property name occurs twice in an item, the later value replaces the earlier one.
void GameLevelData::HandleGameItem(tinyxml2::XMLElement* itemElement, PropMap& map) {
    if (itemElement == nullptr) return;
    tinyxml2::XMLElement* properties = itemElement->FirstChildElement("gameItemPropertys");
    if (properties == nullptr) return;
    // The first property element is found by name; every element after it is a property too.
    for (tinyxml2::XMLElement* property = properties->FirstChildElement("GameItemProperty");
         property != nullptr; property = property->NextSiblingElement())
        map[childText(property, "property")] = childText(property, "value");
}

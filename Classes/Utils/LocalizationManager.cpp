#include "LocalizationManager.h"

#include <engine/FileUtils.h>
#include <engine/Log.h>
#include <tinyxml2.h>

#include <vector>

std::map<std::string, std::string> _localizationMap;

const char* const LocalizationManager::LOCALE_DIR[LOCALIZATION_TYPE_COUNT] = {"Resources.en", "Resources.ko",
                                                                              "Resources.zh"};
LocalizationType LocalizationManager::_localizationType = LOCALIZATION_TYPE_EN;
bool LocalizationManager::_hasLoadedLocalizationMap = false;

const char* LocalizationManager::getLocalizedString(const char* key) {
    if (!_hasLoadedLocalizationMap) loadLocalizationMap();
    // A missing key is entered with the empty text, so the pointer handed out stays valid.
    return _localizationMap[key ? key : ""].c_str();
}

void LocalizationManager::setLocalizationType(LocalizationType type) {
    _localizationType = type;
}

LocalizationType LocalizationManager::getLocalizationType() {
    return _localizationType;
}

void LocalizationManager::loadLocalizationMap() {
    // Only the English table is ever shipped and selected.
    setLocalizationType(LOCALIZATION_TYPE_EN);
    const std::string name = std::string(LOCALE_DIR[_localizationType]) + "/strings.xml";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The file is read by its name: the file access resolves it against the asset root once (a full
    // path handed back to it would be resolved a second time under a relative root).
    std::string fullPath = files->fullPathForFilename(name);
    if (fullPath.empty()) fullPath = name;

    std::string data;
    files->getFileData(name, data);  // a missing file parses as an empty document below
    std::vector<char> buffer(data.begin(), data.end());
    buffer.push_back('\0');

    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLError error = document.Parse(buffer.data(), data.size());
    if (error != tinyxml2::XML_SUCCESS) {
        engine::logError("OpenXMLError:%d of file:%s", int(error), fullPath.c_str());
    } else {
        for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            const char* text = element->GetText();
            // emplace keeps the entry already there: the first element of a key wins.
            _localizationMap.emplace(element->Name(), text ? text : "");
        }
    }
    // Also after an error, so that a broken file is not read again.
    _hasLoadedLocalizationMap = true;
}

void LocalizationManager::unloadLocalizationMap() {
    _localizationMap.clear();
    _hasLoadedLocalizationMap = false;
}

/*
 * Collects the names of the sprite frames a world's play scene needs, by asking ResourceManager
 * for the sheets and reading the keys of their "frames" dictionaries. The first unreadable sheet
 * ends the work with an error, and `frames` then holds only the names found so far.
 */
#include "WorldFrames.h"

#include "ResourceManager.h"
#include "engine/Plist.h"

namespace levellint {

bool WorldFrames(const std::string& assetDir, int world, std::set<std::string>& frames, std::string& error) {
    frames.clear();
    if (world < 1 || world > ResourceManager::WORLD_COUNT) {
        error = "world " + std::to_string(world) + " has no play scene";
        return false;
    }
    ResourceManager manager;  // only the tables: no sheets are loaded into the game's caches
    manager.initScenesToLogicalPlistsMapping();
    manager.initPlistFiles();
    manager.initLogicalPlistsToRealPlistsMapping();
    // Worlds count from 1 but the scene table from 0, which the range check above makes valid.
    for (const std::string& sheet :
         manager.caclShouldBeLoadedPlists(ResourceManager::m_playSceneType[world - 1])) {
        engine::PlistValue root;
        if (!engine::loadPlistFile(assetDir + "/" + sheet, root)) {
            error = assetDir + "/" + sheet + ": the sheet cannot be read (build the assets first)";
            return false;
        }
        const engine::PlistValue* list = root.find("frames");
        if (!list || !list->isDict()) continue;
        for (const auto& frame : list->dict()) frames.insert(frame.first);
    }
    return true;
}

}  // namespace levellint

#pragma once
// Sprite frames by name, added from property-list sheets.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Reads the sheet's plist (its "frames" dictionary) and its texture (the metadata's
    // "textureFileName", else the plist name with ".png"). A damaged sheet adds no frame and logs
    // one line naming the file. Loading a sheet twice adds it once.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // Removes the frames that came from this sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    bool isSheetLoaded(const std::string& plist) const { return m_loadedSheets.count(plist) != 0; }
    std::vector<std::string> getLoadedSheets() const;
    std::vector<std::string> getFrameNames() const;

private:
    std::map<std::string, SpriteFrame*> m_frames;  // retained
    std::set<std::string> m_loadedSheets;
};

}  // namespace engine

#pragma once
// Pieces the game fixtures share: a host that records what the game asked of it, level files
// written from property maps, and the Director every fixture starts from.

#include <string>
#include <vector>

#include "JniUtils.h"
#include "PropMap.h"
#include "ResourceManager.h"
#include "Utils.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace game_test {

// What the game asked of the host.
class RecordingHost : public JniUtils::HostBridge {
public:
    void callStaticVoid(const std::string& className, const std::string& methodName,
                        const std::string& signature) override {
        (void)className, (void)signature;
        calls.push_back(methodName);
    }
    void callStaticVoidInts(const std::string& className, const std::string& methodName,
                            const std::string& signature, const std::vector<int>& args) override {
        (void)className, (void)signature;
        std::string line = methodName;
        for (int a : args) line += " " + std::to_string(a);
        calls.push_back(line);
    }
    void callStaticVoidStrings(const std::string& className, const std::string& methodName,
                               const std::string& signature, const std::vector<std::string>& args) override {
        (void)className, (void)signature;
        calls.push_back(methodName);
        if (methodName == JniUtils::GAEVENT_LOG_EVENT_METHOD_NAME) events.push_back(args);
    }
    std::string callStaticString(const std::string& className, const std::string& methodName,
                                 const std::string& signature) override {
        (void)className, (void)methodName, (void)signature;
        return "";
    }
    void callMoreExchange(const std::string& methodName, const std::string& signature) override {
        (void)signature;
        calls.push_back("more:" + methodName);
    }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> events;
};

// One level item as the level file writes it.
inline std::string ItemXml(const PropMap& props) {
    std::string xml = "<GameItem><gameItemPropertys>";
    for (const auto& p : props)
        xml += "<GameItemProperty><property>" + p.first + "</property><value>" + p.second +
               "</value></GameItemProperty>";
    return xml + "</gameItemPropertys></GameItem>";
}

inline std::string LevelXml(const std::vector<PropMap>& items) {
    std::string xml = "<?xml version=\"1.0\"?><GameScene><gameItems>";
    for (const PropMap& item : items) xml += ItemXml(item);
    return xml + "</gameItems></GameScene>";
}

// Unloads every sheet of the game that is loaded, so that the next test loads its own: a test that put
// stand-in frames under the sheets' names must not leave a sheet that counts as loaded without them.
inline void UnloadGameSheets() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const std::string& sheet : ResourceManager::GetInstance()->getAlreadyLoadedPlists()) {
        frames->removeSpriteFramesFromFile(sheet);
        textures->removeTextureForKey(Utils::plistFileNameToPNG(sheet));
    }
    textures->removeUnusedTextures();
}

// A fresh Director on an 800 x 480 frame (design size the same), the null renderer, real frame times.
inline void ResetDirector() {
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    d->setRenderer(nullptr);
    d->setFixedDeltaTime(0.f);
    d->setFrameSize(800, 480);
    d->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
}

}  // namespace game_test

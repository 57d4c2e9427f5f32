// Sprite sheets (property lists with a "frames" dictionary). A property list that parses writes
// back to text that parses to the same list; one that does not says why. A sheet the cache refuses
// adds no frame and names its file in the log; one it takes adds frames, and removing the sheet
// takes every one of them away again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const fuzz::fs::path& root = fuzz::Root();
    fuzz::Log().clear();
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    engine::PlistValue value;
    std::string error;
    if (engine::parsePlist(text, value, &error)) {
        const std::string written = engine::writePlist(value);
        engine::PlistValue again;
        std::string againError;
        fuzz::Require(engine::parsePlist(written, again, &againError), "a written list parses", againError);
        fuzz::Require(engine::writePlist(again) == written, "a written list reads back the same");
    } else {
        fuzz::Require(!error.empty(), "a refused list says why");
    }

    static engine::RefPtr<engine::Texture2D> picture = [] {
        std::vector<uint8_t> rgba(64 * 64 * 4, 200);
        return engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithRGBA(64, 64, rgba.data()));
    }();
    const std::string sheet = "Fuzz/sheet.plist";
    fuzz::WriteFile(root / "assets" / sheet, text);

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const std::vector<std::string> before = cache->getFrameNames();
    if (cache->addSpriteFramesWithFile(sheet, picture.get())) {
        fuzz::Require(cache->isSheetLoaded(sheet), "a sheet that was taken counts as loaded");
    } else {
        fuzz::Require(cache->getFrameNames() == before, "a refused sheet adds no frame");
        bool named = false;
        for (const std::string& line : fuzz::Log()) named = named || line.find(sheet) != std::string::npos;
        fuzz::Require(named, "a refused sheet is named in the log");
    }
    cache->removeSpriteFramesFromFile(sheet);
    fuzz::Require(!cache->isSheetLoaded(sheet), "a removed sheet does not count as loaded");
    fuzz::Require(cache->getFrameNames() == before, "removing a sheet takes all its frames away");
    // What a frame of the game would let go of.
    engine::AutoreleasePool::shared().drain();
    return 0;
}

#pragma once
// Helpers for the picture tests (sprites, sheets, labels, menus): a real temporary asset folder
// on the search path, PNG pictures written with the engine's encoder, and a log recorder.

#include <engine/FileUtils.h>
#include <engine/Label.h>
#include <engine/Log.h>
#include <engine/Ref.h>
#include <engine/SpriteFrameCache.h>
#include <engine/Texture2D.h>
#include <engine/TextureCache.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage_support.h"

namespace sprites_test {

inline void writeText(const std::string& path, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// A picture whose pixel (x, y) is (x, y, 7, 255), so positions can be read back from colours.
inline std::vector<uint8_t> gradient(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = 255;
        }
    return rgba;
}

inline void writePng(const std::string& path, int w, int h) {
    std::string png;
    std::vector<uint8_t> rgba = gradient(w, h);
    ASSERT_TRUE(engine::encodePNG(w, h, rgba.data(), png));
    writeText(path, png);
}

using storage_test::LogRecorder;

// A temporary asset root in front of the search paths; the caches are emptied afterwards.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ta2-sprites-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        ASSERT_NE(made, nullptr);
        m_root = std::string(made) + "/";
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(m_root, true);
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::BMFont::purgeCache();
        engine::AutoreleasePool::shared().drain();
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    std::string path(const std::string& name) const { return m_root + name; }

    std::string m_root;
    std::vector<std::string> m_savedPaths;
};

inline bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace sprites_test

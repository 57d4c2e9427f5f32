// Pictures of whole levels for review: a shipped level drawn by the GL renderer offscreen, with its
// solution's flights and the items' names over it, and the contact sheet that lays such pictures
// out in rows.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "LevelPreview.h"
#include "engine/Director.h"
#include "engine/OffscreenGL.h"
#include "engine/Renderer.h"

namespace {

namespace fs = std::filesystem;

const std::string kLevelDir = std::string(TA2_SOURCE_DIR) + "/assets/levels";
const std::string kAssetDir = std::string(TA2_BINARY_DIR) + "/assets";

size_t PixelsApart(const preview::Image& a, const preview::Image& b) {
    size_t apart = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2])
            ++apart;
    return apart;
}

const uint8_t* At(const preview::Image& image, int x, int y) {
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

TEST(LevelPreviewTest, DrawsALevelWithItsFlightsAndNames) {
    std::unique_ptr<engine::OffscreenGL> gl = engine::OffscreenGL::create(600, 360);
    if (!gl) GTEST_SKIP() << "no offscreen GL context here";
    char pattern[] = "/tmp/ta2-preview-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    preview::PreviewRequest request;
    request.world = 1;
    request.level = 1;
    request.assetDir = kAssetDir;
    request.writableDir = std::string(pattern) + "/";
    request.width = 600;
    request.height = 360;
    std::string error;

    preview::Image plain;
    ASSERT_TRUE(preview::RenderLevel(request, plain, error)) << error;
    ASSERT_EQ(plain.width, 600);
    ASSERT_EQ(plain.height, 360);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        colours.insert(uint32_t(plain.rgba[i]) << 16 | uint32_t(plain.rgba[i + 1]) << 8 | plain.rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "a level has sky, ground, a cannon and an apple";

    ASSERT_TRUE(Replay::Load(kLevelDir + "/1-1.replay", request.solution, error)) << error;
    request.hasSolution = true;
    preview::Image flown;
    ASSERT_TRUE(preview::RenderLevel(request, flown, error)) << error;
    EXPECT_GT(PixelsApart(plain, flown), 500u) << "the flight's dots";

    request.hasSolution = false;
    request.names = true;
    preview::Image named;
    ASSERT_TRUE(preview::RenderLevel(request, named, error)) << error;
    EXPECT_GT(PixelsApart(plain, named), 500u) << "the names";

    engine::Director::getInstance()->setRenderer(std::make_unique<engine::NullRenderer>());
    gl.reset();
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

TEST(LevelPreviewTest, ContactSheetLaysTilesOutInRowsAndLeavesMissingOnesGrey) {
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        preview::Image image;
        image.width = 80;
        image.height = 48;
        for (int i = 0; i < image.width * image.height; ++i)
            image.rgba.insert(image.rgba.end(), {r, g, b, 255});
        return image;
    };
    // Three tiles in rows of two, 40 pixels wide (half size), 4 pixels apart; the second is missing.
    const preview::Image sheet =
        preview::ContactSheet({solid(200, 0, 0), preview::Image(), solid(0, 0, 200)}, 2, 40, 4);
    ASSERT_EQ(sheet.width, 4 + 2 * (40 + 4));
    ASSERT_EQ(sheet.height, 4 + 2 * (24 + 4));
    EXPECT_EQ(At(sheet, 24, 16)[0], 200);  // the first tile
    EXPECT_EQ(At(sheet, 68, 16)[0], 90);   // the missing one
    EXPECT_EQ(At(sheet, 24, 44)[2], 200);  // the third, in the second row
    EXPECT_EQ(At(sheet, 2, 2)[0], 40);     // between the tiles
    EXPECT_EQ(At(sheet, 24, 44)[3], 255);
}

}  // namespace

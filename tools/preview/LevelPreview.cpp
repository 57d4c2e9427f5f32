/*
 * Runs the real game without a player to make a picture of a level, and tiles such pictures into a
 * sheet. With a solution, the level is first played through undrawn to record where the ragdolls
 * fly; then it is started afresh with the GL renderer, frozen, zoomed out, and overlaid with
 * names, flight dots and a caption before the pixels are read. Both runs go through the same
 * director singleton and static game state, so they must follow one another, each beginning with
 * Prepare. ContactSheet works on finished images alone and needs none of that state.
 */
#include "LevelPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "BackgroundLayer.h"
#include "GameConstants.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "Ragdoll.h"
#include "RagdollManager.h"
#include "RagdollPart.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLES2Renderer.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefaults.h"

namespace preview {

namespace {

const char* const FONT = "Font/20THFONT.fnt";
const char* const DOT_FRAME = "OrbitPoint.png";
// High enough to draw the overlays above the level's own nodes; names go one higher, so dots do
// not cover them.
const int OVERLAY_Z = 10000;
// Colours of the flights of the first, second, ... shot.
const engine::Color3B SHOT_COLOURS[] = {
    {255, 60, 40}, {40, 120, 255}, {30, 190, 60}, {240, 160, 0}, {190, 60, 220}};

// Null when no scene is running, or when the tagged child is missing or of another type.
GameLayer* PlayLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<GameLayer*>(scene->getChildByTag(GameConstants::GAME_LAYER_TAG)) : nullptr;
}

// Readies a run of the level; `draw`: with the GL renderer, else with the null one (the world moves
// alike either way, and a flight is followed faster without drawing it).
void Prepare(const PreviewRequest& r, bool draw) {
    engine::Director* director = engine::Director::getInstance();
    // The reset comes first, since the renderer, sizes and time step set below must belong to the
    // new run.
    director->reset();
    if (draw) {
        auto renderer = std::make_unique<engine::GLES2Renderer>();
        renderer->setSurfaceSize(r.width, r.height);
        director->setRenderer(std::move(renderer));
    } else {
        director->setRenderer(std::make_unique<engine::NullRenderer>());
    }
    director->setFrameSize(float(r.width), float(r.height));
    director->setDesignResolutionSize(800.f, 480.f, engine::ResolutionPolicy::NoBorder);
    // A fixed step and the fixed random seed below make runs repeatable, so flights recorded in
    // the undrawn run fit the level drawn in the second.
    director->setFixedDeltaTime(1.f / 60.f);
    if (r.overlayDir.empty())
        engine::FileUtils::getInstance()->setSearchPaths({r.assetDir});
    else
        engine::FileUtils::getInstance()->setSearchPaths({r.overlayDir, r.assetDir});
    engine::FileUtils::getInstance()->setWritablePath(r.writableDir);
    engine::UserDefaults::resetInstance();
    engine::Audio::setBackend(std::make_unique<engine::SilentAudio>());
    GameStatus::s_ReadDataFromZipFile = true;
    srand48(0x1234ABCD);
}

// Starts the level and runs it until its survey is over; false when it never starts.
bool StartAndWait(const PreviewRequest& r, Replay::Player* player) {
    if (!Replay::StartLevel(r.world, r.level)) return false;
    GameStatus::s_HasGaveGameItem = true;
    engine::Director* director = engine::Director::getInstance();
    // Gives up after 3600 frames, which is one minute of game time at 60 steps a second.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // BeforeFrame comes before each mainLoop, here and in Flights, so that the replay's input
        // is in place when the frame runs. The drawn run passes null and shoots nothing.
        if (player) player->BeforeFrame();
        director->mainLoop();
        if (Replay::IsLevelRunning()) return true;
    }
    return false;
}

// Where the chest of each shot's ragdoll went, world points, frame by frame.
std::vector<std::vector<engine::Vec2>> Flights(const PreviewRequest& r) {
    // One path per shot, in shot order. The list stays empty when the level does not start;
    // RenderLevel then reports that from its own run.
    std::vector<std::vector<engine::Vec2>> flights;
    Prepare(r, false);
    Replay::Player player(r.solution);
    if (!StartAndWait(r, &player)) return flights;
    engine::Director* director = engine::Director::getInstance();
    // Parallel to `flights`: entry s is the ragdoll slot that shot s was fired from.
    std::vector<int> slotOfShot;
    unsigned passedAt = 0;
    // Allows 900 frames, or 15 seconds, after the last replayed input for the ragdolls to finish
    // moving.
    for (unsigned frame = 0; frame < player.LastFrame() + 900; ++frame) {
        player.BeforeFrame();
        director->mainLoop();
        const int shots = GameStatus::s_CurrentLevelRagdollNum;
        // The game's shot counter has risen, so a new path is opened and tied to the ragdoll slot
        // current in this frame.
        while (int(slotOfShot.size()) < shots) {
            slotOfShot.push_back(RagdollManager::s_nCurrentRagdollIndex);
            flights.emplace_back();
        }
        for (size_t s = 0; s < slotOfShot.size(); ++s) {
            // A slot that a later shot took over ends the earlier flight.
            if (std::find(slotOfShot.begin() + long(s) + 1, slotOfShot.end(), slotOfShot[s]) !=
                slotOfShot.end())
                continue;
            const int slot = slotOfShot[s];
            if (slot < 0 || slot >= int(RagdollManager::s_ActiveRagdolls.size())) continue;
            const Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[size_t(slot)];
            if (!ragdoll || !ragdoll->m_pChest || !ragdoll->m_pChest->m_pBody) continue;
            // Box2D positions are in metres; PTM_RATIO turns them into the points that the layer's
            // children use.
            const b2Vec2 p = ragdoll->m_pChest->m_pBody->GetPosition();
            flights[s].push_back(engine::Vec2(p.x, p.y) * GameConstants::PTM_RATIO);
        }
        if (Replay::CurrentSummary().passed && !passedAt) passedAt = frame;
        // Follows the flight a little past the win: passed at frame 200, the loop stops at frame
        // 211. Here 0 stands for not passed yet.
        if (passedAt && frame > passedAt + 10) break;
    }
    return flights;
}

// Zooms the play layer so that the overview area fills the picture, centred on it, and the scenery
// behind with it, so that scenery and play field stand as they do at the start of the level (a
// player's pinch would move the scenery by a fifth only). What lies outside the overview area, which
// no player sees, stays black.
void ShowOverview(GameLayer* layer) {
    engine::Vec2 low = layer->m_ptOverviewMin, high = layer->m_ptOverviewMax;
    // An overview area that is empty or reversed would give a useless scale, so a fixed area of
    // 1194 by 716 points takes its place. Its scale is about 0.67.
    if (!(high.x > low.x) || !(high.y > low.y)) {
        low = engine::Vec2(-197.f, -118.f);
        high = engine::Vec2(997.f, 598.f);
    }
    const engine::Vec2 centre = (low + high) * 0.5f;
    // The smaller ratio keeps the whole area inside the 800 by 480 design size; the other
    // direction may have room to spare.
    const float scale = std::min(800.f / (high.x - low.x), 480.f / (high.y - low.y));
    layer->setScale(scale);
    // Measured after the scale is set, since scaling moves the point. If the centre now shows at
    // (500, 300), the layer shifts by (-100, -60) to bring it to the middle at (400, 240).
    const engine::Vec2 seen = layer->convertToWorldSpace(centre);
    layer->setPosition(layer->getPosition() + (engine::Vec2(400.f, 240.f) - seen));
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        if (engine::Node* hud = scene->getChildByTag(GameConstants::GAME_UI_LAYER_TAG))
            hud->setVisible(false);
        if (engine::Node* back = scene->getChildByTag(GameConstants::BACKGROUND_LAYER_TAG)) {
            back->setScale(scale);
            const engine::Vec2 backSeen = back->convertToWorldSpace(centre);
            back->setPosition(back->getPosition() + (engine::Vec2(400.f, 240.f) - backSeen));
        }
    }
}

// Labels the items that are not background elements. An item with a physics body is labelled where
// the body is now, which may differ from its placed position after the survey; others use their
// placed coordinates.
void AddNames(GameLayer* layer, float scale) {
    for (const auto& entry : GameLayer::s_GameItems) {
        const VisioElement* element = entry.second;
        if (!element || element->m_bIsBackgroundElement) continue;
        engine::Vec2 at(float(element->m_nX), float(element->m_nY));
        if (const GameItem* item = dynamic_cast<const GameItem*>(element))
            if (item->m_pBody)
                at = engine::Vec2(item->m_pBody->GetPosition().x, item->m_pBody->GetPosition().y) *
                     GameConstants::PTM_RATIO;
        engine::LabelBMFont* label = engine::LabelBMFont::create(entry.first, FONT);
        if (!label) continue;
        // Dividing by the layer's scale cancels the zoom, so names show at 0.45 of the font size
        // however large the level is.
        label->setScale(0.45f / scale);
        label->setPosition(at);
        layer->addChild(label, OVERLAY_Z + 1);
    }
}

void AddFlights(GameLayer* layer, const std::vector<std::vector<engine::Vec2>>& flights, float scale) {
    for (size_t s = 0; s < flights.size(); ++s)
        for (size_t i = 0; i < flights[s].size(); i += 3) {
            engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName(DOT_FRAME);
            if (!dot) return;
            dot->setColor(SHOT_COLOURS[s % (sizeof SHOT_COLOURS / sizeof SHOT_COLOURS[0])]);
            // At a scale of 0.5 a dot gets 1.6 and shows at 0.8 on screen; when zoomed in, 0.6 is
            // the lower limit. The first dot is 1.8 times larger to mark the start.
            dot->setScale(std::max(0.6f, 0.8f / scale) * (i == 0 ? 1.8f : 1.f));
            dot->setPosition(flights[s][i]);
            layer->addChild(dot, OVERLAY_Z);
        }
}

}  // namespace

bool RenderLevel(const PreviewRequest& request, Image& out, std::string& error) {
    std::vector<std::vector<engine::Vec2>> flights;
    // Must come before the drawn run, because its Prepare resets the director and would discard
    // the scene on show.
    if (request.hasSolution) flights = Flights(request);

    Prepare(request, true);
    if (!StartAndWait(request, nullptr)) {
        error = "the level never started (is it built?)";
        engine::Director::getInstance()->reset();
        return false;
    }
    GameLayer* layer = PlayLayer();
    if (!layer) {
        error = "no play layer";
        return false;
    }
    GameStatus::s_ShouldUpdate = false;  // the world holds still from here
    ShowOverview(layer);
    // Read after ShowOverview, which sets the scale that the overlays have to compensate.
    const float scale = layer->getScale();
    if (request.names) AddNames(layer, scale);
    AddFlights(layer, flights, scale);
    if (!request.caption.empty()) {
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            if (engine::LabelBMFont* label = engine::LabelBMFont::create(request.caption, FONT)) {
                // Anchored by its top left corner, 10 points in from the left and the top. As a
                // child of the scene it is not affected by the layer's zoom.
                label->setAnchorPoint(engine::Vec2(0.f, 1.f));
                label->setPosition(engine::Vec2(10.f, 470.f));
                scene->addChild(label, OVERLAY_Z);
            }
    }
    engine::Director* director = engine::Director::getInstance();
    // The overlays were added after the last frame, so the scene must be drawn again before
    // reading, and read before the reset below.
    director->mainLoop();
    director->mainLoop();
    const bool read = director->getRenderer()->readPixels(out.width, out.height, out.rgba);
    // Sets the alpha byte of each RGBA pixel, since blending can leave partly transparent values
    // in the frame buffer.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    director->reset();
    if (!read) error = "the renderer gave no pixels";
    return read;
}

// Scales the tiles to one width and sets them in rows, left to right. Cells take the height of the
// tallest scaled tile, and an image of width 0 becomes a plain grey cell. `columns` must be above
// 0, as it is a divisor.
Image ContactSheet(const std::vector<Image>& tiles, int columns, int tileWidth, int gap) {
    int tileHeight = 0;
    for (const Image& t : tiles)
        if (t.width > 0) tileHeight = std::max(tileHeight, t.height * tileWidth / t.width);
    // With no usable image the cells take the 5:3 shape of the 800 by 480 view: 200 wide gives 120
    // high.
    if (tileHeight == 0) tileHeight = tileWidth * 3 / 5;
    // Rounds up, so 7 tiles in 3 columns take (7 + 2) / 3 = 3 rows.
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    Image sheet;
    // A gap on both outer edges and between tiles: 3 columns of 200 with a gap of 10 give 10 + 3 *
    // 210 = 640.
    sheet.width = gap + columns * (tileWidth + gap);
    sheet.height = gap + rows * (tileHeight + gap);
    sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = 40;
        sheet.rgba[i + 3] = 255;
    }
    for (size_t n = 0; n < tiles.size(); ++n) {
        const Image& t = tiles[n];
        const int x0 = gap + int(n % size_t(columns)) * (tileWidth + gap);
        const int y0 = gap + int(n / size_t(columns)) * (tileHeight + gap);
        for (int y = 0; y < tileHeight; ++y)
            for (int x = 0; x < tileWidth; ++x) {
                uint8_t* p = &sheet.rgba[(size_t(y0 + y) * sheet.width + size_t(x0 + x)) * 4];
                if (t.width == 0) {
                    p[0] = p[1] = p[2] = 90;
                    continue;
                }
                // Box filter over the source pixels that fall into this one.
                const int sx0 = x * t.width / tileWidth,
                          sx1 = std::max(sx0 + 1, (x + 1) * t.width / tileWidth);
                // Rows use the width ratio too, which keeps the picture's proportions.
                const int sy0 = y * t.width / tileWidth,
                          sy1 = std::max(sy0 + 1, (y + 1) * t.width / tileWidth);
                unsigned sum[3] = {0, 0, 0}, count = 0;
                for (int sy = sy0; sy < sy1 && sy < t.height; ++sy)
                    for (int sx = sx0; sx < sx1 && sx < t.width; ++sx) {
                        const uint8_t* s = &t.rgba[(size_t(sy) * t.width + size_t(sx)) * 4];
                        for (int c = 0; c < 3; ++c) sum[c] += s[c];
                        ++count;
                    }
                // Below the end of a tile shorter than the cell no source pixel is found, so the
                // sheet's dark background stays and a division by zero is avoided.
                if (count)
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t(sum[c] / count);
            }
    }
    return sheet;
}

}  // namespace preview

/*
 * Replaces a stone that is being destroyed with loose StonePiece items. Update triggers Break once
 * both the break and destroy flags are set. Break picks picture sets from the stone's own resource
 * path, checks that their frames are loaded, then creates the pieces at the body's centre and
 * registers them in GameLayer::s_GameItems.
 */
#include "Stone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GameConstants.h"
#include "GameLayer.h"
#include "LevelProblem.h"
#include "StonePiece.h"
#include "Utils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

const std::string Stone::STONE_NAME_KEYWORD = "Stone";

namespace {

float RandomFraction() {
    return static_cast<float>(lrand48() / 2147483648.0);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The picture sets a stone's pieces come from, by the scenery its own picture belongs to.
std::vector<const std::vector<std::string>*> PieceSets(const std::string& path) {
    const bool garden = Contains(path, "SmallGarden");
    const bool station = Contains(path, "Station");
    if (garden)
        return {&StonePiece::s_smallGardenStationSharedResources, &StonePiece::s_smallGardenResources};
    if (station) return {&StonePiece::s_smallGardenStationSharedResources, &StonePiece::s_stationResources};
    if (Contains(path, "Sky")) return {&StonePiece::s_skyResources};
    return {};
}

}  // namespace

std::string Stone::getARandomResourceFromVector(const std::vector<std::string>& list, int count) {
    if (count <= 0 || list.empty()) return std::string();
    // With count 3, a draw of 0.7 gives int(2.1) = 2, the third entry. The largest draws round up
    // to 1 as a float and would give index 3; the clamp below keeps that, or a count beyond the
    // list, inside it.
    const int index = static_cast<int>(RandomFraction() * count);
    return list[static_cast<size_t>(std::min(index, static_cast<int>(list.size()) - 1))];
}

Stone::~Stone() = default;

void Stone::Update(float dt) {
    GameItem::Update(dt);
    // Deleted by the play layer right after this update: the pieces take its place now, while the
    // level is still in play.
    if (m_bShouldBreak && m_bShouldBeDestroyed) Break();
}

void Stone::Break() {
    if (m_bHasBroken) return;
    // Set before the early returns, so a stone that could not leave pieces does not try again on a
    // later update.
    m_bHasBroken = true;
    if (m_pBody == nullptr || GameLayer::s_ptrWorld == nullptr) return;

    const std::string& path = m_strItemResource;
    const std::vector<const std::vector<std::string>*> sets = PieceSets(path);
    if (sets.empty()) return;
    // Pieces only from the sheets this world has loaded: a stone of another scenery gets none.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // All frames are checked before any piece is made, so a single missing one means no pieces
    // rather than a partial set.
    for (const std::vector<std::string>* set : sets)
        for (const std::string& frame : *set)
            if (cache->spriteFrameByName(frame) == nullptr) {
                ReportLevelProblem(m_strItemName,
                                   "its broken pieces (\"%s\") are not in a loaded sheet; it leaves none",
                                   frame.c_str());
                return;
            }

    const bool gardenOrStation = Contains(path, "SmallGarden") || Contains(path, "Station");
    // A draw of 0.5 gives 5.5, cut to 5 pieces.
    const int count = static_cast<int>(RandomFraction() * 3.f + 4.f);
    const b2Vec2 centre = m_pBody->GetWorldCenter();
    for (int i = 0; i < count; ++i) {
        // Drawn afresh for each piece and normally 0 or 1. Piece 0 therefore takes a shared
        // picture, piece 1 does so about half the time, and later ones use the scenery's own set.
        const int k = static_cast<int>(2.f * RandomFraction());
        std::string picture;
        if (gardenOrStation && i <= k)
            picture = getARandomResourceFromVector(StonePiece::s_smallGardenStationSharedResources, 4);
        else if (Contains(path, "SmallGarden"))
            picture = getARandomResourceFromVector(StonePiece::s_smallGardenResources, 3);
        else if (Contains(path, "Station"))
            picture = getARandomResourceFromVector(StonePiece::s_stationResources, 3);
        else if (Contains(path, "Sky"))
            picture = getARandomResourceFromVector(StonePiece::s_skyResources, 4);
        engine::SpriteFrame* frame = picture.empty() ? nullptr : cache->spriteFrameByName(picture);
        if (frame == nullptr) continue;
        const engine::Size size = frame->getOriginalSize();

        PropMap piece;
        // The body's centre is in metres while item properties are in points, hence the factor.
        // All pieces start at this one spot, and their random start velocities spread them.
        piece["x"] = Utils::ftoa(centre.x * GameConstants::PTM_RATIO);
        piece["y"] = Utils::ftoa(centre.y * GameConstants::PTM_RATIO);
        piece["angle"] = Utils::ftoa(RandomFraction() * 360.f);
        piece["width"] = Utils::itoa(static_cast<int>(size.width));
        piece["height"] = Utils::itoa(static_cast<int>(size.height));
        piece["ItemZOrder"] = Utils::itoa(m_nZOrder);
        piece["WidthScaleRatio"] = Utils::ftoa(m_fWidthScaleRatio);
        piece["HeightScaleRatio"] = Utils::ftoa(m_fHeightScaleRatio);
        const std::string name = m_strItemName + "_" + StonePiece::STONEPIECE_TYPE + Utils::itoa(i);
        piece["ItemName"] = name;
        piece["ItemBodyType"] = "dynamic";
        piece["ItemResource"] = picture;
        piece["ItemDensity"] = "2";
        // Checked before the piece is allocated, so an existing entry is not overwritten and
        // nothing has to be freed.
        if (GameLayer::s_GameItems.count(name)) {
            ReportLevelProblem(m_strItemName,
                               "piece \"%s\" would take the name of an existing item; not made",
                               name.c_str());
            continue;
        }
        StonePiece* item = new StonePiece();
        item->Init(piece, m_pLayer);
        // The key has to be the local name, since StonePiece::Init resets the item's own name to
        // the bare type. The registry grows during a stone's Update, which a loop over it must
        // allow for.
        GameLayer::s_GameItems[name] = item;
    }
}

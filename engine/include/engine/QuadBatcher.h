#pragma once
// Orders one frame's quads into as few runs of one texture and blend mode as the picture allows.
// A quad may move back to join an earlier run of its texture and blend mode when it overlaps no quad
// drawn in between: quads that do not overlap cover no pixel in common, so the frame comes out
// exactly as if every quad were drawn in the order it was handed in. Screens that interleave
// pictures of several sheets (cards, counters, buttons) then take one run per sheet.
//
// Runs that follow each other with one blend mode then share a draw call that samples up to
// kMaxUnits textures, each quad naming its texture's unit: where pictures of several sheets truly
// overlap (a counter on a panel on a card), the order stays as handed in and still costs one call.
//
// Allocation-free once the frame sizes are reached: the vectors keep their capacity between frames.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class QuadBatcher {
public:
    // One run of quads of one key (a texture's identity) and blend mode.
    struct Run {
        uintptr_t key = 0;
        BlendMode blend = BlendMode::Premultiplied;
        size_t firstQuad = 0;  // into the ordered quads
        size_t quadCount = 0;
        unsigned unit = 0;  // the texture unit its draw samples it from (set by `group`)
    };

    // Consecutive runs of one blend mode drawn by one call.
    struct Draw {
        BlendMode blend = BlendMode::Premultiplied;
        size_t firstRun = 0, runCount = 0;
        size_t firstQuad = 0, quadCount = 0;
        uintptr_t keys[8] = {};  // by unit
        unsigned keyCount = 0;
    };

    // Texture units every GLES 2 fragment shader has.
    static constexpr unsigned kMaxUnits = 8;

    // How many runs back a quad looks for its own; beyond that it starts a new run. Keeps the cost
    // per quad bounded on frames with very many runs.
    static constexpr size_t kLookBack = 48;

    QuadBatcher();
    void clear();
    // Quads lying wholly outside this rectangle (design points) are dropped: nothing of them would
    // reach the screen. Without one, every quad is kept.
    void setCullRect(float minX, float minY, float maxX, float maxY);
    void add(uintptr_t key, BlendMode blend, const Quad* quads, size_t count);
    bool empty() const { return m_entries.empty(); }
    size_t quadCount() const { return m_entries.size(); }
    size_t runCount() const { return m_groups.size(); }

    // Adds the keys (with blend modes) of the runs not yet in `seen`; returns how many it added.
    size_t collectKeys(std::vector<std::pair<uintptr_t, BlendMode>>& seen) const;

    // The quads run by run, and the runs in drawing order. Leaves the batcher as it was.
    void build(std::vector<Quad>& ordered, std::vector<Run>& runs) const;
    // The runs alone, as `build` would give them.
    void buildRuns(std::vector<Run>& runs) const;

    // Groups consecutive runs of one blend mode into draws of at most `units` (1 .. kMaxUnits)
    // different keys, and gives each run its unit within its draw.
    static void group(std::vector<Run>& runs, unsigned units, std::vector<Draw>& draws);
    // The draw calls this frame's quads take so far, `units` textures to a call.
    size_t countDrawCalls(unsigned units, size_t maxQuads) const;
    // The draw calls a draw takes with at most `maxQuads` quads per call.
    static size_t callsOf(const Draw& draw, size_t maxQuads) {
        return maxQuads == 0 ? 0 : (draw.quadCount + maxQuads - 1) / maxQuads;
    }

private:
    struct Box {
        float minX, minY, maxX, maxY;
    };
    struct Entry {
        Quad quad;
        Box box;
        int32_t next;  // the next quad of the same run, -1 at its end
    };
    struct Group {
        uintptr_t key;
        BlendMode blend;
        Box box;  // around every quad of the run
        int32_t head, tail;
        size_t count;
    };

    bool overlapsAnyQuadOf(const Group& group, const Box& box) const;

    bool m_culling = false;
    Box m_cull{0.f, 0.f, 0.f, 0.f};
    std::vector<Entry> m_entries;
    std::vector<Group> m_groups;
    mutable std::vector<Run> m_countRuns;  // room for countDrawCalls
    mutable std::vector<Draw> m_countDraws;
};

}  // namespace engine

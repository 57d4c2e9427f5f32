/*
 * Reorders textured quads so that those sharing a key and blend mode end up next to each other,
 * without changing what overlapping quads look like. Quads enter through add, which drops
 * off-screen ones and links the rest into groups, kept as index lists through one entry array.
 * build flattens the groups into an ordered quad array plus runs, and group then packs
 * neighbouring runs into draws that use several texture units. clear starts a new collection.
 */
#include "engine/QuadBatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Strict: quads that only share an edge cover no pixel centre in common.
template <class A, class B>
bool overlap(const A& a, const B& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

}  // namespace

QuadBatcher::QuadBatcher() {
    m_entries.reserve(1024);
    m_groups.reserve(64);
    m_countRuns.reserve(64);
    m_countDraws.reserve(16);
}

// Groups hold indices into the entry array, so the two must be emptied together. The cull
// rectangle survives.
void QuadBatcher::clear() {
    m_entries.clear();
    m_groups.clear();
}

// An empty or inverted rectangle, or one with a bound that is not a number, fails these
// comparisons and turns culling off.
void QuadBatcher::setCullRect(float minX, float minY, float maxX, float maxY) {
    m_culling = minX < maxX && minY < maxY;
    m_cull = Box{minX, minY, maxX, maxY};
}

bool QuadBatcher::overlapsAnyQuadOf(const Group& group, const Box& box) const {
    // The group's box is the union of its quads' boxes and may span empty gaps, so a hit here
    // still needs the walk through the individual quads.
    if (!overlap(group.box, box)) return false;
    for (int32_t i = group.head; i >= 0; i = m_entries[size_t(i)].next)
        if (overlap(m_entries[size_t(i)].box, box)) return true;
    return false;
}

void QuadBatcher::add(uintptr_t key, BlendMode blend, const Quad* quads, size_t count) {
    if (!quads) return;
    for (size_t q = 0; q < count; ++q) {
        const Quad& quad = quads[q];
        Box box{std::min({quad.bl.position.x, quad.br.position.x, quad.tl.position.x, quad.tr.position.x}),
                std::min({quad.bl.position.y, quad.br.position.y, quad.tl.position.y, quad.tr.position.y}),
                std::max({quad.bl.position.x, quad.br.position.x, quad.tl.position.x, quad.tr.position.x}),
                std::max({quad.bl.position.y, quad.br.position.y, quad.tl.position.y, quad.tr.position.y})};
        // A quad with a corner that is not a number could be anywhere: it never moves.
        bool finite = true;
        for (const V2F_C4B_T2F* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr})
            finite = finite && std::isfinite(v->position.x) && std::isfinite(v->position.y);
        if (!finite) {
            const float inf = std::numeric_limits<float>::infinity();
            box = Box{-inf, -inf, inf, inf};  // overlaps every quad, so nothing moves past it either
        }
        // Touching the edge is not on screen either; a box that is not a number is kept.
        if (finite && m_culling && !overlap(box, m_cull)) continue;

        Group* target = nullptr;
        // Limits the search to the newest kLookBack groups; the test keeps the unsigned
        // subtraction from wrapping. With 10 groups and a look-back of 4, stop would be 6 and
        // groups 9 down to 6 are tried.
        const size_t stop = m_groups.size() > kLookBack ? m_groups.size() - kLookBack : 0;
        for (size_t g = m_groups.size(); g > stop; --g) {
            Group& group = m_groups[g - 1];
            // Tested before the overlap: a quad joining this group goes at its end, so it still
            // draws after the members it covers.
            if (group.key == key && group.blend == blend) {
                target = &group;
                break;
            }
            // Going further back would draw this quad before a group it overlaps and swap which
            // one is on top.
            if (overlapsAnyQuadOf(group, box)) break;
        }

        const int32_t index = int32_t(m_entries.size());
        m_entries.push_back(Entry{quad, box, -1});
        if (!target) {
            m_groups.push_back(Group{key, blend, box, index, index, 1});
            continue;
        }
        // The list is linked by index because push_back may move the entries in memory.
        m_entries[size_t(target->tail)].next = index;
        target->tail = index;
        ++target->count;
        target->box.minX = std::min(target->box.minX, box.minX);
        target->box.minY = std::min(target->box.minY, box.minY);
        target->box.maxX = std::max(target->box.maxX, box.maxX);
        target->box.maxY = std::max(target->box.maxY, box.maxY);
    }
}

// Appends to seen without clearing it, so passing the same vector to several batchers counts a
// shared pair once.
size_t QuadBatcher::collectKeys(std::vector<std::pair<uintptr_t, BlendMode>>& seen) const {
    size_t added = 0;
    for (const Group& group : m_groups) {
        std::pair<uintptr_t, BlendMode> k{group.key, group.blend};
        if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
        seen.push_back(k);
        ++added;
    }
    return added;
}

void QuadBatcher::build(std::vector<Quad>& ordered, std::vector<Run>& runs) const {
    ordered.clear();
    runs.clear();
    for (const Group& group : m_groups) {
        runs.push_back(Run{group.key, group.blend, ordered.size(), group.count});
        for (int32_t i = group.head; i >= 0; i = m_entries[size_t(i)].next)
            ordered.push_back(m_entries[size_t(i)].quad);
    }
}

void QuadBatcher::buildRuns(std::vector<Run>& runs) const {
    runs.clear();
    size_t first = 0;
    for (const Group& group : m_groups) {
        runs.push_back(Run{group.key, group.blend, first, group.count});
        // Gives the offsets build would produce without copying quads: groups of 3 and 2 quads
        // start at 0 and 3.
        first += group.count;
    }
}

size_t QuadBatcher::countDrawCalls(unsigned units, size_t maxQuads) const {
    buildRuns(m_countRuns);
    group(m_countRuns, units, m_countDraws);
    size_t calls = 0;
    for (const Draw& draw : m_countDraws) calls += callsOf(draw, maxQuads);
    return calls;
}

void QuadBatcher::group(std::vector<Run>& runs, unsigned units, std::vector<Draw>& draws) {
    draws.clear();
    units = std::clamp(units, 1u, kMaxUnits);
    for (size_t r = 0; r < runs.size(); ++r) {
        Run& run = runs[r];
        Draw* draw = draws.empty() ? nullptr : &draws.back();
        unsigned unit = 0;
        if (draw && draw->blend == run.blend) {
            while (unit < draw->keyCount && draw->keys[unit] != run.key) ++unit;
            // With 2 units and runs A, B, A, C of one blend, the second A reuses unit 0, while C
            // finds both units taken and opens a new draw at unit 0.
            if (unit == draw->keyCount && unit == units) draw = nullptr;  // every unit is taken
        } else {
            draw = nullptr;
        }
        if (!draw) {
            draws.push_back(Draw{run.blend, r, 0, run.firstQuad, 0, {}, 0});
            draw = &draws.back();
            unit = 0;
        }
        if (unit == draw->keyCount) draw->keys[draw->keyCount++] = run.key;
        run.unit = unit;
        ++draw->runCount;
        draw->quadCount += run.quadCount;
    }
}

}  // namespace engine

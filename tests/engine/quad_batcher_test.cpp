// The batcher's runs: quads join an earlier run of their texture only over quads they do not
// overlap, and quads wholly off the screen are dropped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/QuadBatcher.h"

using namespace engine;

namespace {

Quad box(float x0, float y0, float x1, float y1) {
    Quad q;
    q.bl.position = {x0, y0};
    q.br.position = {x1, y0};
    q.tl.position = {x0, y1};
    q.tr.position = {x1, y1};
    return q;
}

// One letter per quad: the texture key; each quad is a 10-point square at its x.
struct Case {
    const char* name;
    const char* keys;
    std::vector<float> xs;
    std::string runs;  // the keys of the runs in drawing order
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class QuadBatcherTest : public ::testing::TestWithParam<Case> {};

TEST_P(QuadBatcherTest, RunsAreAsFewAsThePictureAllows) {
    const Case& c = GetParam();
    QuadBatcher batcher;
    for (size_t i = 0; c.keys[i]; ++i) {
        Quad q = box(c.xs[i], 0, c.xs[i] + 10, 10);
        batcher.add(uintptr_t(c.keys[i]), BlendMode::Premultiplied, &q, 1);
    }
    std::vector<Quad> ordered;
    std::vector<QuadBatcher::Run> runs;
    batcher.build(ordered, runs);
    std::string got;
    for (const QuadBatcher::Run& r : runs) got += char(r.key);
    EXPECT_EQ(got, c.runs);
    EXPECT_EQ(ordered.size(), std::string(c.keys).size());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, QuadBatcherTest,
    ::testing::Values(Case{"apart_merge", "abab", {0, 20, 40, 60}, "ab"},
                      Case{"overlap_keeps_order", "abab", {0, 5, 10, 15}, "abab"},
                      Case{"edge_to_edge_is_apart", "aba", {0, 10, 20}, "ab"},
                      Case{"blocked_by_an_overlap_in_between", "abca", {0, 30, 52, 45}, "abca"},
                      Case{"joins_past_a_run_it_misses", "abcb", {0, 20, 40, 0}, "abc"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(QuadBatcher, BlendModesAreRunsOfTheirOwn) {
    QuadBatcher batcher;
    Quad a = box(0, 0, 10, 10), b = box(50, 0, 60, 10);
    batcher.add(1, BlendMode::Premultiplied, &a, 1);
    batcher.add(1, BlendMode::Additive, &b, 1);
    EXPECT_EQ(batcher.runCount(), 2u);
}

TEST(QuadBatcher, QuadsOffTheScreenAreDroppedAndNotANumberIsKept) {
    QuadBatcher batcher;
    batcher.setCullRect(0, 0, 800, 480);
    Quad quads[] = {box(-20, 0, -5, 10), box(-5, 0, 5, 10), box(800, 0, 810, 10), box(0, 480, 10, 490),
                    box(790, 470, 900, 900)};
    batcher.add(1, BlendMode::Premultiplied, quads, 5);
    EXPECT_EQ(batcher.quadCount(), 2u);  // the one across the left edge and the one at the corner
    Quad nan = box(0, 0, 10, 10);
    nan.bl.position.x = 0.f / 0.f;
    batcher.add(2, BlendMode::Premultiplied, &nan, 1);
    Quad later = box(700, 0, 710, 10);
    batcher.add(1, BlendMode::Premultiplied, &later, 1);
    EXPECT_EQ(batcher.quadCount(), 4u);
    EXPECT_EQ(batcher.runCount(), 3u);  // a quad that is not a number blocks every move past it
}

}  // namespace

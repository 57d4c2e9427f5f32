// Firing a ragdoll allocates nothing: every ragdoll, part, sprite, body, joint and dot exists before
// the first shot, and a flight only moves them. Counted with a replacement of the global operator
// new for the whole process; only the counted stretch is looked at.

#include <atomic>
#include <cstdlib>
#include <new>

#include "GameStatus.h"
#include "core_act_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define TA2_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TA2_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(TA2_ADDRESS_SANITIZER)
// Under AddressSanitizer some allocations of the C++ runtime still reach the sanitizer's own
// operator new and come back here to be freed; that pairing is harmless for this count.
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// GCC sees the malloc of the operator new above inlined into callers and takes the free below for
// a mismatch; the pair is this file's own and matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace core_test;

class RagdollAllocationTest : public CoreActFixture {
protected:
    template <typename F>
    static long Allocations(F&& f) {
        g_allocations = 0;
        g_counting = true;
        f();
        g_counting = false;
        return g_allocations;
    }
};

TEST_F(RagdollAllocationTest, AShotAndItsFlightAllocateNothing) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    // The counter sees what the game allocates.
    static std::string* volatile sink = nullptr;
    EXPECT_GT(Allocations([] { sink = new std::string(100, 'x'); }), 0);
    delete sink;
    // Sound is the audio backend's business; the game's part of a shot is counted here.
    GameStatus::s_PlaySound = false;
    Cannon* cannon = Cannon::GetActiveCannon();
    const engine::Vec2 pivot = cannon->GetJointPoint();
    // Every slot gets used, and recycled, by these shots; every kind's pool too.
    const int kinds[] = {RAGDOLL_KIND_NORMAL, RAGDOLL_KIND_FIRE, RAGDOLL_KIND_ICE, RAGDOLL_KIND_HEAVY};
    for (int shot = 0; shot < 12; ++shot) {
        cannon->m_nRagdollKind = kinds[shot % 4];
        const engine::Vec2 aim = pivot + engine::Vec2(60.f + 10.f * shot, 150.f);
        bool fired = false;
        EXPECT_EQ(Allocations([&] { fired = RagdollManager::ShootARagdoll(aim); }), 0) << "shot " << shot;
        ASSERT_TRUE(fired);
        Ragdoll* ragdoll = RagdollManager::s_ActiveRagdolls[RagdollManager::s_nCurrentRagdollIndex];
        EXPECT_EQ(Allocations([&] {
                      for (int frame = 0; frame < 20; ++frame) ragdoll->Update(1.f / 60.f);
                  }),
                  0)
            << "flight of shot " << shot;
    }
}

// The whole frame, as the player plays it: waiting frames, then a tap that turns the cannon, fires
// and flies, allocate nothing. The host's queue of touches is filled before counting.
TEST_F(RagdollAllocationTest, SteadyFramesAndATapToAFlightAllocateNothing) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    GameStatus::s_PlaySound = false;
    Frames(30);
    EXPECT_EQ(Allocations([] { Frames(60); }), 0) << "steady frames";

    for (int shot = 0; shot < 3; ++shot) {
        const engine::Vec2 pixel(420.f + 40.f * shot, 200.f);  // window pixels, y down
        director()->queueTouches(static_cast<int>(engine::TouchPhase::Began), {1}, {pixel});
        director()->queueTouches(static_cast<int>(engine::TouchPhase::Ended), {1}, {pixel});
        const int before = GameStatus::s_CurrentLevelRagdollNum;
        EXPECT_EQ(Allocations([] { Frames(120); }), 0) << "tap to flight, shot " << shot;
        EXPECT_EQ(GameStatus::s_CurrentLevelRagdollNum, before + 1) << "the tap fired";
    }
}

// The pass makes the win dialog, which is new nodes and actions: its allocations are counted so
// that the frame the player waits for stays as small as it is now.
// What the dialog's nodes, actions and texts take today (237 when it was first counted).
constexpr long kPassAllocations = 181;

TEST_F(RagdollAllocationTest, TheLevelPassAllocatesOnlyItsDialog) {
    ASSERT_NE(PlayBasicLevel(), nullptr);
    GameStatus::s_PlaySound = false;
    Frames(30);
    GameLayer::s_bHasRagdollTouchedApple = true;
    const long pass = Allocations([] { Frames(1); });
    EXPECT_EQ(GameStatus::s_CurrentLevelGetStars, 3);  // no shot fired: it counts as passed in none
    EXPECT_LE(pass, kPassAllocations) << "the level pass allocates more than it did";
}

}  // namespace

/*
 * Pins down the ownership rules of reference-counted objects: manual retain and release, the
 * shared autorelease pool, and the RefPtr holder. Objects add to a counter owned by the test when
 * they are destroyed, so each step can show whether an object is still alive. Tests that use the
 * pool drain it first, so that earlier leftovers cannot affect them.
 */
#include <engine/Ref.h>
#include <gtest/gtest.h>

namespace {

using engine::AutoreleasePool;
using engine::Ref;
using engine::RefPtr;

class Tracked : public Ref {
public:
    // The counter must outlive the object, since the destructor writes to it.
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }

private:
    int* m_deaths;
};

// Autoreleases a fresh object from its destructor, as a node tearing down may do.
class Spawner : public Ref {
public:
    Spawner(int* deaths, Ref** spawned) : m_deaths(deaths), m_spawned(spawned) {}
    // Runs while the pool is being drained, so the pool gains an entry in the middle of its own
    // walk. The spawned object's address goes out through `m_spawned`.
    ~Spawner() override { *m_spawned = (new Tracked(m_deaths))->autorelease(); }

private:
    int* m_deaths;
    Ref** m_spawned;
};

TEST(RefTest, ReleaseDeletesWhenTheLastReferenceGoes) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->retain();
    t->release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, AutoreleasedObjectLivesUntilTheDrainAndLongerWhenHeld) {
    AutoreleasePool::shared().drain();
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    t->autorelease();
    EXPECT_TRUE(AutoreleasePool::shared().contains(t));
    RefPtr<Tracked> holder(t);
    // Autoreleasing hands over the creator's reference without adding one: the count stays 1, and
    // the holder makes it 2. The drain then gives up the pool's share.
    EXPECT_EQ(t->getReferenceCount(), 2u);

    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(AutoreleasePool::shared().contains(t));
    EXPECT_EQ(t->getReferenceCount(), 1u);

    holder.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, DrainReleasesOncePerAutorelease) {
    AutoreleasePool::shared().drain();
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    t->retain();  // two references, both handed to the pool
    // The pool keeps one entry per call, not per object, so both references are released by a
    // single drain.
    t->autorelease();
    t->autorelease();
    Tracked* other = new Tracked(&deaths);
    other->autorelease();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 2);
    AutoreleasePool::shared().drain();  // nothing left: no second release of anything
    EXPECT_EQ(deaths, 2);
}

TEST(RefTest, ObjectsAutoreleasedDuringTheDrainWaitForTheNextOne) {
    AutoreleasePool::shared().drain();
    int deaths = 0;
    Ref* spawned = nullptr;
    (new Spawner(&deaths, &spawned))->autorelease();
    AutoreleasePool::shared().drain();
    ASSERT_NE(spawned, nullptr);
    // The Spawner itself is not counted, so zero means that the object it spawned has survived
    // this drain.
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(AutoreleasePool::shared().contains(spawned));
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, RefPtrCopiesRetainAndMovesDoNot) {
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    {
        RefPtr<Tracked> a(t);
        t->release();  // the creator's reference; `a` now owns the object alone
        EXPECT_EQ(t->getReferenceCount(), 1u);
        RefPtr<Tracked> b = a;
        EXPECT_EQ(t->getReferenceCount(), 2u);
        // The move takes over b's reference and leaves b empty, so the count stays at 2, held by
        // `a` and `c`.
        RefPtr<Tracked> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(t->getReferenceCount(), 2u);
        EXPECT_TRUE(c == a);
        a = c;  // self-equal assignment keeps the count
        EXPECT_EQ(t->getReferenceCount(), 2u);
    }
    // Leaving the block releases both remaining holders, and the object dies exactly once.
    EXPECT_EQ(deaths, 1);
}

}  // namespace

#pragma once
// Helpers for the scene-graph, scheduler, touch and director tests: a clean Director at 800 x 480
// with the null renderer, and nodes that write what happens to them into a shared journal.

#include <engine/Director.h>
#include <engine/Node.h>
#include <engine/Renderer.h>
#include <engine/Scene.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scene_test {

using Journal = std::vector<std::string>;

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* d = engine::Director::getInstance();
        d->reset();
        d->setRenderer(nullptr);  // the null renderer
        d->setFixedDeltaTime(0.f);
        d->setFrameSize(800, 480);
        d->setDesignResolutionSize(800, 480, engine::ResolutionPolicy::NoBorder);
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    // Outlives TearDown, where the Director's reset lets the last scene leave (and write here).
    Journal journal;

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }
};

// Records lifecycle, updates and draws as "name:event".
template <typename Base>
class Journaled : public Base {
public:
    Journaled(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {
        Base::init();
    }
    void onEnter() override {
        note("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Base::onEnterTransitionDidFinish();
    }
    void onExit() override {
        note("exit");
        Base::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Base::cleanup();
    }
    void update(float dt) override {
        (void)dt;
        note("update");
    }
    void draw(engine::Renderer& r, const engine::AffineTransform& t, uint8_t opacity) override {
        note("draw");
        m_drawnOpacity = opacity;
        Base::draw(r, t, opacity);
    }
    void note(const std::string& what) {
        if (m_journal) m_journal->push_back(m_name + ":" + what);
    }
    uint8_t drawnOpacity() const { return m_drawnOpacity; }

private:
    Journal* m_journal;
    std::string m_name;
    uint8_t m_drawnOpacity = 0;
};

using JNode = Journaled<engine::Node>;
using JScene = Journaled<engine::Scene>;

template <typename T, typename... Args>
T* make(Args&&... args) {
    T* t = new T(std::forward<Args>(args)...);
    t->autorelease();
    return t;
}

// Only the entries of the journal that start with `prefix`.
inline Journal only(const Journal& journal, const std::string& prefix) {
    Journal out;
    for (const std::string& e : journal) {
        if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
    }
    return out;
}

}  // namespace scene_test

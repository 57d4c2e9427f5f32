// Menus on the real Director: the selected picture shows while pressed, release inside activates,
// release outside or a cancelled touch does not, moving out and back in, swallowing at -128, and a
// menu driven by another layer's handler the way the game's dialogs do it.

#include <engine/Director.h>
#include <engine/Menu.h>
#include <engine/Ref.h>
#include <engine/Renderer.h>
#include <engine/Scene.h>
#include <engine/Sprite.h>
#include <engine/Texture2D.h>
#include <engine/Touch.h>
#include <gtest/gtest.h>

#include <memory>

#include "sprites_support.h"

using namespace engine;

namespace {

// A targeted layer that records the touches that reach it.
class RecordingLayer : public Layer {
public:
    static RecordingLayer* create(int priority) {
        RecordingLayer* layer = new RecordingLayer();
        layer->init();
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// A modal dialog: claims every touch at -150 and passes it on to its menu.
class DialogLayer : public Layer {
public:
    static DialogLayer* create(Menu* menu) {
        DialogLayer* layer = new DialogLayer();
        layer->init();
        layer->m_menu = menu;
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(-150);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch* touch) override {
        if (!m_menuTouched) m_menuTouched = m_menu->onTouchBegan(touch);
        return true;
    }
    void onTouchMoved(Touch* touch) override {
        if (m_menuTouched) m_menu->onTouchMoved(touch);
    }
    void onTouchEnded(Touch* touch) override {
        if (m_menuTouched) m_menu->onTouchEnded(touch);
        m_menuTouched = false;
    }
    void onTouchCancelled(Touch* touch) override {
        if (m_menuTouched) m_menu->onTouchCancelled(touch);
        m_menuTouched = false;
    }
    Menu* m_menu = nullptr;
    bool m_menuTouched = false;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
        director->setRenderer(std::make_unique<NullRenderer>());
        director->setFrameSize(800, 480);
        director->setDesignResolutionSize(800, 480, ResolutionPolicy::ShowAll);
        std::vector<uint8_t> pixels = sprites_test::gradient(40, 40);
        texture.reset(Texture2D::createWithRGBA(40, 40, pixels.data()));

        scene = Scene::create();
        menu = Menu::create();
        normal = Sprite::createWithTexture(texture.get());
        pressed = Sprite::createWithTexture(texture.get());
        item = MenuItemSprite::create(normal, pressed, [this](Ref* sender) {
            ++activations;
            lastSender = sender;
        });
        item->setPosition(100, 100);  // covers 80..120 both ways
        menu->addChild(item);
        scene->addChild(menu);
    }
    void TearDown() override {
        director->reset();
        AutoreleasePool::shared().drain();
    }
    void start() {
        director->runWithScene(scene);
        director->mainLoop(1.f / 60);
    }
    // Design points (y up) to surface pixels (y down) for the host-side queue.
    void touch(TouchPhase phase, float x, float y, int id = 1) {
        director->queueTouches(int(phase), {id}, {Vec2(x, 480 - y)});
        director->mainLoop(1.f / 60);
    }
    // A finger down and up again at one point, a frame each.
    void tap(float x, float y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }

    Director* director = nullptr;
    RefPtr<Texture2D> texture;
    Scene* scene = nullptr;
    Menu* menu = nullptr;
    Sprite* normal = nullptr;
    Sprite* pressed = nullptr;
    MenuItemSprite* item = nullptr;
    int activations = 0;
    Ref* lastSender = nullptr;
};

}  // namespace

TEST_F(MenuTest, PressedPictureShowsAndReleaseInsideActivates) {
    start();
    EXPECT_EQ(item->getContentSize(), Size(40, 40));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    touch(TouchPhase::Began, 110, 90);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(activations, 0);

    touch(TouchPhase::Ended, 112, 91);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(lastSender, item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
}

TEST_F(MenuTest, MovingOutUnselectsBackInReselectsReleaseOutsideDoesNothing) {
    start();
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 200, 100);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    touch(TouchPhase::Moved, 101, 101);
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Moved, 300, 300);
    touch(TouchPhase::Ended, 300, 300);
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(menu->isTrackingTouch());

    // Ending outside without a move in between does not fire either.
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, ClaimsAndSwallowsOnlyTouchesOnItsItems) {
    RecordingLayer* below = RecordingLayer::create(0);
    scene->addChild(below);
    start();
    tap(100, 100);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(below->began, 0);  // swallowed at -128

    tap(400, 400);
    EXPECT_EQ(below->began, 1);

    // Disabled items and hidden menus claim nothing.
    item->setEnabled(false);
    tap(100, 100);
    item->setEnabled(true);
    menu->setVisible(false);
    tap(100, 100);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(below->began, 3);
}

TEST_F(MenuTest, DrivenByAnotherLayersHandler) {
    DialogLayer* dialog = DialogLayer::create(menu);
    RecordingLayer* below = RecordingLayer::create(0);
    scene->addChild(below);
    scene->addChild(dialog);
    start();

    touch(TouchPhase::Began, 100, 100);
    EXPECT_TRUE(dialog->m_menuTouched);
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Moved, 105, 95);
    touch(TouchPhase::Ended, 105, 95);
    EXPECT_EQ(activations, 1);

    // A cancelled touch unselects without firing.
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Cancelled, 100, 100);
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(menu->isTrackingTouch());

    // A miss is still claimed by the dialog: nothing below sees it.
    tap(500, 400);
    EXPECT_FALSE(dialog->m_menuTouched);
    EXPECT_EQ(below->began, 0);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item->setCallback([this](Ref*) {
        ++activations;
        menu->removeFromParentAndCleanup(true);
    });
    start();
    tap(100, 100);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tap(100, 100);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ItemsAreHitThroughRotationAndScaleAndAligned) {
    MenuItem* small = MenuItem::create([this](Ref*) { activations += 10; });
    small->setContentSize(Size(20, 10));
    small->setPosition(300, 300);
    small->setRotation(90);  // now 10 wide and 20 high on screen
    menu->addChild(small);
    start();
    tap(304, 308);
    EXPECT_EQ(activations, 10);
    tap(308, 304);
    EXPECT_EQ(activations, 10);

    small->setScale(0.f);  // scaled to nothing: no area at all
    tap(300, 300);
    EXPECT_EQ(activations, 10);

    RefPtr<Menu> column(Menu::create());
    MenuItem* a = MenuItem::create();
    MenuItem* b = MenuItem::create();
    a->setContentSize(Size(50, 20));
    b->setContentSize(Size(30, 40));
    column->addChild(a);
    column->addChild(b);
    column->alignItemsVertically(10);
    EXPECT_EQ(a->getPosition(), Vec2(0, 25));
    EXPECT_EQ(b->getPosition(), Vec2(0, -15));
    column->alignItemsHorizontally(10);
    EXPECT_EQ(a->getPosition(), Vec2(-20, 0));
    EXPECT_EQ(b->getPosition(), Vec2(30, 0));
}

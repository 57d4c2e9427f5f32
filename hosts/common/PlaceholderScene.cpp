// The scene a host shows until the game is started from it: a few pictures drawn in code, so that
// windows and screenshots show the renderer at work (textures, tint, opacity, rotation, scale,
// nine-slice and additive blending) and scripted taps have something to move.

#include <cmath>
#include <vector>

#include "HostRuntime.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace host {

using namespace engine;

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

template <typename F>
Texture2D* paint(int w, int h, F colorAt) {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = colorAt(x, y);
            uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture2D::createWithRGBA(w, h, pixels.data());
}

// Alpha of a disc of radius r around the picture's centre, with a one-pixel soft edge.
float discCoverage(int x, int y, float size, float r) {
    float dx = float(x) + 0.5f - size * 0.5f, dy = float(y) + 0.5f - size * 0.5f;
    float d = std::sqrt(dx * dx + dy * dy);
    return std::fmin(1.f, std::fmax(0.f, r - d + 0.5f));
}

Texture2D* checkerTexture() {
    return paint(64, 64, [](int x, int y) {
        bool dark = ((x / 16) + (y / 16)) % 2 == 0;
        // A bright corner at the top-left shows which way up the picture is.
        if (x < 16 && y < 16) return Rgba{250, 210, 60, 255};
        return dark ? Rgba{60, 170, 90, 255} : Rgba{230, 240, 230, 255};
    });
}

Texture2D* discTexture() {
    return paint(64, 64, [](int x, int y) {
        float a = discCoverage(x, y, 64.f, 30.f);
        return Rgba{255, 255, 255, uint8_t(std::lround(a * 255.f))};
    });
}

Texture2D* ringTexture() {
    return paint(48, 48, [](int x, int y) {
        float outer = discCoverage(x, y, 48.f, 22.f), inner = discCoverage(x, y, 48.f, 15.f);
        float a = std::fmax(0.f, outer - inner);
        return Rgba{255, 80, 60, uint8_t(std::lround(a * 255.f))};
    });
}

Texture2D* panelTexture() {
    // Rounded corners (radius 10) around a flat middle: nine-slice material.
    return paint(32, 32, [](int x, int y) {
        auto corner = [](int v) { return v < 10 ? 10 - v : (v > 21 ? v - 21 : 0); };
        int cx = corner(x), cy = corner(y);
        float d = std::sqrt(float(cx * cx + cy * cy));
        float a = std::fmin(1.f, std::fmax(0.f, 10.5f - d));
        bool border = x < 3 || y < 3 || x > 28 || y > 28 || d > 7.5f;
        Rgba c = border ? Rgba{250, 250, 255, 255} : Rgba{70, 90, 150, 220};
        c.a = uint8_t(std::lround(a * c.a));
        return c;
    });
}

class PlaceholderLayer : public LayerColor {
public:
    static PlaceholderLayer* create() {
        auto* layer = new PlaceholderLayer();
        Size win = Director::getInstance()->getWinSize();
        layer->initWithColor(Color4B(34, 48, 74, 255), win.width, win.height);
        layer->build(win);
        layer->autorelease();
        return layer;
    }

    bool onTouchBegan(Touch* touch) override {
        m_marker->setPosition(touch->getLocation());
        m_marker->setVisible(true);
        return true;
    }
    void onTouchMoved(Touch* touch) override { m_marker->setPosition(touch->getLocation()); }
    void onBackKey() override { Director::getInstance()->end(); }

private:
    void build(const Size& win) {
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);

        auto* panel = new Scale9Sprite();
        panel->autorelease();
        if (panel->initWithTexture(panelTexture(), Rect(0, 0, 32, 32), false, Rect(10, 10, 12, 12))) {
            panel->setPreferredSize(Size(win.width - 120.f, 150.f));
            panel->setPosition(win.width * 0.5f, 105.f);
            addChild(panel);
        }

        Sprite* checker = Sprite::createWithTexture(checkerTexture());
        checker->setPosition(140.f, 330.f);
        checker->setScale(1.6f);
        checker->runAction(RepeatForever::create(RotateBy::create(6.f, 360.f)));
        addChild(checker);

        // Discs in a row: tints, falling opacity, and one drawn additively.
        Texture2D* disc = discTexture();
        const Color3B tints[] = {
            {255, 90, 90}, {255, 200, 60}, {90, 220, 120}, {80, 160, 255}, {200, 120, 255}};
        for (int i = 0; i < 5; ++i) {
            Sprite* s = Sprite::createWithTexture(disc);
            s->setColor(tints[i]);
            s->setOpacity(uint8_t(255 - i * 40));
            s->setPosition(300.f + float(i) * 90.f, 330.f);
            if (i == 4) s->setBlendMode(BlendMode::Additive);
            s->runAction(
                RepeatForever::create(Sequence::create(ScaleTo::create(0.6f + 0.1f * float(i), 1.25f),
                                                       ScaleTo::create(0.6f + 0.1f * float(i), 1.f))));
            addChild(s);
        }

        // Small discs along the panel: one texture, one draw call.
        for (int i = 0; i < 24; ++i) {
            Sprite* s = Sprite::createWithTexture(disc);
            s->setScale(0.3f);
            s->setColor(Color3B(255, 255, 255));
            s->setPosition(90.f + float(i) * 27.f, 105.f + 30.f * std::sin(float(i) * 0.6f));
            addChild(s);
        }

        m_marker = Sprite::createWithTexture(ringTexture());
        m_marker->setVisible(false);
        addChild(m_marker, 10);
    }

    Sprite* m_marker = nullptr;  // a child
};

}  // namespace

Scene* createPlaceholderScene() {
    Scene* scene = Scene::create();
    scene->addChild(PlaceholderLayer::create());
    return scene;
}

}  // namespace host

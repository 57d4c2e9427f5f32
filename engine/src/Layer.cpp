/*
 * Lets layers receive touches and the back key while they run, draws a plain coloured rectangle,
 * and hands the back key to the registered layers. The touch and keypad setters just store their
 * values while a layer is not running; onEnter registers what is enabled and onExit takes it out
 * again. m_registered records that touch registration is in force, so that a changed setting can
 * be applied by registering anew. The keypad list does not retain its layers, so a layer must
 * leave it before it is destroyed.
 */
#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {

// ---- Layer ----

Layer* Layer::create() {
    Layer* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

Layer::~Layer() {
    // Normally onExit has unregistered; a layer that never left cleanly must not stay reachable.
    unregisterTouch();
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (m_touchMode == TouchMode::OneByOne) {
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    } else {
        dispatcher->addMultiTouchDelegate(this, m_touchPriority);
    }
}

void Layer::unregisterTouch() {
    // An override of registerWithTouchDispatcher may have registered either interface: drop both.
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // The layer carries both delegate interfaces, so the casts name which one is meant.
    dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher->removeDelegate(static_cast<MultiTouchDelegate*>(this));
    m_registered = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // While the layer is not running the flag is just stored; onEnter reads it and registers.
    if (!m_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
        // The caller sets the flag, so an override of registerWithTouchDispatcher need not know
        // about it.
        m_registered = true;
    } else if (m_registered) {
        unregisterTouch();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    // The dispatcher was given the old mode at registration, so the layer has to be removed and
    // added again. unregisterTouch clears m_registered, which is why it is set once more.
    if (m_registered) {
        unregisterTouch();
        registerWithTouchDispatcher();
        m_registered = true;
    }
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    if (m_registered) {
        unregisterTouch();
        registerWithTouchDispatcher();
        m_registered = true;
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    // The flag is passed on in OneByOne mode; in the other mode it is kept for a later
    // setTouchMode.
    if (m_registered) {
        unregisterTouch();
        registerWithTouchDispatcher();
        m_registered = true;
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
    if (enabled) {
        keypad->addDelegate(this);
    } else {
        keypad->removeDelegate(this);
    }
}

// Registration comes before Node::onEnter, so a layer that registers during that call stands later
// in the keypad list and gets the back key first.
void Layer::onEnter() {
    if (m_touchEnabled) {
        registerWithTouchDispatcher();
        m_registered = true;
    }
    if (m_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (m_registered) unregisterTouch();
    if (m_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

// ---- LayerColor ----

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Layer::init sets the window's size, so it must run before the given size is stored. The
    // alpha becomes the node's opacity rather than part of its colour.
    Layer::init();
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) {
    if (drawnOpacity == 0) return;
    // Premultiplied like every texture, so the default blend mode applies.
    auto premultiply = [drawnOpacity](uint8_t c) {
        // Adding 127 rounds to the nearest value instead of down: 100 at opacity 129 is 12900 /
        // 255 = 50.6 and gives 51.
        return static_cast<uint8_t>((static_cast<unsigned>(c) * drawnOpacity + 127) / 255);
    };
    const Color4B color(premultiply(m_color.r), premultiply(m_color.g), premultiply(m_color.b), drawnOpacity);
    const float w = m_contentSize.width, h = m_contentSize.height;
    Quad quad;
    quad.bl = {nodeToWorld.apply({0.f, 0.f}), color, 0.f, 0.f};
    quad.br = {nodeToWorld.apply({w, 0.f}), color, 0.f, 0.f};
    quad.tl = {nodeToWorld.apply({0.f, h}), color, 0.f, 0.f};
    quad.tr = {nodeToWorld.apply({w, h}), color, 0.f, 0.f};
    renderer.drawQuads(nullptr, BlendMode::Premultiplied, &quad, 1);
}

// ---- KeypadDispatcher ----

void KeypadDispatcher::addDelegate(Layer* layer) {
    if (!layer) return;
    // A layer already in the list keeps its place and is not called twice.
    if (std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end()) return;
    m_layers.push_back(layer);
    // A layer removed and added again during one press is no longer skipped, so it still gets that
    // press if its turn has not come.
    auto removed = std::find(m_removedWhileDispatching.begin(), m_removedWhileDispatching.end(), layer);
    if (removed != m_removedWhileDispatching.end()) m_removedWhileDispatching.erase(removed);
}

void KeypadDispatcher::removeDelegate(Layer* layer) {
    auto it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it == m_layers.end()) return;
    m_layers.erase(it);
    // Recorded only during a dispatch: a leftover entry would make the next press skip a layer
    // that has registered again.
    if (m_dispatching) m_removedWhileDispatching.push_back(layer);
}

void KeypadDispatcher::removeAllDelegates() {
    if (m_dispatching) {
        m_removedWhileDispatching.insert(m_removedWhileDispatching.end(), m_layers.begin(), m_layers.end());
    }
    m_layers.clear();
}

void KeypadDispatcher::dispatchBackKey() {
    // A back key sent from inside a handler is dropped; a nested run would clear the removal list
    // the outer loop still reads.
    if (m_dispatching || m_layers.empty()) return;
    m_dispatching = true;
    // Latest registered first. A layer removed by an earlier handler is skipped; one added meanwhile
    // waits for the next press. Every layer of the snapshot is kept alive until the press is done.
    std::vector<Layer*> layers(m_layers.rbegin(), m_layers.rend());
    // All are retained before the first handler runs, since a handler may release a layer further
    // down the list.
    for (Layer* layer : layers) layer->retain();
    for (Layer* layer : layers) {
        if (std::find(m_removedWhileDispatching.begin(), m_removedWhileDispatching.end(), layer) !=
            m_removedWhileDispatching.end()) {
            continue;
        }
        layer->onBackKey();
    }
    // The flag must drop before the releases. The last release destroys a layer, and its
    // destructor calls removeDelegate, which would otherwise leave a dangling pointer in the
    // removal list.
    m_dispatching = false;
    m_removedWhileDispatching.clear();
    for (Layer* layer : layers) layer->release();
}

}  // namespace engine

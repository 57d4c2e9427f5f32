#pragma once
// Scenes, layers and colour layers. A layer can take touches (one at a time through a targeted
// handler, or all at once), and the back key; it registers on enter and unregisters on exit.

#include <vector>

#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchDelegate, public MultiTouchDelegate {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // Registers with the Director's touch dispatcher according to mode, priority and swallowing.
    // Override to register differently.
    virtual void registerWithTouchDispatcher();

    // Back key: delivered once per press to the layers of the running scene that enabled it.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }
    virtual void onBackKey() {}

    // Targeted callbacks (one by one mode). The default claims nothing.
    bool onTouchBegan(Touch* touch) override {
        (void)touch;
        return false;
    }

    void onEnter() override;
    void onExit() override;

protected:
    void unregisterTouch();

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_keypadEnabled = false;
    bool m_registered = false;
};

// A layer filled with one colour (and its opacity), the size of the window by default.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) override;
    Color4B getColor4B() const { return {m_color.r, m_color.g, m_color.b, m_opacity}; }
};

// Back-key handlers of the running scene.
class KeypadDispatcher {
public:
    void addDelegate(Layer* layer);
    void removeDelegate(Layer* layer);
    // Calls onBackKey of every registered layer (latest registered first), once.
    void dispatchBackKey();
    void removeAllDelegates();
    size_t getDelegateCount() const { return m_layers.size(); }

private:
    std::vector<Layer*> m_layers;
    std::vector<Layer*> m_removedWhileDispatching;
    bool m_dispatching = false;
};

}  // namespace engine

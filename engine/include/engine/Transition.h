#pragma once
// Scene transitions. A transition is a scene the Director runs in place of the scene it is given;
// it takes the running scene as its outgoing scene, plays for its duration and then has the
// Director run the incoming scene. While a transition runs, touches and the back key reach
// neither scene (fingers that go down meanwhile are ignored until they lift).
//
//   Director::getInstance()->replaceScene(TransitionFade::create(0.5f, nextScene));

#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return m_elapsed; }
    // True once the incoming scene has been handed to the Director.
    bool isFinished() const { return m_finished; }

protected:
    bool initWithDuration(float duration, Scene* scene);
    // Asks the Director to run the incoming scene (at the next scene-change point).
    void finish();
    bool isDirectorsRunningScene() const;
    // The Director hands over the scene that was running when the transition started (may be null).
    virtual void setOutScene(Scene* scene);

    Scene* m_inScene = nullptr;   // retained
    Scene* m_outScene = nullptr;  // retained until it is no longer shown
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    bool m_finished = false;

    friend class Director;
};

// Fades the outgoing scene out to a colour over the first half of the duration, then the incoming
// scene in from it over the second half. The outgoing scene leaves (onExit, cleanup) and the
// incoming one enters (onEnter) at the middle; the incoming scene's onEnterTransitionDidFinish
// comes when the Director makes it the running scene.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;

    // The colour's opacity over the scenes at this moment (0 to 255).
    uint8_t getVeilOpacity() const;
    // True from the middle on: the incoming scene is the one shown.
    bool isShowingInScene() const { return m_switched; }

private:
    void switchScenes();

    LayerColor* m_veil = nullptr;  // a child of the transition, drawn over the shown scene
    bool m_switched = false;
};

}  // namespace engine

#pragma once
// Frame animation: an Animation is a list of sprite frames, each shown for a number of delay
// units (one unit = delayPerUnit seconds), played `loops` times; Animate is the action that shows
// them on a sprite. AnimationCache keeps animations by name.

#include <map>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Ref.h"

namespace engine {

class Sprite;
class SpriteFrame;

struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    float delayUnits = 1.f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Null frames in the list are skipped.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    // Frames looked up by name in the sprite-frame cache; a missing name logs one line and is skipped.
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                           unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    // False (and one log line) when the cache has no frame of that name.
    bool addSpriteFrameWithName(const std::string& name, float delayUnits = 1.f);
    const std::vector<AnimationFrame>& getFrames() const { return m_frames; }

    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds);
    float getTotalDelayUnits() const;
    // Seconds for all loops.
    float getDuration() const;
    unsigned getLoops() const { return m_loops; }
    void setLoops(unsigned loops) { m_loops = loops == 0 ? 1 : loops; }
    // When set, an Animate puts back the frame the sprite showed before it, once it ends or stops.
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    Animation* clone() const;

private:
    Animation() = default;
    std::vector<AnimationFrame> m_frames;
    float m_delayPerUnit = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    void addAnimation(Animation* animation, const std::string& name);  // retained; replaces
    Animation* getAnimation(const std::string& name) const;            // nullptr when unknown
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    ~AnimationCache();

private:
    AnimationCache() = default;
    std::map<std::string, Animation*> m_animations;
};

// Shows the frames of an animation on its target, which must be a Sprite (any other target logs
// one line and the action only takes its time). Frame i shows from the moment its earlier frames'
// time is up; the last frame stays at the end. The duration is the animation's when the Animate
// is created.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    Animation* getAnimation() const { return m_animation; }
    // Index of the frame last shown (-1 before the first).
    int getCurrentFrameIndex() const { return m_currentFrame; }

protected:
    explicit Animate(Animation* animation);
    Animation* m_animation;            // retained
    std::vector<float> m_frameStarts;  // start of each frame, seconds into one loop
    float m_loopDuration = 0.f;
    Sprite* m_sprite = nullptr;
    SpriteFrame* m_originalFrame = nullptr;  // retained while running
    int m_currentFrame = -1;
    long m_currentLoop = -1;
    bool m_warnedNotSprite = false;
};

}  // namespace engine

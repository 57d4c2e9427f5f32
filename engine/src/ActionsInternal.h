#pragma once
// Helpers shared by the action sources (not part of the public headers).

#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace actions_detail {

// Durations that are not finite or are negative become 0 (the action completes at its first step).
inline float safeDuration(float seconds, const char* what) {
    if (!std::isfinite(seconds)) {
        logError("%s: duration %f is not a number of seconds, using 0", what, seconds);
        return 0.f;
    }
    return seconds < 0.f ? 0.f : seconds;
}

// Other parameters that are not finite become `fallback`.
inline float safeValue(float value, float fallback, const char* what) {
    if (!std::isfinite(value)) {
        logError("%s: value %f is not finite, using %g", what, value, fallback);
        return fallback;
    }
    return value;
}

inline float clamp01(float t) {
    return t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
}

template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

}  // namespace actions_detail
}  // namespace engine

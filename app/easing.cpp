// The easing curves every animated value in the game runs through.
#include <cmath>

#include "app/app.h"

static float EaseClamp(float t) {
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return t;
}

// The two sine curves work in double with pi as 3.14159, and hand back a float.
float EaseInSine(float t) {
    t = EaseClamp(t);
    return static_cast<float>(1.0 - cos(static_cast<double>(t) * 3.14159 * 0.5));
}

float EaseInOutSine(float t) {
    t = EaseClamp(t);
    return static_cast<float>((1.0 - cos(3.14159 * static_cast<double>(t))) * 0.5);
}

float EaseOutBack(float t) {
    t = EaseClamp(t);
    float u = t - 1.0f;
    return 1.0f + 2.70158f * u * u * u + 1.70158f * u * u;
}

float EaseOutElastic(float t) {
    t = EaseClamp(t);
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return powf(2.0f, -10.0f * t) * sinf((10.0f * t - 0.75f) * 2.0943935f) + 1.0f;
}

float EaseOutBounce(float t) {
    t = EaseClamp(t);
    const float n = 7.5625f;
    if (t < 0.36363637f) return n * t * t;
    if (t < 0.72727275f) {
        t -= 0.54545456f;
        return n * t * t + 0.75f;
    }
    if (t < 0.90909094f) {
        t -= 0.8181818f;
        return n * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return n * t * t + 0.984375f;
}

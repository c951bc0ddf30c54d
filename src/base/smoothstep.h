// The one smooth step of the program: the cursor's anti-aliased edges and the eased motions of the interface
// (page transition, selection bar) all take their S-curve from here.
#pragma once

// 0 up to `from`, 1 from `to` on, and u² × (3 − 2u) in between, with u the position of x between the two.
inline float smoothstep(float from, float to, float x) {
    if (x <= from) {
        return 0.0f;
    }
    if (x >= to) {
        return 1.0f;
    }
    const float u = (x - from) / (to - from);
    return u * u * (3.0f - 2.0f * u);
}

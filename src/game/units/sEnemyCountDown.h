#pragma once

// A count-down with an effect factor, as the units and their guns keep them
// (slows, damage factors, fire periods, halts before shooting). It starts
// expired.
struct sEnemyCountDown {
    float duration = 0.0f;
    float remaining = 0.0f;
    float factor = 1.0f;

    // True once expired (0 or below), counting down while still positive.
    bool update(float dt)
    {
        if (remaining > 0.0f)
            remaining -= dt;
        return remaining <= 0.0f;
    }
    bool isExpired() const { return remaining <= 0.0f; }
    void restart() { remaining = duration; }
};

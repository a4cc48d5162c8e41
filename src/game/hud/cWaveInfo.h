#pragma once

#include "system/widgets/guiText.h"

#include "Vector2.h"

// The wave counter: "n/count" in a campaign mission, "n" alone in survival.
// On the last wave it is drawn moved by its "delta" (two floats).
class cWaveInfo : public guiText {
public:
    // "delta" from the named child.
    cWaveInfo(int id, Engine::iXML* node, const char* child);
    // "delta" from the node itself.
    cWaveInfo(int id, Engine::iXML* node);

    void draw() override;
    virtual void setWave(int number, int count);

    bool isLastWave() const { return m_lastWave; }
    const Vector2& getDelta() const { return m_delta; }
    // Where the counter is drawn.
    Vector2 getDrawPoint() const;

private:
    void readDelta(Engine::iXML* node);

    bool m_lastWave = false;
    Vector2 m_delta;
};

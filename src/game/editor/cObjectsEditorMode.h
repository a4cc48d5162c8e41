#pragma once

#include "cEditorMode.h"

#include <cstdint>
#include <memory>
#include <vector>

class gfxAnimation2;

// Drags the mission's decoration objects. Positions are kept in world
// coordinates (background offset included) and stored without it.
class cObjectsEditorMode : public cEditorMode {
public:
    struct sObject {
        uint32_t id = 0;
        Vector2 position;
    };

    explicit cObjectsEditorMode(const cPanZoom* camera);
    ~cObjectsEditorMode() override;

    void update(float dt) override;
    void draw() override;
    std::string getStatusText() const override { return "Object places editor mode"; }
    std::string save() override;
    void load(Engine::iXML* mission) override;

    const std::vector<sObject>& getObjects() const { return m_objects; }
    int getSelected() const { return m_selected; }
    bool isDragging() const { return m_dragging; }
    // The prototype an object is drawn with, -1 without prototypes.
    int prototypeOf(size_t object) const;

private:
    void clear();
    bool pick(const Vector2& point);

    std::vector<sObject> m_objects;
    std::vector<std::unique_ptr<gfxAnimation2>> m_prototypes;
    bool m_dragging = false;
    int m_selected = -1;
};

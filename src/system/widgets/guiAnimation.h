#pragma once

#include "guiImage.h"

class gfxAnimation2;

// An image whose sprite is a playing strip animation, advanced by update.
class guiAnimation : public guiImage {
public:
    guiAnimation(int id, Engine::iXML* node);
    guiAnimation(int id, Engine::iXML* node, const char* child);

    void update(float dt) override;
    gfxAnimation2* getAnimation() const;
};

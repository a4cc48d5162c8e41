// Sprites and frame animations read from arbitrary XML text (the sprite keys,
// frame lists and strips of every layout file), then stepped, drawn and hit
// tested the way screens use them. No device: the renderer takes the quads
// and draws nothing.
#include "system/render/gfxAnimation.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"

#include "cXML.h"
#include "log.h"

#include <cstdint>
#include <string>

namespace {

bool setUp()
{
    Engine::setLogSink([](std::string_view, std::string_view) {});
    Engine::cXML::setFileReader([](const std::string&, std::string&) { return false; });
    gfxRenderer::getInstance()->init(64, 800, 600);
    return true;
}

void exercise(gfxSprite& sprite)
{
    sprite.draw();
    sprite.drawTransformed(10, 20, 0.5f, 2.0f, 0.0f);
    sprite.hitTest(Vector2(5, 5), 1.5f, 0.0f);
    sprite.hitTestAt(Vector2(5, 5), Vector2(1, 1));
    Engine::Rect box;
    sprite.getBounds(Vector2(3, 4), &box);
    sprite.setFlip(true, true);
    sprite.setAlpha(0.5f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    Engine::cXML root(reinterpret_cast<const char*>(data), size);
    gfxRenderer* renderer = gfxRenderer::getInstance();
    renderer->beginFrame();
    {
        gfxSprite sprite(&root);
        exercise(sprite);
        gfxSprite child(&root, "sprite");
        exercise(child);
        gfxAnimation frames(&root, "anim");
        frames.setPlaying(true);
        frames.update(0.37f);
        frames.setFrame(-3);
        exercise(frames);
        gfxAnimation2 strip(&root);
        strip.setPlaying(true);
        strip.update(1.3f);
        strip.setFrame(-7);
        exercise(strip);
    }
    renderer->endFrame();
    return 0;
}

// The engine's default drawing of a control, for frames without a render
// callback: meshes as custom batches, everything else as quads.
#include "cControl.h"
#include "cQuadBatcher.h"
#include "viewLists.h"

namespace Engine {

void drawControl(cControl* control)
{
    cQuadBatcher* batcher = cQuadBatcher::getInstance();
    if (!control || !batcher)
        return;
    const uint32_t flags = *control->getRenderType();
    if (control->getMesh()) {
        batcher->beginCustomBatch(&control->getMeshQuad(), flags);
        return;
    }
    if (*control->getMultiSprites()) {
        for (const sQuad& quad : control->getQuadList())
            batcher->drawQuad(quad, control->getTexture(), flags);
        return;
    }
    batcher->drawQuad(control->getQuad(), control->getTexture(), flags);
    if (*control->getDoubleAnimRender())
        batcher->drawQuad(control->getSecondQuad(), control->getTexture(), flags);
}

void drawViewFrame()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (!graphics)
        return;
    cQuadBatcher* batcher = cQuadBatcher::getInstance();
    graphics->beginFrame();
    if (batcher) {
        // The mode or the window's size may have changed since the last frame.
        const sBatcherSetup& setup = batcher->getSetup();
        if (const cGraphics* owner = dynamic_cast<const cGraphics*>(graphics))
            if (setup.layout.scale != owner->getScale() || setup.backBufferWidth != owner->getScreenWidth() ||
                setup.backBufferHeight != owner->getScreenHeight())
                batcher->setSetup(makeBatcherSetup(*owner));
        batcher->beginFrame(true);
        drawControls(&drawControl);
        batcher->drawFrame();
    }
    graphics->endFrame();
}

} // namespace Engine

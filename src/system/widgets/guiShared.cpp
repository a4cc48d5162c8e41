/*
 * Forwards back requests and screen changes to the shell and renderer, keeping no state.
 */
#include "guiShared.h"

#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"

bool isBackRequested()
{
    return cApp::isBackRequested();
}

void clearBackRequest()
{
    cApp::clearBackRequest();
}

bool isScreenChanged()
{
    return gfxRenderer::s_screenChanged;
}

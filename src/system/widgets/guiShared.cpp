#include "guiShared.h"

#include "cApp.h"
#include "gfxRenderer.h"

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

/*
 * Builds untextured quads for rectangles, joins four of them into an outline, and centres overlay
 * text by subtracting half its width.
 */
#include "shellDrawing.h"

#include "gfxDeveloperMode.h"
#include "gfxRenderer.h"

void drawFilledRect(float x, float y, float width, float height, uint32_t argb)
{
    sGfxQuad quad;
    const float r = x + width, b = y + height;
    quad.v[0] = {x, y, 0, argb, 0, 0};
    quad.v[1] = {r, y, 0, argb, 0, 0};
    quad.v[2] = {x, b, 0, argb, 0, 0};
    quad.v[3] = {r, b, 0, argb, 0, 0};
    gfxRenderer::getInstance()->drawQuad(&quad);
}

void drawOutline(float x, float y, float width, float height, float t, uint32_t argb)
{
    drawFilledRect(x, y, width, t, argb);
    drawFilledRect(x, y + height - t, width, t, argb);
    // The sides leave out the corners already covered, so a translucent colour is not blended
    // twice there: height 100 with t 2 gives sides 96 high.
    drawFilledRect(x, y + t, t, height - 2 * t, argb);
    drawFilledRect(x + width - t, y + t, t, height - 2 * t, argb);
}

void drawCentredText(float x, float y, const std::string& text)
{
    gfxDeveloperMode* overlay = gfxRenderer::getInstance()->getDeveloperMode();
    overlay->print(x - gfxDeveloperMode::textWidth(text.size()) * 0.5f, y, "%s", text.c_str());
}

/*
 * Asks the exit question with plain rectangles and text, needing no layout or widgets. Update and
 * draw both take the button boxes from getButton, so the area that reacts is the one on screen.
 * The boxes are worked out from the screen size at each call, which keeps them centred when it
 * changes.
 */
#include "cExitQuestion.h"

#include "system/app/cApp.h"
#include "system/render/gfxRenderer.h"
#include "system/render/shellDrawing.h"

namespace {

constexpr float kBoxWidth = 360, kBoxHeight = 150;
constexpr float kButtonWidth = 110, kButtonHeight = 34;

bool inside(const float box[4], const Vector2& p)
{
    // The right and bottom edges are outside, so a box 110 wide covers exactly 110 pixel columns.
    return box[0] <= p.x && p.x < box[0] + box[2] && box[1] <= p.y && p.y < box[1] + box[3];
}

} // namespace

// Button 1 ends 20 pixels left of the centre and any other number starts 20 right of it. On a 1024
// x 768 screen the left one spans x 382 to 492, the right one 532 to 642, both from y 394 to 428.
void cExitQuestion::getButton(int which, float box[4])
{
    const float cx = float(gfxRenderer::s_screenWidth / 2), cy = float(gfxRenderer::s_screenHeight / 2);
    box[0] = which == 1 ? cx - 20 - kButtonWidth : cx + 20;
    box[1] = cy + 10;
    box[2] = kButtonWidth;
    box[3] = kButtonHeight;
}

bool cExitQuestion::update(float)
{
    // An answer lasts for one update, so the owner has to read it before the next.
    m_result = 0;
    if (!m_visible)
        return false;
    if (cApp::isBackRequested()) {
        m_result = 2;
        return true;
    }
    // A button fires when pressed: the press is where the pointer is known.
    Vector2 p;
    // Both tests are needed: a pointer held down without a change, or one just released, must not
    // answer.
    if (cApp::isPointerChanged(0) && cApp::isPointerDown(0, &p)) {
        for (int which : {1, 2}) {
            float box[4];
            getButton(which, box);
            if (inside(box, p)) {
                cApp::consumePointer(0);
                m_result = which;
                return true;
            }
        }
    }
    return false;
}

void cExitQuestion::draw()
{
    if (!m_visible)
        return;
    const float w = float(gfxRenderer::s_screenWidth), h = float(gfxRenderer::s_screenHeight);
    // The half-transparent black goes first, dimming the screen behind without covering the box.
    drawFilledRect(0, 0, w, h, 0x99000000u);
    const float x = (w - kBoxWidth) * 0.5f, y = (h - kBoxHeight) * 0.5f;
    drawFilledRect(x, y, kBoxWidth, kBoxHeight, 0xFFE9DDBFu);
    drawOutline(x + 6, y + 6, kBoxWidth - 12, kBoxHeight - 12, 3, 0xFF3B2A1Au);
    drawCentredText(w * 0.5f, y + 32, "Quit Quill March?");
    const char* labels[2] = {"Quit", "Stay"};
    for (int which : {1, 2}) {
        float box[4];
        getButton(which, box);
        drawFilledRect(box[0], box[1], box[2], box[3], 0xFF3B2A1Au);
        drawCentredText(box[0] + box[2] * 0.5f, box[1] + 9, labels[which - 1]);
    }
}

#pragma once

#include "Vector2.h"

#include <memory>

namespace Engine {
class iXML;
}
class guiButton;
class guiManager;
class guiObject;

// The base of every dialog and overlay panel: a widget manager built from a
// layout node, a left button (id 1) and a right button (id 2), statics
// (texts and pictures, ids 3, 4, ...), optional centring on the screen and
// the left and right callbacks.
//
// Layout node: "offset" (two floats), "autocenter" (non-zero centres the
// dialog's "bounding_box" on the virtual screen, moved by the offset);
// child "static" whose children become labels (with a "string"), nine-part
// frames (with a "tile_size") or images; children "btnleft" and "btnright"
// (buttons).
//
// A dialog is created hidden. Shown, its update answers true in the frame a
// widget reported a click, or the back request stood for one; getResult then
// tells which widget. The dialog never hides itself: its owner does, or
// deletes it.
//
// The back request is the player's way out of the dialog on top, never an
// act: it stands for the right button (in every two-button layout the no,
// cancel, stay, close or resume), or else for the left button of a
// one-button dialog (its close or ok). A dialog whose right button acts (buys,
// plays on) names its way out with setBackResult; kClosedByBack answers
// with no control at all, for the owner to close the dialog and do nothing.
class cDialog {
public:
    using tCallback = void (*)(void* userData);

    cDialog();
    explicit cDialog(Engine::iXML* node);
    // The layout file is read anew for every dialog made from it.
    explicit cDialog(const char* fileName);
    virtual ~cDialog();
    cDialog(const cDialog&) = delete;
    cDialog& operator=(const cDialog&) = delete;

    // Draws the widgets while loaded and visible; re-centres first when the
    // virtual screen changed size.
    virtual void draw();
    virtual bool update(float dt);
    virtual void show(bool visible);
    virtual bool isVisible() const { return m_visible; }

    void loadLayout(Engine::iXML* node);
    // The dialog takes the widget and places it at its position.
    void addControl(guiObject* widget);
    guiObject* getControl(int id) const;
    void center();
    void setLeftCallback(tCallback callback, void* userData);
    void setRightCallback(tCallback callback, void* userData);

    static constexpr int kClosedByBack = -1;
    // The result the back request stands for; 0 lets it pass to the screen.
    void setBackResult(int id) { m_backResult = id; }
    int getBackResult() const { return m_backResult; }

    // The id reported in the last update (1 left, 2 right, 3 and up a
    // static or added widget, kClosedByBack), 0 for none.
    int getResult() const { return m_lastResult; }
    bool isLoaded() const { return m_loaded; }
    const Vector2& getPosition() const { return m_position; }
    guiManager* getManager() const { return m_widgets.get(); }
    guiButton* getLeftButton() const { return m_left; }
    guiButton* getRightButton() const { return m_right; }
    // How many dialogs are shown at the moment.
    static int getOpenCount() { return s_openCount; }

protected:
    bool m_loaded = false;
    bool m_visible = false;
    Vector2 m_offset;
    Vector2 m_position;
    bool m_autocenter = false;
    int m_boxWidth = 0;
    int m_boxHeight = 0;
    int m_lastResult = 0;
    int m_backResult = 0;
    tCallback m_leftCallback = nullptr;
    void* m_leftData = nullptr;
    tCallback m_rightCallback = nullptr;
    void* m_rightData = nullptr;
    guiButton* m_left = nullptr;  // owned by the manager
    guiButton* m_right = nullptr; // owned by the manager
    std::unique_ptr<guiManager> m_widgets;

private:
    static int s_openCount;
};

#pragma once

#include "system/widgets/cDialog.h"

#include <memory>
#include <vector>

class gfxSprite;
class guiText;

// The announcement of a supply kind that has just become available, from
// "game/new_packs.xml": a dialog layout, a sprite "field", four icon
// buttons "icon0".."icon3" (ids 107 to 110, one per supply kind, hidden
// until their kind is shown) and "texts", whose first child is the "+N"
// line (id 106). A click on any button (or the back request) hides it and
// calls the close callback.
class cNewPacks : public cDialog {
public:
    static constexpr int kTextId = 106;
    static constexpr int kFirstIconId = 107;

    cNewPacks();
    ~cNewPacks() override;

    void draw() override;
    // True in the frame a button was clicked; the dialog has hidden itself.
    bool update(float dt) override;
    // Shows the kind's icon and "+" its starting value.
    void showFor(int kind);
    void setCloseCallback(tCallback callback, void* userData);

    guiText* getText() const;
    int getShownKind() const { return m_kind; }

private:
    tCallback m_closeCallback = nullptr;
    void* m_closeData = nullptr;
    std::vector<std::unique_ptr<guiText>> m_texts;
    std::unique_ptr<gfxSprite> m_field;
    int m_kind = -1;
};

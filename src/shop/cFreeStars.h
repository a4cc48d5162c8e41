#pragma once

#include "system/widgets/cDialog.h"

#include <map>
#include <string>

class cAnimatedText;
class cSlideControls;
class guiButton;

// The free stars: one button per action of "shop/freestars.xml" (tapjoy,
// rateme, facebook, facebookpost, twitter, tellafriend, subscribe), each
// showing the stars it is worth. Taps are reported; the stars of an action
// are credited once, when the profile flag that marks it done turns on, and
// its button is then disabled.
//
// Layout: a dialog layout (btnleft 1 closes) with "info_money", "list" and
// "get_buttons", whose entries (button layouts with "action", compared
// without case, and "stars") become buttons 101, 102, ... in child order.
class cFreeStars : public cDialog {
public:
    static constexpr const char* kLayout = "shop/freestars.xml";
    static constexpr int kFirstButton = 101;
    using tTapHandler = void (*)(cFreeStars* dialog);

    struct sAction {
        int stars = 0;
        tTapHandler onTap = nullptr;
        std::string flagKey;
        guiButton* button = nullptr; // watched until its reward is given
    };

    cFreeStars();
    ~cFreeStars() override;

    // True only when the close button hid the dialog.
    bool update(float dt) override;
    void show(bool visible) override;
    void build();
    void release();

    // The stars of the first entry whose action is `action` (without case);
    // 0 without the file, the list or such an entry.
    static int getActionStars(const std::string& action);
    static int getSubscribeStars() { return getActionStars("subscribe"); }
    static int getFacebookStars() { return getActionStars("facebook"); }
    static int getFacebookPostStars() { return getActionStars("facebookpost"); }
    static int getTwitterStars() { return getActionStars("twitter"); }

    bool isBuilt() const { return m_built; }
    const std::map<int, sAction>& getActions() const { return m_actions; }
    cSlideControls* getList() const { return m_list; }
    cAnimatedText* getMoney() const { return m_money; }
    guiButton* getButton(int id) const;

private:
    void addActionButton(const std::string& action, int id, Engine::iXML* entry);
    static void disable(guiButton* button);

    cAnimatedText* m_money = nullptr; // owned by the widget manager
    cSlideControls* m_list = nullptr; // owned by the widget manager
    std::map<int, sAction> m_actions;
    bool m_built = false;
    bool m_blocked = false;
};

#pragma once

#include "cTransactionDelegate.h"

#include "system/widgets/cDialog.h"

#include <string>
#include <vector>

class guiButton;
class guiText;

// The beginner's pack ("BegPack"): stars plus the next supply kind the
// player lacks, or extra units of every supply once all four are there. Its
// text shows the price ("%pr") and the stars ("%st"); one icon shows the
// content. The buy button (1) starts the store purchase and stays disabled
// until the result; the close button (2) ends the offer.
//
// The pack is given at most once per player: the profile keeps that it was
// ("beginer_pack_given"), and a later success gives nothing.
//
// Profile: "beginer_dialog_pushed" (0 never shown, 1 first showing, 2 the
// offer ended or was shown again), "beginer_dialog_again_time" (seconds
// until a player who left with a purchase unfinished is asked again).
//
// Layout "game/beginers_pack_dialog.xml": a dialog layout with the root
// attributes "packprice", "packstars", "packaddcount", the text "text" and
// the buttons "icon0" to "icon7" (ids 101 to 108).
class cBeginersDialog : public cDialog, public cTransactionDelegate {
public:
    static constexpr const char* kLayout = "game/beginers_pack_dialog.xml";
    static constexpr const char* kPurchaseKey = "BegPack";
    static constexpr float kAgainSeconds = 2700.0f;
    enum eId : int { ID_BUY = 1, ID_CLOSE = 2, ID_TEXT = 100, ID_FIRST_ICON = 101 };

    cBeginersDialog();
    ~cBeginersDialog() override;

    void draw() override;
    bool update(float dt) override;
    void show(bool visible) override;
    void build();
    void release();

    bool onTransactionFinished(const std::string& key, int error, int quantity) override;
    // Supply kinds 0, 1, ... available in a row: the kind the pack unlocks,
    // or 4 when all are.
    static int countAvailableSupplies();
    void grantPack();

    // Whether the map offers the pack now: never once given; first after a
    // won mission, again when the countdown of an unfinished purchase ran out.
    bool isDue() const;
    static bool wasGiven();

    bool isBuilt() const { return m_built; }
    bool isReady() const { return m_ready; }
    bool isBuyPending() const { return m_buyPending; }
    int getPackIndex() const { return m_packIndex; }
    float getAgainTime() const { return m_againTime; }
    guiText* getText() const { return m_text; }
    guiButton* getIcon(int index) const;
    const std::string& getPrice() const { return m_price; }
    int getStars() const { return m_stars; }
    int getAddCount() const { return m_addCount; }

private:
    void reportResult(const char* result, int packIndex);

    guiText* m_text = nullptr; // owned by the widget manager
    std::vector<guiButton*> m_icons;
    bool m_built = false;
    int m_packIndex = 0;
    std::string m_purchaseKey = kPurchaseKey;
    bool m_ready = true;
    bool m_buyPending = false;
    float m_againTime = 0.0f;
    float m_againStored = 0.0f;
    // The pack, read from the layout at build.
    std::string m_price;
    int m_stars = 0;
    int m_addCount = 0;
};

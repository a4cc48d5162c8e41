#pragma once

#include "system/app/appScreens.h"

#include <memory>

class cShop;

// The shop as the shell drives a screen mode: its loading through the
// screen's preload, its closing as result 1. The shell's return mode and
// continue request reach the shop when its preload starts.
class cShopScreen : public iAppScreen {
public:
    cShopScreen();
    ~cShopScreen() override;

    void prepare() override;
    bool loadStep() override;
    void unload() override;
    int update(float dt) override;
    void draw() override;

    cShop* getShop() const { return m_shop.get(); }

private:
    std::unique_ptr<cShop> m_shop;
};

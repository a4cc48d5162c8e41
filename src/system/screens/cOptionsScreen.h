#pragma once

#include "system/app/appScreens.h"
#include "system/screens/cOptions.h"

#include <memory>


// The options dialog as the shell drives a screen mode: its loading through
// the screen's preload, its closing as result 1.
class cOptionsScreen : public iAppScreen {
public:
    // The Twitter button's maker, null for none (see cOptions).
    explicit cOptionsScreen(cOptions::tWidgetMaker twitterButton = nullptr);
    ~cOptionsScreen() override;

    void prepare() override;
    bool loadStep() override;
    void unload() override;
    int update(float dt) override;
    void draw() override;

    cOptions* getOptions() const { return m_options.get(); }

private:
    std::unique_ptr<cOptions> m_options;
};

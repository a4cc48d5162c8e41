#pragma once

// The New Year gift view of the mission screen (made by the seasonal events
// and handed in through iMissionOffers): it grants the four supplies one
// after another, then shows a banner. While it is visible the mission
// stands still.
class iNewYearView {
public:
    using tCloseHandler = void (*)(void* data);

    virtual ~iNewYearView() = default;
    // True in a frame one of its buttons was clicked.
    virtual bool update(float dt) = 0;
    virtual void draw() = 0;
    virtual void show(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // The final banner is on screen: only then may the view be closed.
    virtual bool isBannerShown() const = 0;
    // Both of its buttons call it.
    virtual void setCloseHandler(tCloseHandler handler, void* data) = 0;
};

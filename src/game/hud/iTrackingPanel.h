#pragma once

// The money panel's view of the survival tracker, which the front end makes:
// the friend to beat next and the way to their score.
class iTrackingPanel {
public:
    virtual ~iTrackingPanel() = default;
    // A new run: the ranking is read again and the score starts at 0.
    virtual void reset() = 0;
    virtual void setScore(int score) = 0;
    virtual void draw() = 0;
};

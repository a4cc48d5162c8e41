#pragma once

// The timed offers as the star shop sees them: whether each runs and the
// percent of extra stars it gives while it does.
struct sStarOffer {
    bool active = false;
    int percent = 0;
};

struct sStarOffers {
    sStarOffer bonus;
    sStarOffer christmas;
};

#pragma once

// What one star is worth in money when an upgrade is paid in stars: the stars
// price is the money price divided by it. 1 until the get-money-or-lives
// offer sets it from its own offer.
extern float moneyPerStarRate;

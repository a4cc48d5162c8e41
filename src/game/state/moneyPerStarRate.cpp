/*
 * Defines the one rate the whole program shares; at 1, star and money prices are equal.
 */
#include "moneyPerStarRate.h"

float moneyPerStarRate = 1.0f;

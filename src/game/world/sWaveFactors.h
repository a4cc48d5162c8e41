#pragma once

// The six factors of one enemy group of a wave, shared by the wave loader,
// the survival generator and the units they send.
struct sWaveFactors {
    float speedMove = 1.0f;   // "factor_speed_move"
    float speedAttack = 1.0f; // "factor_speed_attack": on an enemy gun's fire period
    float hitPower = 1.0f;    // "factor_hit_power": on an enemy gun's shots
    float health = 1.0f;      // "factor_health"
    float perk = 1.0f;        // "factor_perk"
    float money = 1.0f;       // "factor_money"
};

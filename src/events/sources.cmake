# Seasonal events and timed offers: the Halloween evils with their amenities
# and nasties, the bonus and Christmas offers, the New Year rescue and Santa.
list(APPEND QM_GAME_SOURCES
)

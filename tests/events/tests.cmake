# Seasonal events and timed offers.

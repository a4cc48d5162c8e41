# Sources of the gl backend (target_sources(platform PRIVATE ...)).

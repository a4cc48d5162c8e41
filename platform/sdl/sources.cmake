# Sources of the sdl backend (target_sources(platform PRIVATE ...)).

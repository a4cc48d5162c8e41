# Sources of the posix backend (target_sources(platform PRIVATE ...)).

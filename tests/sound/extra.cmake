# The tests read back cue files with libsndfile to know what a device should receive.
target_link_libraries(test_sound PRIVATE PkgConfig::SNDFILE)

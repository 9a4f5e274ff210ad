# The committed pictures must be what the generator draws.
find_program(LETTERGRIM_PYTHON3 NAMES python3)
if(LETTERGRIM_PYTHON3)
    add_test(NAME pictures.generator_matches_assets
        COMMAND ${LETTERGRIM_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/make_gallows.py --check
            --out ${PROJECT_SOURCE_DIR}/assets)
endif()

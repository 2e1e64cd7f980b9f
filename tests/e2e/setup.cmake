# VNDL-SETUP under Xvfb: " Save & Close" in an empty folder writes the defaults.
vndl_add_test(NAME setup_e2e
              COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/setup_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:vndl-ini-dump>)

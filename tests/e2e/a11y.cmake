# Every window of the four programs under Xvfb, read through the accessibility bus as a screen
# reader reads it.
vndl_add_test(NAME a11y_e2e
              COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/a11y_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:galdur-ini-store>)

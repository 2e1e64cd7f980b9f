# Galdur under Xvfb: Get Pilot Info clicked, vndl-cmd runs the batch file and install-user the
# simulated handheld; the window shows its values.
vndl_add_test(NAME galdur_e2e
              COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/galdur_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:galdur-ini-store>)

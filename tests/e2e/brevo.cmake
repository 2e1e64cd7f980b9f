# Brevo under Xvfb: a profile created in the add-profile window, Complete, Restore and Close
# Brevo pressed as a user does, vndl-cmd and the stand-in pilot-xfer really run.
vndl_add_test(NAME brevo_e2e
              COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/brevo_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:galdur-ini-store> $<TARGET_FILE:vndl-ini-dump>)

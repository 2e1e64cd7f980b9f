# Brevo under Xvfb started outside its program directory: profiles "." and "a\b" entered in the
# add-profile window, Syncronize pressed; only the folder the user named is acted on.
vndl_add_test(NAME brevo_folders_e2e
              COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/brevo_folders_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:galdur-ini-store> $<TARGET_FILE:vndl-ini-dump>)

# A real double-click under Xvfb on Brevo's add-profile "Create", which closes its window on the
# first click: the second click must not press the main window's "Delete" beneath it.
vndl_add_test(NAME clickthrough_e2e
              COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/clickthrough_e2e.sh ${VNDL_PROGRAM_DIR}
                      $<TARGET_FILE:galdur-ini-store> $<TARGET_FILE:vndl-ini-dump>)
